/*
 * Encodes and decodes the binary property stream. Each value is a one-byte value-type tag followed
 * by a little-endian payload. TWriter writes straight to its TStream. TReader reads ahead into its
 * own buffer, so the stream runs ahead of what has been consumed until FlushBuffer seeks it back
 * to Position(); the destructor does this. Read errors raise EReadError with the offset where the
 * bad value began. Doubles are stored in an 80-bit extended layout through DoubleToExtended and
 * ExtendedToDouble. SkipValue walks any value without interpreting it, with nesting bounded by
 * MaxNesting.
 */
#include "velstudio/platform/rtl/filer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TFiler, "Classes");
VEL_IMPLEMENT_CLASS(TWriter, "Classes");
VEL_IMPLEMENT_CLASS(TReader, "Classes");

// ------------------------------------------------------------- value types

std::string ValueTypeName(std::uint8_t Tag) {
  // The table is indexed by tag value. The null at 21 matches the tag IsValidValueType rejects.
  // Tag 4 gives "vaInt32", while 21 or 30 gives "value type 21" or "value type 30".
  static constexpr const char* Names[] = {
      "vaNull",     "vaList", "vaInt8",    "vaInt16", "vaInt32",      "vaExtended", "vaString",     "vaIdent",
      "vaFalse",    "vaTrue", "vaBinary",  "vaSet",   "vaLString",    "vaNil",      "vaCollection", "vaSingle",
      "vaCurrency", "vaDate", "vaWString", "vaInt64", "vaUTF8String", nullptr,      "vaDouble"};
  if (Tag < std::size(Names) && Names[Tag] != nullptr) return Names[Tag];
  return "value type " + std::to_string(Tag);
}

// Valid tags run from 0 through vaDouble, except 21, which has no name.
bool IsValidValueType(std::uint8_t Tag) { return Tag <= vaDouble && Tag != 21; }

// ------------------------------------------------------- extended floats

void DoubleToExtended(double Value, std::uint8_t (&Bytes)[10]) {
  // The double is split into sign, 11-bit exponent and 52-bit fraction. The extended form has an
  // explicit integer bit at bit 63 and a 15-bit exponent with bias 16383. Bytes 0–7 hold the
  // mantissa and bytes 8–9 hold sign and exponent. For example, 1.0 has Exp 1023, which gives
  // Exponent 16383 and Mantissa 1<<63.
  const std::uint64_t Bits = std::bit_cast<std::uint64_t>(Value);
  const unsigned Sign = unsigned(Bits >> 63);
  const int Exp = int((Bits >> 52) & 0x7FF);
  const std::uint64_t Frac = Bits & ((std::uint64_t(1) << 52) - 1);
  std::uint64_t Mantissa = 0;
  unsigned Exponent = 0;
  if (Exp == 0x7FF) {
    // Infinity keeps only the integer bit; a NaN keeps its payload and stays quiet.
    Exponent = 0x7FFF;
    Mantissa = (std::uint64_t(1) << 63) | (Frac << 11);
    if (Frac != 0) Mantissa |= std::uint64_t(1) << 62;
  } else if (Exp == 0) {
    if (Frac != 0) {
      // A subnormal double is a normal extended: shift its top bit into the integer bit.
      const int Top = 63 - std::countl_zero(Frac);
      Mantissa = Frac << (63 - Top);
      Exponent = unsigned(Top - 1074 + 16383);
    }
  } else {
    Exponent = unsigned(Exp - 1023 + 16383);
    Mantissa = (std::uint64_t(1) << 63) | (Frac << 11);
  }
  for (int I = 0; I < 8; ++I) Bytes[I] = std::uint8_t(Mantissa >> (8 * I));
  const unsigned High = (Sign << 15) | Exponent;
  Bytes[8] = std::uint8_t(High);
  Bytes[9] = std::uint8_t(High >> 8);
}

