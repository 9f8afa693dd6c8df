// The XML data-packet form of a table, read and written with pugixml.
//
// Sections: field types; text checks; reading; writing.
#include "velstudio/platform/data/data_packet_p.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>

namespace vel::platform::detail {

// ---------------------------------------------------------------- field types

namespace {

struct TPacketType {
  const char* FieldType;
  const char* SubType;
  TFieldType DataType;
};

// The packet's names of the field types; the first entry of a type is the one
// without a subtype, which also stands for subtypes this table does not list.
constexpr TPacketType PacketTypes[] = {
    {"string", "", ftString},
    {"string", "FixedChar", ftFixedChar},
    {"string", "Guid", ftGuid},
    {"string.uni", "", ftWideString},
    {"i1", "", ftShortint},
    {"ui1", "", ftByte},
    {"i2", "", ftSmallint},
    {"ui2", "", ftWord},
    {"i4", "", ftInteger},
    {"i4", "Autoinc", ftAutoInc},
    {"ui4", "", ftLongWord},
    {"i8", "", ftLargeint},
    {"boolean", "", ftBoolean},
    {"r8", "", ftFloat},
    {"r8", "Money", ftCurrency},
    {"fixed", "", ftBCD},
    {"fixedFMT", "", ftFMTBcd},
    {"date", "", ftDate},
    {"time", "", ftTime},
    {"dateTime", "", ftDateTime},
    {"SQLdateTime", "", ftTimeStamp},
    {"bin.hex", "", ftBytes},
    {"bin.hex", "Binary", ftBlob},
    {"bin.hex", "Text", ftMemo},
    {"bin.hex", "WideText", ftWideMemo},
    {"bin.hex", "Graphics", ftGraphic},
};

const TPacketType& PacketTypeOf(TFieldType DataType) {
  for (const TPacketType& T : PacketTypes)
    if (T.DataType == DataType) return T;
  return PacketTypes[0];  // ftUnknown is written as text
}

}  // namespace

TFieldType FieldTypeOfPacketType(std::string_view FieldType, std::string_view SubType) {
  TFieldType Result = ftUnknown;
  for (const TPacketType& T : PacketTypes) {
    if (!SameText(FieldType, T.FieldType)) continue;
    if (SameText(SubType, T.SubType)) return T.DataType;
    if (Result == ftUnknown) Result = T.DataType;
  }
  return Result;
}

// ---------------------------------------------------------------- text checks

namespace {

bool IsUtf8(std::string_view S, bool XmlChars) {
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  const auto* End = P + S.size();
  while (P < End) {
    const unsigned char C = *P;
    if (C < 0x80) {
      if (XmlChars && C < 0x20 && C != '\t' && C != '\n' && C != '\r') return false;
      ++P;
      continue;
    }
    int Len;
    char32_t Code;
    if (C >= 0xC2 && C <= 0xDF) {
      Len = 2;
      Code = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
      Len = 3;
      Code = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      Len = 4;
      Code = C & 0x07;
    } else {
      return false;
    }
    if (End - P < Len) return false;
    for (int I = 1; I < Len; ++I) {
      if ((P[I] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (P[I] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    if ((Len == 3 && Code < 0x800) || (Len == 4 && (Code < 0x10000 || Code > 0x10FFFF)) ||
        (Code >= 0xD800 && Code <= 0xDFFF))
      return false;
    if (XmlChars && (Code == 0xFFFE || Code == 0xFFFF)) return false;
    P += Len;
  }
  return true;
}

/// An XML name: a letter, "_" or a non-ASCII character first, then also
/// digits, "-" and "."; a colon only when AllowColon.
bool IsXmlName(std::string_view S, bool AllowColon = false) {
  if (S.empty() || !IsUtf8(S, true)) return false;
  for (std::size_t I = 0; I < S.size(); ++I) {
    const unsigned char C = S[I];
    const bool Start =
        (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C >= 0x80 || (AllowColon && C == ':');
    const bool Other = (C >= '0' && C <= '9') || C == '-' || C == '.';
    if (!(Start || (I > 0 && Other))) return false;
  }
  return true;
}

/// Length of S in UTF-16 code units (S is well-formed UTF-8).
std::size_t Utf16Length(std::string_view S) {
  std::size_t N = 0;
  for (unsigned char C : S) {
    if ((C & 0xC0) != 0x80) ++N;  // each code point
    if (C >= 0xF0) ++N;           // and a second unit beyond the basic plane
  }
  return N;
}

}  // namespace

bool IsXmlText(std::string_view S) { return IsUtf8(S, true); }

// -------------------------------------------------------------------- reading

namespace {

// Bits of a row's RowState attribute: the change log of a packet.
constexpr int RowOriginal = 1;  // the row as it was before the change that follows it
constexpr int RowDeleted = 2;
constexpr int RowModified = 8;  // the changed form of the original just before it

// The most cells (fields times rows) a packet may make: about half a gigabyte of empty
// cells; a table beyond it is refused with an error instead of exhausting memory.
constexpr std::size_t MaxPacketCells = std::size_t(1) << 24;

constexpr const char* FormsRead =
    "tables are read in the XML data-packet form (a DATAPACKET element with METADATA and ROWDATA); "
    "the binary data-packet form is not read";

[[noreturn]] void Fail(const std::string& Source, const std::string& What) {
  throw EDatabaseError("Cannot read " + Source + ": " + What);
}

pugi::xml_node Child(pugi::xml_node Node, const char* Name) {
  for (pugi::xml_node C = Node.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element && SameText(C.name(), Name)) return C;
  return {};
}

bool IsElement(pugi::xml_node Node, const char* Name) {
  return Node.type() == pugi::node_element && (std::strcmp(Node.name(), Name) == 0 || SameText(Node.name(), Name));
}

/// A decimal count, or Default when Text is none.
int ParseCount(std::string_view Text, int Default) {
  const std::string T = Trim(Text);
  int Value = 0;
  const auto [End, Err] = std::from_chars(T.data(), T.data() + T.size(), Value);
  if (T.empty() || Err != std::errc() || End != T.data() + T.size()) return Default;
  return Value;
}

/// Whether A, an attribute the table does not interpret, is kept to be written
/// back: not when Attributes holds one of its name already (XML names are
/// case-sensitive), nor when it could not be written as a valid attribute.
bool KeepAttribute(const TPacketAttributes& Attributes, pugi::xml_attribute A) {
  if (!IsXmlName(A.name(), true) || !IsXmlText(A.value())) return false;
  for (const auto& Other : Attributes)
    if (Other.first == A.name()) return false;
  return true;
}

TPacketField ReadField(pugi::xml_node Node, int Number, const std::string& Source) {
  TPacketField F;
  bool HasName = false, HasType = false, HasSubType = false;
  std::string FieldType = "string", SubType;
  for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute()) {
    if (SameText(A.name(), "attrname")) {
      if (!HasName) F.Name = A.value();
      HasName = true;
    } else if (SameText(A.name(), "WIDTH")) {
      F.Size = std::max(0, ParseCount(A.value(), 0));
    } else if (KeepAttribute(F.Attributes, A)) {
      // The first of several spellings counts, as the writer writes it first.
      if (SameText(A.name(), "fieldtype") && !HasType) {
        FieldType = A.value();
        HasType = true;
      }
      if (SameText(A.name(), "SUBTYPE") && !HasSubType) {
        SubType = A.value();
        HasSubType = true;
      }
      F.Attributes.emplace_back(A.name(), A.value());
    }
  }
  if (F.Name.empty()) Fail(Source, "FIELD " + IntToStr(Number) + " has no attrname");
  if (!IsUtf8(F.Name, false)) Fail(Source, "the name of FIELD " + IntToStr(Number) + " is not UTF-8 text");
  if (SameText(FieldType, "nested"))
    Fail(Source, "field '" + F.Name + "' holds a nested table; tables with nested tables are not read");
  F.DataType = FieldTypeOfPacketType(FieldType, SubType);
  return F;
}

}  // namespace

TDataPacket ReadDataPacket(std::string Data, const std::string& Source) {
  pugi::xml_document Doc;
  const pugi::xml_parse_result Parsed =
      Doc.load_buffer_inplace(Data.data(), Data.size(), pugi::parse_default, pugi::encoding_auto);
  if (!Parsed)
    Fail(Source, std::string("it is not an XML data packet (") + Parsed.description() + " at byte " +
                     IntToStr(Parsed.offset) + "); " + FormsRead);
  const pugi::xml_node Root = Doc.document_element();
  if (!SameText(Root.name(), "DATAPACKET"))
    Fail(Source, std::string("it is not an XML data packet (its root element is <") + Root.name() +
                     ">, not <DATAPACKET>); " + FormsRead);

  TDataPacket Packet;
  const pugi::xml_node MetaData = Child(Root, "METADATA");
  const pugi::xml_node FieldsNode = Child(MetaData, "FIELDS");
  if (!FieldsNode) Fail(Source, "the data packet has no METADATA/FIELDS element");
  std::unordered_set<std::string> Names;  // in ASCII lower case: linear in the number of fields
  for (pugi::xml_node Node : FieldsNode.children()) {
    if (!IsElement(Node, "FIELD")) continue;
    TPacketField F = ReadField(Node, int(Packet.Fields.size()) + 1, Source);
    if (!Names.insert(LowerCase(F.Name)).second) Fail(Source, "the field name '" + F.Name + "' appears twice");
    Packet.Fields.push_back(std::move(F));
  }
  const int N = int(Packet.Fields.size());
  if (N == 0) Fail(Source, "the data packet defines no field");

  for (pugi::xml_attribute A : Child(MetaData, "PARAMS").attributes())
    if (!SameText(A.name(), "CHANGE_LOG") && KeepAttribute(Packet.Params, A))
      Packet.Params.emplace_back(A.name(), A.value());

  // A row's attributes usually come in field order, so each is first tried
  // against the field after the previous one, then looked up by name (exactly,
  // then without regard to case).
  std::unordered_map<std::string_view, int> Exact, Folded;
  std::vector<std::string> FoldedNames;
  FoldedNames.reserve(N);
  for (int I = 0; I < N; ++I) {
    Exact.emplace(Packet.Fields[I].Name, I);
    FoldedNames.push_back(LowerCase(Packet.Fields[I].Name));
  }
  for (int I = 0; I < N; ++I) Folded.emplace(FoldedNames[I], I);

  // Each row holds a cell of every field, written or not: a few bytes of
  // empty rows under many fields would ask for more memory than exists. The
  // rows are counted before any cell is made.
  std::size_t Rows = 0;
  for (pugi::xml_node Row : Child(Root, "ROWDATA").children())
    if (IsElement(Row, "ROW")) ++Rows;
  if (Rows > MaxPacketCells / std::size_t(N))
    Fail(Source, "the table is too large to read: " + IntToStr(N) + " fields and " + IntToStr(std::int64_t(Rows)) +
                     " rows make more than " + IntToStr(std::int64_t(MaxPacketCells)) + " cells");
  Packet.Cells.reserve(Rows * std::size_t(N));

  std::vector<char> Present(N);
  bool PreviousIsOriginal = false;
  for (pugi::xml_node Row : Child(Root, "ROWDATA").children()) {
    if (!IsElement(Row, "ROW")) continue;
    const std::size_t Base = Packet.Cells.size();
    Packet.Cells.resize(Base + N);
    std::fill(Present.begin(), Present.end(), 0);
    int State = 0;
    int Next = 0;
    for (pugi::xml_attribute A = Row.first_attribute(); A; A = A.next_attribute()) {
      const char* Name = A.name();
      int Field = -1;
      if (Next < N && std::strcmp(Name, Packet.Fields[Next].Name.c_str()) == 0) {
        Field = Next;
      } else if (auto It = Exact.find(Name); It != Exact.end()) {
        Field = It->second;
      } else if (auto Ft = Folded.find(LowerCase(Name)); Ft != Folded.end()) {
        Field = Ft->second;
      }
      if (Field >= 0) {
        std::string& Cell = Packet.Cells[Base + Field];
        Cell = A.value();
        if (!IsUtf8(Cell, false))
          Fail(Source, "row " + IntToStr(Packet.RecordCount + 1) + ", field '" + Packet.Fields[Field].Name +
                           "': the value is not UTF-8 text");
        Present[Field] = 1;
        Next = Field + 1;
      } else if (SameText(Name, "RowState")) {
        State = ParseCount(A.value(), 0);
      }
    }
    if (State & RowDeleted) {
      Packet.Cells.resize(Base);
      PreviousIsOriginal = false;
      continue;
    }
    if ((State & RowModified) && PreviousIsOriginal) {
      const std::size_t Original = Base - N;
      for (int F = 0; F < N; ++F)
        if (Present[F]) Packet.Cells[Original + F] = std::move(Packet.Cells[Base + F]);
      Packet.Cells.resize(Base);
      PreviousIsOriginal = false;
      continue;
    }
    PreviousIsOriginal = (State & RowOriginal) != 0;
    ++Packet.RecordCount;
  }
  return Packet;
}

// -------------------------------------------------------------------- writing

namespace {

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* Data, std::size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
};

[[noreturn]] void FailWrite(const std::string& Target, const std::string& What) {
  throw EDatabaseError("Cannot write " + Target + ": " + What);
}

}  // namespace

std::string WriteDataPacket(const std::vector<TPacketField>& Fields, const TPacketAttributes& Params,
                            const std::vector<std::string>& Cells, int RecordCount, const std::string& Target) {
  const int N = int(Fields.size());
  for (const TPacketField& F : Fields) {
    if (!IsXmlName(F.Name) || SameText(F.Name, "RowState"))
      FailWrite(Target, "the field name '" + F.Name +
                            "' cannot name an attribute of a data packet's rows (an XML name of letters, digits, "
                            "'_', '-' and '.', not starting with a digit, '-' or '.', and not RowState)");
  }
  std::vector<std::size_t> Longest(N);
  for (int R = 0; R < RecordCount; ++R)
    for (int F = 0; F < N; ++F) {
      const std::string& V = Cells[std::size_t(R) * N + F];
      if (!IsXmlText(V))
        FailWrite(Target, "row " + IntToStr(R + 1) + ", field '" + Fields[F].Name +
                              "': the value is not UTF-8 text that XML can hold (control characters other than "
                              "tab and line breaks cannot be written)");
      Longest[F] = std::max(Longest[F], V.size());
    }

  pugi::xml_document Doc;
  pugi::xml_node Decl = Doc.append_child(pugi::node_declaration);
  Decl.append_attribute("version") = "1.0";
  Decl.append_attribute("encoding") = "utf-8";
  Decl.append_attribute("standalone") = "yes";
  pugi::xml_node Root = Doc.append_child("DATAPACKET");
  Root.append_attribute("Version") = "2.0";
  pugi::xml_node MetaData = Root.append_child("METADATA");
  pugi::xml_node FieldsNode = MetaData.append_child("FIELDS");
  for (int F = 0; F < N; ++F) {
    const TPacketField& Field = Fields[F];
    pugi::xml_node Node = FieldsNode.append_child("FIELD");
    Node.append_attribute("attrname") = Field.Name.c_str();
    // The type as read, or the packet's name of DataType for a field made in code.
    std::string FieldType;
    const std::pair<std::string, std::string>* TypeAttr = nullptr;
    for (const auto& A : Field.Attributes)
      if (SameText(A.first, "fieldtype") && TypeAttr == nullptr) TypeAttr = &A;
    if (TypeAttr != nullptr) {
      Node.append_attribute(TypeAttr->first.c_str()) = TypeAttr->second.c_str();
      FieldType = TypeAttr->second;
    } else {
      const TPacketType& T = PacketTypeOf(Field.DataType);
      Node.append_attribute("fieldtype") = T.FieldType;
      FieldType = T.FieldType;
    }
    std::size_t Width = std::size_t(Field.Size);
    if (SameText(FieldType, "string") || SameText(FieldType, "string.uni")) {
      std::size_t Need = Longest[F];
      if (SameText(FieldType, "string.uni")) {
        Need = 0;
        for (int R = 0; R < RecordCount; ++R) Need = std::max(Need, 2 * Utf16Length(Cells[std::size_t(R) * N + F]));
      }
      Width = std::max({Width, Need, std::size_t(1)});
    }
    if (Width > 0) Node.append_attribute("WIDTH") = static_cast<unsigned long long>(Width);
    if (TypeAttr == nullptr && !std::any_of(Field.Attributes.begin(), Field.Attributes.end(),
                                            [](const auto& A) { return SameText(A.first, "SUBTYPE"); })) {
      const TPacketType& T = PacketTypeOf(Field.DataType);
      if (*T.SubType != '\0') Node.append_attribute("SUBTYPE") = T.SubType;
    }
    for (const auto& A : Field.Attributes)
      if (&A != TypeAttr) Node.append_attribute(A.first.c_str()) = A.second.c_str();
  }
  pugi::xml_node ParamsNode = MetaData.append_child("PARAMS");
  for (const auto& A : Params) ParamsNode.append_attribute(A.first.c_str()) = A.second.c_str();
  pugi::xml_node RowData = Root.append_child("ROWDATA");
  for (int R = 0; R < RecordCount; ++R) {
    pugi::xml_node Row = RowData.append_child("ROW");
    for (int F = 0; F < N; ++F) {
      const std::string& V = Cells[std::size_t(R) * N + F];
      if (!V.empty()) Row.append_attribute(Fields[F].Name.c_str()) = V.c_str();
    }
  }
  TStringWriter Writer;
  Doc.save(Writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(Writer.Text);
}

}  // namespace vel::platform::detail
