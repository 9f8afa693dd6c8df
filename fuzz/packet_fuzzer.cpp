// libFuzzer target for the XML data-packet reader of the client dataset.
//
// The input is read as a table. Input that is not a usable packet may only
// raise EDatabaseError; anything else escaping, a crash, a leak or a sanitizer
// report is a fault. A table that reads is checked further:
// - Locate on every field (case ignored) finds, for each of the first rows,
//   the first row in table order that holds the same texts;
// - writing it either raises EDatabaseError (a field name or a value that a
//   packet cannot hold) or gives a packet that reads back to the same fields
//   and rows, and writes again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"

using namespace vel::platform;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

/// Every text of the table, row after row.
std::vector<std::string> Cells(TDataSet& D) {
  std::vector<std::string> Result;
  for (D.First(); !D.Eof(); D.Next())
    for (int I = 0; I < D.FieldCount(); ++I) Result.push_back(D.Fields()->Fields(I)->AsString());
  return Result;
}

std::vector<std::string> FieldNames(const TDataSet& D) {
  std::vector<std::string> Result;
  for (int I = 0; I < D.FieldCount(); ++I) Result.push_back(D.Fields()->Fields(I)->FieldName());
  return Result;
}

void CheckLocate(TDataSet& D, const std::vector<std::string>& All) {
  // The fields whose names can be listed for Locate: no ";" and no blanks around.
  std::string Keys;
  std::vector<int> Fields;
  for (int I = 0; I < D.FieldCount(); ++I) {
    const std::string& Name = D.Fields()->Fields(I)->FieldName();
    if (Name.find(';') != std::string::npos || Trim(Name) != Name) continue;
    Keys += (Keys.empty() ? "" : ";") + Name;
    Fields.push_back(I);
  }
  if (Fields.empty()) return;
  const int N = D.FieldCount();
  const int Rows = D.RecordCount();
  for (int Row = 0; Row < Rows && Row < 8; ++Row) {
    std::vector<std::string> Values;
    for (int F : Fields) Values.push_back(All[std::size_t(Row) * N + F]);
    int Expected = 0;
    for (;; ++Expected) {
      bool Same = true;
      for (std::size_t K = 0; K < Fields.size() && Same; ++K)
        Same = SameText(All[std::size_t(Expected) * N + Fields[K]], Values[K]);
      if (Same) break;
    }
    Check(D.Locate(Keys, Values, {loCaseInsensitive}));
    Check(D.RecNo() == Expected + 1);
  }
}

std::string Save(TClientDataSet& D) {
  TStringStream Out;
  D.SaveToStream(&Out);
  return Out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream In;
  if (Size > 0) In.WriteBuffer(Data, std::int64_t(Size));
  In.SetPosition(0);
  TClientDataSet D(nullptr);
  try {
    D.LoadFromStream(&In);
  } catch (const EDatabaseError&) {
    Check(!D.Active());
    return 0;
  }
  Check(D.Active() && D.FieldCount() > 0);
  const std::vector<std::string> All = Cells(D);
  Check(All.size() == std::size_t(D.RecordCount()) * std::size_t(D.FieldCount()));
  CheckLocate(D, All);

  std::string Once;
  try {
    Once = Save(D);
  } catch (const EDatabaseError&) {
    return 0;
  }
  TStringStream Packet(Once);
  TClientDataSet Back(nullptr);
  Back.LoadFromStream(&Packet);
  Check(FieldNames(Back) == FieldNames(D));
  Check(Cells(Back) == All);
  Check(Save(Back) == Once);
  return 0;
}