double ExtendedToDouble(const std::uint8_t (&Bytes)[10]) {
  std::uint64_t Mantissa = 0;
  for (int I = 0; I < 8; ++I) Mantissa |= std::uint64_t(Bytes[I]) << (8 * I);
  const unsigned High = unsigned(Bytes[8]) | (unsigned(Bytes[9]) << 8);
  const bool Negative = (High & 0x8000) != 0;
  const int Exponent = int(High & 0x7FFF);
  double R;
  if (Exponent == 0x7FFF) {
    // Shifting out the integer bit means only an all-zero fraction reads as infinity; any other
    // fraction gives a NaN whose payload is not kept.
    R = (Mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
  } else if (Mantissa == 0) {
    R = 0.0;
  } else {
    // Round the 64-bit mantissa to 53 bits first, then scale; exact for every
    // value that came from a double.
    R = std::ldexp(double(Mantissa), (Exponent == 0 ? 1 : Exponent) - 16383 - 63);
  }
  return Negative ? -R : R;
}

// ------------------------------------------------------------------ TFiler

TFiler::TFiler(TStream* AStream) : FStream(AStream) {
  if (AStream == nullptr) throw EFilerError("A filer needs a stream");
}

// ------------------------------------------------------------------ TWriter

TWriter::TWriter(TStream* AStream) : TFiler(AStream) {}

// The reader proc is ignored when writing. With HasData false or no writer, the stream gets no
// entry at all for this name.
void TWriter::DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(*this);
}

// WriteData fills a memory stream first, so the length is known before the vaBinary header is
// written. If it throws, nothing at all has been written for the name.
void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream Data;
  WriteData(Data);
  WritePropName(Name);
  WriteBinary(Data.Memory(), Data.Size());
}

std::int64_t TWriter::Position() { return FStream->Position(); }

void TWriter::Write(const void* Buffer, std::int64_t Count) { FStream->WriteBuffer(Buffer, Count); }

// Writes the value low byte first; Bytes must be 1 to 8. For example, 0x1234 with 2 bytes writes
// 34 12.
void TWriter::WriteInt(std::uint64_t Value, int Bytes) {
  std::uint8_t B[8];
  for (int I = 0; I < Bytes; ++I) B[I] = std::uint8_t(Value >> (8 * I));
  Write(B, Bytes);
}

void TWriter::WriteSignature() { Write(FilerSignature, 4); }

// The prefix byte is 0xF0 plus the flag bits in the low nibble. ReadPrefix accepts only 0 to 7
// there. With ffChildPos set, the child position follows as an integer value.
void TWriter::WritePrefix(TFilerFlags Flags, int ChildPos) {
  if (Flags.Empty()) return;
  const std::uint8_t Prefix = std::uint8_t(0xF0 | (Flags.Bits() & 0x0F));
  Write(&Prefix, 1);
  if (Flags.Contains(ffChildPos)) WriteInteger(ChildPos);
}

// This is the short name form used for property names, identifiers and set elements: one length
// byte, then the bytes. A longer name throws before anything is written.
void TWriter::WriteStr(std::string_view S) {
  if (S.size() > 255)
    throw EWriteError("Name too long for the stream: " + std::to_string(S.size()) + " bytes (at most 255)");
  const std::uint8_t Len = std::uint8_t(S.size());
  Write(&Len, 1);
  Write(S.data(), std::int64_t(S.size()));
}

void TWriter::WriteValue(TValueType Value) {
  const std::uint8_t Tag = Value;
  Write(&Tag, 1);
}

// The current FPropPath is put in front of every property name the writer emits.
void TWriter::WritePropName(std::string_view PropName) { WriteStr(FPropPath + std::string(PropName)); }

