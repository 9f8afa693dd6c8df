/*
 * Holds a table in memory as one flat vector of cell texts, row after row, filled from a parsed
 * data packet and turned back into packet text. Every load (CreateDataSet, a file or a stream)
 * goes through OpenPacket, which parks the packet in FPending so that InternalOpen, reached
 * through Open, takes it instead of reading FileName. Close drops the cells, params and indexes.
 * Exact-key Locate builds and caches one TKeyIndex per field list and case option. Appending a row
 * extends every cached index, while overwriting a row discards them all.
 */
#include "velstudio/platform/data/client_dataset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "velstudio/platform/data/data_packet_p.h"
#include "velstudio/platform/rtl/file_replace.h"
#include "velstudio/platform/rtl/publish.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TClientDataSet, "DBClient");

void TClientDataSet::VelPublish(TPublisher& P) {
  P.Property("FileName", &TClientDataSet::FileName, &TClientDataSet::SetFileName);
  P.Property("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default(TFilterOptions{});
}

namespace {

std::string Quoted(const std::string& FileName) { return "\"" + FileName + "\""; }

std::string ReadWholeStream(TStream& Stream) {
  // Only the bytes from the current position to the end are read; a position at or past the end
  // gives an empty string instead of a negative size.
  std::string Data(std::size_t(std::max<std::int64_t>(0, Stream.Size() - Stream.Position())), '\0');
  if (!Data.empty()) Stream.ReadBuffer(Data.data(), std::int64_t(Data.size()));
  return Data;
}

detail::TDataPacket ReadPacketFile(const std::string& FileName) {
  std::string Data;
  try {
    TFileStream File(FileName, fmOpenRead);
    Data = ReadWholeStream(File);
  } catch (const EStreamError& E) {
    throw EDatabaseError(E.Message());
  }
  return detail::ReadDataPacket(std::move(Data), Quoted(FileName));
}

[[noreturn]] void FailWrite(const std::string& FileName, int Error) {
  throw EDatabaseError("Cannot write " + Quoted(FileName) + ": " + std::strerror(Error));
}

/// Replaces the file Name by Data; a failure leaves the old file whole.
/// Something that exists and is no regular file (a device, a pipe) is
/// written to directly: a new file must never take its place.
void ReplaceFile(const std::string& Name, const std::string& Data) {
  // A nonzero result is treated as an errno value and reported through its strerror text.
  if (const int Error = ReplaceFileContents(Name, Data, true); Error != 0) FailWrite(Name, Error);
}

}  // namespace

// ------------------------------------------------------------------ key index

/// The first row of each key of one set of key fields, compared exactly or
/// without regard to ASCII case: an open-addressing hash table of row numbers
/// over the dataset's own cells, so building it copies no text.
class TClientDataSet::TKeyIndex {
 public:
  TKeyIndex(const std::vector<std::string>& ACells, int AFieldCount, std::vector<int> AFields, bool ANoCase)
      : Fields(std::move(AFields)), NoCase(ANoCase), Cells(ACells), FieldCount(AFieldCount) {}

  /// Room for Rows keys without growing.
  void Reserve(int Rows) {
    // Size is the smallest power of two of at least 16 that is at least twice Rows, e.g. 20 rows
    // give 64 slots; the probes mask with Size - 1, so it must be a power of two.
    std::size_t Size = 16;
    while (Size < 2 * std::size_t(Rows)) Size *= 2;
    Slots.assign(Size, 0);
    Count = 0;
  }

  /// Adds row Row unless an earlier row has its key.
  void Add(int Row) {
    // Keeps the table at most half full, e.g. 16 slots hold 8 rows, so a free slot always ends the
    // probe loops in Find and Insert.
    if (2 * (Count + 1) > Slots.size()) Grow();
    Insert(Row);
  }

  /// The first row whose key fields hold Values, or -1.
  int Find(const std::vector<std::string>& Values) const {
    // With no slots there are no rows, and Size - 1 would not be a valid mask.
    if (Slots.empty()) return -1;
    std::uint64_t H = Seed;
    for (const std::string& V : Values) H = HashText(H, V);
    // Linear probing: rows are never removed from a table, so the first free slot (stored 0, Row
    // -1) proves the key is absent.
    for (std::size_t S = Mix(H) & (Slots.size() - 1);; S = (S + 1) & (Slots.size() - 1)) {
      const int Row = Slots[S] - 1;
      if (Row < 0) return -1;
      bool Same = true;
      // Values must hold one text per key field, in the order of Fields.
      for (std::size_t K = 0; K < Fields.size() && Same; ++K) Same = Equal(Cell(Row, Fields[K]), Values[K]);
      if (Same) return Row;
    }
  }

  const std::vector<int> Fields;
  const bool NoCase;

 private:
  static constexpr std::uint64_t Seed = 14695981039346656037ull;  // FNV-1a
  static constexpr std::uint64_t Prime = 1099511628211ull;

  static char Fold(char C) { return C >= 'A' && C <= 'Z' ? char(C + ('a' - 'A')) : C; }
  // Each text ends with a byte no UTF-8 text holds, so that no two keys run together.
  std::uint64_t HashText(std::uint64_t H, std::string_view S) const {
    // Only ASCII letters are folded, as in Equal, so keys that Equal calls the same always hash
    // alike.
    for (char C : S) H = (H ^ static_cast<unsigned char>(NoCase ? Fold(C) : C)) * Prime;
    return (H ^ 0xFF) * Prime;
  }
  static std::size_t Mix(std::uint64_t H) {
    // Slots are chosen from the low bits only, so the high bits of the FNV result are folded into
    // them.
    H ^= H >> 33;
    H *= 0xff51afd7ed558ccdull;
    H ^= H >> 33;
    return std::size_t(H);
  }
  bool Equal(std::string_view A, std::string_view B) const {
    if (A.size() != B.size()) return false;
    if (!NoCase) return A == B;
    for (std::size_t I = 0; I < A.size(); ++I)
      if (Fold(A[I]) != Fold(B[I])) return false;
    return true;
  }
  // Cells is a reference to the dataset's own vector, so rows appended later are seen without
  // rebuilding.
  const std::string& Cell(int Row, int Field) const { return Cells[std::size_t(Row) * FieldCount + Field]; }

  void Insert(int Row) {
    std::uint64_t H = Seed;
    for (int F : Fields) H = HashText(H, Cell(Row, F));
    for (std::size_t S = Mix(H) & (Slots.size() - 1);; S = (S + 1) & (Slots.size() - 1)) {
      const int Other = Slots[S] - 1;
      if (Other < 0) {
        Slots[S] = Row + 1;
        ++Count;
        return;
      }
      bool Same = true;
      for (int F : Fields) Same = Same && Equal(Cell(Other, F), Cell(Row, F));
      // A later duplicate is not stored, so Find returns the earliest row with that key.
      if (Same) return;  // an earlier row has this key
    }
  }
  // Doubles the table (at least 16 slots) and puts the rows back, first first.
  void Grow() {
    std::vector<int> Old = std::move(Slots);
    Slots.assign(std::max<std::size_t>(16, Old.size() * 2), 0);
    Count = 0;
    std::vector<int> Rows;
    for (int R : Old)
      if (R > 0) Rows.push_back(R - 1);
    std::sort(Rows.begin(), Rows.end());
    for (int R : Rows) Insert(R);
  }

  const std::vector<std::string>& Cells;
  const int FieldCount;
  std::vector<int> Slots;  // row + 1 of the first row of each key; 0 is free
  std::size_t Count = 0;
};

// ------------------------------------------------------------- TClientDataSet

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::InternalOpen() {
  // Moving FPending out leaves it empty, so a later Open with no new packet reads FileName again.
  std::unique_ptr<detail::TDataPacket> Packet = std::move(FPending);
  if (!Packet) {
    if (Trim(FFileName).empty()) DatabaseError("No file name to open: set FileName first", this);
    Packet = std::make_unique<detail::TDataPacket>(ReadPacketFile(FFileName));
  }
  TFieldDefs Defs(nullptr);
  for (detail::TPacketField& F : Packet->Fields)
    Defs.Add(F.Name, F.DataType, F.Size)->SetPacketAttributes(std::move(F.Attributes));
  FieldDefs()->Assign(Defs);
  FCells = std::move(Packet->Cells);
  FRecordCount = Packet->RecordCount;
  FParams = std::move(Packet->Params);
  // The cached indexes describe the previous cells and fields, so they are dropped.
  FIndexes.clear();
}

void TClientDataSet::InternalClose() {
  FCells = {};
  FRecordCount = 0;
  FParams.clear();
  FIndexes.clear();
}

const std::string& TClientDataSet::InternalCellText(int Row, int Field) const {
  // Cells are row-major: in a table of 3 fields, row 2, field 1 is at 2 * 3 + 1 = 7.
  return FCells[std::size_t(Row) * FieldCount() + Field];
}

void TClientDataSet::InternalPost(int Row, const std::vector<std::string>& Values) {
  const int N = FieldCount();
  // A negative Row appends; Values must hold one text per field for the layout to stay row-major.
  if (Row < 0) {
    FCells.insert(FCells.end(), Values.begin(), Values.end());
    ++FRecordCount;
    // Later rows never displace an earlier row's key, so the indexes stay true.
    for (auto& Index : FIndexes) Index->Add(FRecordCount - 1);
  } else {
    std::copy(Values.begin(), Values.end(), FCells.begin() + std::ptrdiff_t(Row) * N);
    // An overwritten row may change a key that an index maps to it, so every index is discarded
    // and rebuilt by the next exact Locate.
    FIndexes.clear();
  }
}

int TClientDataSet::LocateRecord(const std::vector<int>& Fields, const std::vector<std::string>& Values,
                                 TLocateOptions Options) const {
  // A partial key is a prefix match, which the hash table cannot answer, so the base search
  // handles it.
  if (Options.Contains(loPartialKey)) return TDataSet::LocateRecord(Fields, Values, Options);
  const bool NoCase = Options.Contains(loCaseInsensitive);
  for (const auto& Index : FIndexes)
    if (Index->NoCase == NoCase && Index->Fields == Fields) return Index->Find(Values);
  auto Index = std::make_unique<TKeyIndex>(FCells, FieldCount(), Fields, NoCase);
  Index->Reserve(FRecordCount);
  for (int Row = 0; Row < FRecordCount; ++Row) Index->Add(Row);
  FIndexes.push_back(std::move(Index));
  return FIndexes.back()->Find(Values);
}

void TClientDataSet::OpenPacket(std::unique_ptr<detail::TDataPacket> APacket) {
  // Closing first makes the following Open run InternalOpen on the pending packet.
  Close();
  FPending = std::move(APacket);
  try {
    Open();
  } catch (...) {
    // On failure the unused packet is dropped, so a later Open reads FileName instead of a stale
    // packet.
    FPending.reset();
    throw;
  }
}

void TClientDataSet::CreateDataSet() {
  if (FieldDefs()->Count() == 0) DatabaseError("No fields defined", this);
  auto Packet = std::make_unique<detail::TDataPacket>();
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    const TFieldDef* D = FieldDefs()->Items(I);
    Packet->Fields.push_back({D->Name(), D->DataType(), D->Size(), D->PacketAttributes()});
  }
  OpenPacket(std::move(Packet));
}