// Uses the smallest integer tag that holds the value. 200 becomes vaInt16 with bytes C8 00, and -1
// becomes vaInt8 with byte FF.
void TWriter::WriteInteger(std::int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    WriteInt(std::uint64_t(Value), 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    WriteInt(std::uint64_t(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteInt(std::uint64_t(Value), 4);
  } else {
    WriteValue(vaInt64);
    WriteInt(std::uint64_t(Value), 8);
  }
}

// Floats are always written as 10-byte extended values, although ReadFloat also accepts vaDouble,
// vaSingle and integers.
void TWriter::WriteFloat(double Value) {
  std::uint8_t B[10];
  DoubleToExtended(Value, B);
  WriteValue(vaExtended);
  Write(B, 10);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteInt(std::bit_cast<std::uint32_t>(Value), 4);
}

// A currency value is stored as its raw 64-bit count of ten-thousandths.
void TWriter::WriteCurrency(std::int64_t TenThousandths) {
  WriteValue(vaCurrency);
  WriteInt(std::uint64_t(TenThousandths), 8);
}

void TWriter::WriteDate(double Value) {
  WriteValue(vaDate);
  WriteInt(std::bit_cast<std::uint64_t>(Value), 8);
}

// Up to 255 bytes uses vaString with a one-byte length. Longer strings use vaLString with a
// four-byte length, so 300 bytes gives vaLString followed by 2C 01 00 00.
void TWriter::WriteString(std::string_view Value) {
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteInt(Value.size(), 1);
  } else {
    if (Value.size() > UINT32_MAX) throw EWriteError("String too long for the stream");
    WriteValue(vaLString);
    WriteInt(Value.size(), 4);
  }
  Write(Value.data(), std::int64_t(Value.size()));
}

void TWriter::WriteIdent(std::string_view Ident) {
  // These three identifiers, matched through SameText, get their own tags. ReadIdent returns them
  // in fixed spelling, so "true" reads back as "True".
  if (SameText(Ident, "False"))
    WriteValue(vaFalse);
  else if (SameText(Ident, "True"))
    WriteValue(vaTrue);
  else if (SameText(Ident, "nil"))
    WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// An empty string ends the set on the stream, so an empty element would end it early and is
// refused.
void TWriter::WriteSet(const std::vector<std::string>& Idents) {
  WriteValue(vaSet);
  for (const std::string& S : Idents) {
    if (S.empty()) throw EWriteError("A set element needs a name");
    WriteStr(S);
  }
  WriteStr("");
}

// The payload length must fit the four-byte length field.
void TWriter::WriteBinary(const void* Data, std::int64_t Count) {
  if (Count < 0 || Count > std::int64_t(UINT32_MAX)) throw EWriteError("Binary data too long for the stream");
  WriteValue(vaBinary);
  WriteInt(std::uint64_t(Count), 4);
  Write(Data, Count);
}

// ------------------------------------------------------------------ TReader

TReader::TReader(TStream* AStream, int BufSize) : TFiler(AStream), FBuffer(std::size_t(std::max(BufSize, 16))) {
  FBufStart = AStream->Position();
}

// Seeks the stream back to what was actually consumed. An exception cannot leave the destructor,
// so it is swallowed.
TReader::~TReader() {
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // The stream refused to seek back; nothing more can be done here.
  }
}

void TReader::FlushBuffer() {
  const std::int64_t Pos = Position();
  FStream->Seek(Pos, soBeginning);
  FBufStart = Pos;
  FBufPos = FBufEnd = 0;
}

// The read side acts only when Name matches the pending FPropName. Clearing the name marks the
// property as consumed, so a later definition of the same name reads nothing.
void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
    ReadData(*this);
    FPropName.clear();
  }
}

// The payload is copied into a memory stream positioned at 0 before ReadData sees it.
void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
    const std::vector<std::uint8_t> Data = ReadBinary();
    TMemoryStream S;
    if (!Data.empty()) S.WriteBuffer(Data.data(), std::int64_t(Data.size()));
    S.SetPosition(0);
    ReadData(S);
    FPropName.clear();
  }
}

// FBufStart moves past the previous fill, so it keeps tracking FBuffer[0]. A negative Read result
// counts as zero bytes, which means end of stream.
bool TReader::FillBuffer() {
  FBufStart += FBufEnd;
  FBufPos = 0;
  FBufEnd = 0;
  FBufEnd = std::max<std::int64_t>(0, FStream->Read(FBuffer.data(), std::int64_t(FBuffer.size())));
  return FBufEnd > 0;
}

// Copies across buffer refills as needed. What only names the item in the end-of-stream error.
void TReader::Read(void* Buffer, std::int64_t Count, std::string_view What) {
  auto* Out = static_cast<std::uint8_t*>(Buffer);
  while (Count > 0) {
    if (FBufPos == FBufEnd && !FillBuffer())
      throw EReadError("Unexpected end of stream at offset " + std::to_string(Position()) + " while reading " +
                       std::string(What));
    const std::int64_t N = std::min(Count, FBufEnd - FBufPos);
    std::memcpy(Out, FBuffer.data() + FBufPos, std::size_t(N));
    FBufPos += N;
    Out += N;
    Count -= N;
  }
}

std::uint8_t TReader::ReadByte(std::string_view What) {
  std::uint8_t B;
  Read(&B, 1, What);
  return B;
}

std::uint64_t TReader::ReadUInt(int Bytes, std::string_view What) {
  std::uint8_t B[8];
  Read(B, Bytes, What);
  std::uint64_t R = 0;
  for (int I = 0; I < Bytes; ++I) R |= std::uint64_t(B[I]) << (8 * I);
  return R;
}

// Appends in pieces no bigger than the buffer, so a huge Count grows Out only as far as real bytes
// arrive before the end-of-stream error.
void TReader::ReadCounted(std::string& Out, std::uint64_t Count, std::string_view What) {
  Out.clear();
  while (Count > 0) {
    if (FBufPos == FBufEnd && !FillBuffer())
      throw EReadError("Unexpected end of stream at offset " + std::to_string(Position()) + " while reading " +
                       std::string(What));
    const std::uint64_t N = std::min<std::uint64_t>(Count, std::uint64_t(FBufEnd - FBufPos));
    Out.append(reinterpret_cast<const char*>(FBuffer.data() + FBufPos), std::size_t(N));
    FBufPos += std::int64_t(N);
    Count -= N;
  }
}

void TReader::ValueError(std::string_view Expected, TValueType Found, std::int64_t At) {
  throw EReadError("Invalid property value at offset " + std::to_string(At) + ": expected " + std::string(Expected) +
                   ", found " + ValueTypeName(Found));
}

// The signature's offset is taken first so the error points at where it should have started.
void TReader::ReadSignature() {
  char Sig[4];
  const std::int64_t At = Position();
  Read(Sig, 4, "the stream signature");
  if (std::memcmp(Sig, FilerSignature, 4) != 0)
    throw EReadError("Invalid stream format: no \"TPF0\" signature at offset " + std::to_string(At));
}

// Fills the buffer if it is empty but does not advance FBufPos, so the byte is still there to
// read.
std::uint8_t TReader::PeekByte(std::string_view What) {
  if (FBufPos == FBufEnd && !FillBuffer())
    throw EReadError("Unexpected end of stream at offset " + std::to_string(Position()) + " while reading " +
                     std::string(What));
  return FBuffer[std::size_t(FBufPos)];
}

// Flags are reset first. A byte whose high nibble is not 0xF is no prefix and is left for the
// class name. ChildPos changes only when ffChildPos is present.
void TReader::ReadPrefix(TFilerFlags& Flags, int& ChildPos) {
  Flags = TFilerFlags();
  const std::uint8_t B = PeekByte("a class name");
  if ((B & 0xF0) != 0xF0) return;
  const std::int64_t At = Position();
  // PeekByte guaranteed this byte is in the buffer, so consuming it is just a step of FBufPos.
  ++FBufPos;
  if ((B & 0x0F) > 0x07)
    throw EReadError("Invalid filer flags $" + IntToHex(B, 2) + " at offset " + std::to_string(At));
  Flags = TFilerFlags::FromBits(B & 0x07);
  if (Flags.Contains(ffChildPos)) ChildPos = ReadInteger();
}

std::string TReader::ReadStr() {
  const std::uint8_t Len = ReadByte("a name");
  std::string S;
  ReadCounted(S, Len, "a name");
  return S;
}

// At is taken before the tag is read, so the error names the tag's own offset.
TValueType TReader::ReadValue() {
  const std::int64_t At = Position();
  const std::uint8_t Tag = ReadByte("a value type");
  if (!IsValidValueType(Tag))
    throw EReadError("Unknown value type " + std::to_string(Tag) + " at offset " + std::to_string(At));
  return TValueType(Tag);
}

// Returns the next tag without consuming it, so the caller can choose how to read the value.
TValueType TReader::NextValue() {
  const TValueType V = ReadValue();
  --FBufPos;  // ReadValue leaves the tag's byte in the buffer
  return V;
}