void TClientDataSet::LoadFromFile(const std::string& AFileName) {
  OpenPacket(std::make_unique<detail::TDataPacket>(ReadPacketFile(AFileName)));
}

void TClientDataSet::LoadFromStream(TStream* Stream) {
  OpenPacket(std::make_unique<detail::TDataPacket>(detail::ReadDataPacket(ReadWholeStream(*Stream), "the stream")));
}

std::string TClientDataSet::PacketText(const std::string& Target) {
  // Requires an open dataset that is not in the middle of an edit or insert.
  CheckActive();
  CheckBrowseMode();
  std::vector<detail::TPacketField> Fields;
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    const TFieldDef* D = FieldDefs()->Items(I);
    Fields.push_back({D->Name(), D->DataType(), D->Size(), D->PacketAttributes()});
  }
  return detail::WriteDataPacket(Fields, FParams, FCells, FRecordCount, Target);
}

void TClientDataSet::SaveToFile(const std::string& AFileName) {
  // An empty argument falls back to FileName; a name of only spaces is refused.
  const std::string Name = AFileName.empty() ? FFileName : AFileName;
  if (Trim(Name).empty()) DatabaseError("No file name to save to", this);
  // The whole packet text is built, and can fail, before the file is touched.
  ReplaceFile(Name, PacketText(Quoted(Name)));
}

void TClientDataSet::SaveToStream(TStream* Stream) {
  const std::string Text = PacketText("the stream");
  // Writes at the stream's current position and leaves the position after the packet.
  Stream->WriteBuffer(Text.data(), std::int64_t(Text.size()));
}

}  // namespace vel::platform