void TReader::CheckValue(TValueType Value) {
  const std::int64_t At = Position();
  const TValueType V = ReadValue();
  if (V != Value) ValueError(ValueTypeName(Value), V, At);
}

// Each width is sign-extended; vaInt16 with bytes FF FF gives -1.
std::int64_t TReader::ReadInt64() {
  const std::int64_t At = Position();
  switch (const TValueType V = ReadValue()) {
    case vaInt8:
      return std::int8_t(ReadUInt(1, "an integer"));
    case vaInt16:
      return std::int16_t(ReadUInt(2, "an integer"));
    case vaInt32:
      return std::int32_t(ReadUInt(4, "an integer"));
    case vaInt64:
      return std::int64_t(ReadUInt(8, "an integer"));
    default:
      ValueError("an integer", V, At);
  }
}

// Peeks first so a vaInt64 is refused before its tag is consumed. Any other non-integer tag is
// refused inside ReadInt64.
int TReader::ReadInteger() {
  const std::int64_t At = Position();
  const TValueType V = NextValue();
  if (V == vaInt64) ValueError("a 32-bit integer", V, At);
  return int(ReadInt64());
}

double TReader::ReadFloat() {
  const std::int64_t At = Position();
  // Only the vaExtended and vaDouble branches consume the tag here. The vaSingle and integer cases
  // leave it for ReadSingle and ReadInt64, which read it themselves.
  switch (const TValueType V = NextValue()) {
    case vaExtended: {
      ReadValue();
      std::uint8_t B[10];
      Read(B, 10, "a float");
      return ExtendedToDouble(B);
    }
    case vaDouble:
      ReadValue();
      return std::bit_cast<double>(ReadUInt(8, "a float"));
    case vaSingle:
      return ReadSingle();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      return double(ReadInt64());
    default:
      ValueError("a float", V, At);
  }
}

float TReader::ReadSingle() {
  CheckValue(vaSingle);
  return std::bit_cast<float>(std::uint32_t(ReadUInt(4, "a single")));
}

std::int64_t TReader::ReadCurrency() {
  CheckValue(vaCurrency);
  return std::int64_t(ReadUInt(8, "a currency value"));
}

double TReader::ReadDate() {
  CheckValue(vaDate);
  return std::bit_cast<double>(ReadUInt(8, "a date"));
}

namespace {

// Encodes one code point, at most four bytes. The callers pass at most 0x10FFFF, the largest value
// a surrogate pair yields.
void AppendUTF8(std::string& Out, std::uint32_t Cp) {
  if (Cp < 0x80) {
    Out += char(Cp);
  } else if (Cp < 0x800) {
    Out += char(0xC0 | (Cp >> 6));
    Out += char(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += char(0xE0 | (Cp >> 12));
    Out += char(0x80 | ((Cp >> 6) & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  } else {
    Out += char(0xF0 | (Cp >> 18));
    Out += char(0x80 | ((Cp >> 12) & 0x3F));
    Out += char(0x80 | ((Cp >> 6) & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  }
}

// UTF-16LE to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string UTF16ToUTF8(const std::string& Units) {
  std::string Out;
  Out.reserve(Units.size());
  // An odd trailing byte is not a whole unit and is dropped.
  const std::size_t N = Units.size() / 2;
  auto Unit = [&](std::size_t I) {
    return std::uint32_t(std::uint8_t(Units[2 * I])) | (std::uint32_t(std::uint8_t(Units[2 * I + 1])) << 8);
  };
  for (std::size_t I = 0; I < N; ++I) {
    const std::uint32_t U = Unit(I);
    // A high surrogate followed by a low one combines into one code point. D83D DE00 gives 0x10000
    // + (0x3D<<10) + 0x200 = 0x1F600.
    if (U >= 0xD800 && U <= 0xDBFF && I + 1 < N && Unit(I + 1) >= 0xDC00 && Unit(I + 1) <= 0xDFFF) {
      AppendUTF8(Out, 0x10000 + ((U - 0xD800) << 10) + (Unit(I + 1) - 0xDC00));
      ++I;
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      AppendUTF8(Out, 0xFFFD);
    } else {
      AppendUTF8(Out, U);
    }
  }
  return Out;
}

}  // namespace

// vaLString and vaUTF8String bytes are returned as they are. A vaWString length counts UTF-16
// units, so twice that many bytes are read.
std::string TReader::ReadString() {
  const std::int64_t At = Position();
  std::string S;
  switch (const TValueType V = ReadValue()) {
    case vaString:
      ReadCounted(S, ReadUInt(1, "a string length"), "a string");
      return S;
    case vaLString:
    case vaUTF8String:
      ReadCounted(S, ReadUInt(4, "a string length"), "a string");
      return S;
    case vaWString:
      ReadCounted(S, 2 * ReadUInt(4, "a string length"), "a string");
      return UTF16ToUTF8(S);
    default:
      ValueError("a string", V, At);
  }
}

std::string TReader::ReadIdent() {
  const std::int64_t At = Position();
  switch (const TValueType V = ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    default:
      ValueError("an identifier", V, At);
  }
}

bool TReader::ReadBoolean() {
  const std::int64_t At = Position();
  const TValueType V = ReadValue();
  if (V != vaTrue && V != vaFalse) ValueError("a Boolean", V, At);
  return V == vaTrue;
}

// Collects names until the empty name that ends the set.
std::vector<std::string> TReader::ReadSet() {
  CheckValue(vaSet);
  std::vector<std::string> R;
  for (std::string S = ReadStr(); !S.empty(); S = ReadStr()) R.push_back(std::move(S));
  return R;
}

std::vector<std::uint8_t> TReader::ReadBinary() {
  CheckValue(vaBinary);
  std::string S;
  ReadCounted(S, ReadUInt(4, "a binary length"), "binary data");
  return std::vector<std::uint8_t>(S.begin(), S.end());
}

// Consumes exactly one value of any type without keeping it; only reading its length can fail on a
// short stream.
void TReader::SkipValue() {
  const std::int64_t At = Position();
  std::string Scratch;
  auto Skip = [&](std::uint64_t N, std::string_view What) {
    // Skips in bounded pieces so a damaged length cannot make the reader allocate.
    while (N > 0) {
      const std::uint64_t Piece = std::min<std::uint64_t>(N, 4096);
      ReadCounted(Scratch, Piece, What);
      N -= Piece;
    }
  };
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      // FDepth is raised before recursing, so deeply nested lists raise EReadError instead of
      // recursing without bound.
      if (++FDepth > MaxNesting) throw EReadError("Lists nested too deeply at offset " + std::to_string(At));
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      --FDepth;
      break;
    case vaInt8:
      Skip(1, "an integer");
      break;
    case vaInt16:
      Skip(2, "an integer");
      break;
    case vaInt32:
      Skip(4, "an integer");
      break;
    case vaSingle:
      Skip(4, "a number");
      break;
    case vaInt64:
      Skip(8, "an integer");
      break;
    case vaCurrency:
    case vaDate:
    case vaDouble:
      Skip(8, "a number");
      break;
    case vaExtended:
      Skip(10, "a float");
      break;
    case vaString:
    case vaIdent:
      Skip(ReadUInt(1, "a string length"), "a string");
      break;
    case vaLString:
    case vaUTF8String:
      Skip(ReadUInt(4, "a string length"), "a string");
      break;
    case vaWString:
      Skip(2 * ReadUInt(4, "a string length"), "a string");
      break;
    case vaBinary:
      Skip(ReadUInt(4, "a binary length"), "binary data");
      break;
    case vaSet:
      // Set elements are skipped up to the empty name that ends the set.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      if (++FDepth > MaxNesting) throw EReadError("Collections nested too deeply at offset " + std::to_string(At));
      SkipCollection();
      --FDepth;
      break;
  }
}

// Each collection item may start with an integer index, followed by its own list of properties.
// The final ReadListEnd closes the collection itself.
void TReader::SkipCollection() {
  while (!EndOfList()) {
    const TValueType V = NextValue();
    if (V == vaInt8 || V == vaInt16 || V == vaInt32) ReadInteger();
    ReadListBegin();
    while (!EndOfList()) SkipProperty();
    ReadListEnd();
  }
  ReadListEnd();
}

// A property is its name followed by one value.
void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

}  // namespace vel::platform
