/*
 * Implements the base dataset. Open asks the descendant for the rows through InternalOpen, then
 * builds one TField per field definition. The cursor (FRow, FBof, FEof) is then set only through
 * SetCursor or a direct flag change at the ends. Editing copies a row, or one empty text per field
 * for Append, into FBuffer and switches FState, and FieldText reads that buffer instead of the
 * stored cells. Every cursor move and Locate first calls CheckBrowseMode, so a pending edit is
 * posted before the row changes.
 */
#include "velstudio/platform/data/dataset.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TDataSet, "DB");

namespace {

// Lowers only ASCII A to Z; every other byte, UTF-8 sequences included, compares unchanged.
char FoldCase(char C) { return C >= 'A' && C <= 'Z' ? char(C + ('a' - 'A')) : C; }

/// Whether a field's text matches a key value under Locate's options.
bool KeyMatches(std::string_view Text, std::string_view Value, bool NoCase, bool Partial) {
  // A partial key only needs the text to be at least as long as the value, and then compares its
  // prefix: value "ab" matches "abc" partially but not exactly, because the sizes 3 and 2 differ.
  if (Partial ? Text.size() < Value.size() : Text.size() != Value.size()) return false;
  if (!NoCase) return Text.compare(0, Value.size(), Value) == 0;
  for (std::size_t I = 0; I < Value.size(); ++I)
    if (FoldCase(Text[I]) != FoldCase(Value[I])) return false;
  return true;
}

}  // namespace

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)), FFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() = default;

// -------------------------------------------------------------------- opening

void TDataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TDataSet::Open() {
  if (Active()) return;
  InternalOpen();
  // If making a field throws, the fields made so far are dropped and the descendant closes, and
  // FState is still dsInactive, so the dataset stays closed.
  try {
    for (int I = 0; I < FFieldDefs->Count(); ++I)
      FFields->Add(std::make_unique<TField>(this, *FFieldDefs->Items(I), I));
  } catch (...) {
    FFields->Clear();
    InternalClose();
    throw;
  }
  FState = dsBrowse;
  const int Count = InternalRecordCount();
  // An empty table leaves the cursor at -1 with Bof and Eof both true; otherwise it goes to row 0
  // with only Bof true.
  SetCursor(Count > 0 ? 0 : -1, true, Count == 0);
}

void TDataSet::Close() {
  if (!Active()) return;
  FBuffer.clear();
  InternalClose();
  FFields->Clear();
  FState = dsInactive;
  SetCursor(-1, true, true);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

TField* TDataSet::FieldByName(std::string_view FieldName) const { return FFields->FieldByName(FieldName); }

// --------------------------------------------------------------------- cursor

void TDataSet::SetCursor(int Row, bool AtBof, bool AtEof) {
  FRow = Row;
  FBof = AtBof;
  FEof = AtEof;
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  const int Count = InternalRecordCount();
  SetCursor(Count > 0 ? 0 : -1, true, Count == 0);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  const int Count = InternalRecordCount();
  // In an empty table Count - 1 is -1, so the cursor goes to no row with Bof and Eof both true.
  SetCursor(Count - 1, Count == 0, true);
}

void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  // At the last row the cursor stays put and only Eof is set; Bof keeps its value.
  if (FRow + 1 < InternalRecordCount())
    SetCursor(FRow + 1, false, false);
  else
    FEof = true;
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (FRow > 0)
    SetCursor(FRow - 1, false, false);
  else
    FBof = true;
}

int TDataSet::RecordCount() const {
  CheckActive();
  return InternalRecordCount();
}

int TDataSet::RecNo() const {
  CheckActive();
  // While inserting, the new row's place is one past the end, so with 4 rows RecNo is 5; FRow -1
  // in an empty table gives 0.
  return FState == dsInsert ? InternalRecordCount() + 1 : FRow + 1;
}

// ------------------------------------------------------------------ searching

bool TDataSet::Locate(std::string_view KeyFields, const std::vector<std::string>& KeyValues, TLocateOptions Options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<int> Fields;
  // The <= takes the text after the last ';' too; empty names, as in "a;;b" or after a trailing
  // ';', are skipped, and an unknown name raises through FieldByName.
  for (std::size_t Start = 0; Start <= KeyFields.size();) {
    std::size_t End = KeyFields.find(';', Start);
    if (End == std::string_view::npos) End = KeyFields.size();
    const std::string Name = Trim(KeyFields.substr(Start, End - Start));
    if (!Name.empty()) Fields.push_back(FieldByName(Name)->Index());
    Start = End + 1;
  }
  if (Fields.empty()) DatabaseError("Locate needs at least one key field", this);
  if (KeyValues.size() != Fields.size())
    DatabaseError("Locate: " + IntToStr(std::int64_t(Fields.size())) + " key fields but " +
                      IntToStr(std::int64_t(KeyValues.size())) + " values",
                  this);
  const int Row = LocateRecord(Fields, KeyValues, Options);
  if (Row < 0) return false;
  SetCursor(Row, false, false);
  return true;
}

int TDataSet::LocateRecord(const std::vector<int>& Fields, const std::vector<std::string>& Values,
                           TLocateOptions Options) const {
  const bool NoCase = Options.Contains(loCaseInsensitive);
  const bool Partial = Options.Contains(loPartialKey);
  const int Count = InternalRecordCount();
  // Rows are tried in table order and a row stops at its first unmatched key, so the lowest
  // matching row is returned.
  for (int Row = 0; Row < Count; ++Row) {
    bool Match = true;
    for (std::size_t K = 0; K < Fields.size() && Match; ++K)
      Match = KeyMatches(InternalCellText(Row, Fields[K]), Values[K], NoCase, Partial);
    if (Match) return Row;
  }
  return -1;
}

// -------------------------------------------------------------------- editing

const std::string& TDataSet::FieldText(int Index) const {
  // The result is a reference, so the no-row case needs a string that outlives the call.
  static const std::string Empty;
  if (Index < 0 || Index >= FieldCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  // The buffer is read even when FRow is -1, so an appended row's texts show before Post.
  if (FState == dsEdit || FState == dsInsert) return FBuffer[Index];
  if (FRow < 0) return Empty;
  return InternalCellText(FRow, Index);
}

void TDataSet::SetFieldText(int Index, std::string Value) {
  if (Index < 0 || Index >= FieldCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  if (FState != dsEdit && FState != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
  FBuffer[Index] = std::move(Value);
}

void TDataSet::Append() {
  CheckActive();
  CheckBrowseMode();
  FBuffer.assign(FieldCount(), std::string());
  FState = dsInsert;
}

void TDataSet::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  if (FRow < 0) {
    Append();
    return;
  }
  FBuffer.clear();
  for (int I = 0; I < FieldCount(); ++I) FBuffer.push_back(InternalCellText(FRow, I));
  FState = dsEdit;
}

void TDataSet::Post() {
  if (FState == dsInsert) {
    InternalPost(-1, FBuffer);
    FState = dsBrowse;
    FBuffer.clear();
    // The appended row is stored last, so the cursor moves to the new InternalRecordCount() - 1.
    SetCursor(InternalRecordCount() - 1, false, false);
  } else if (FState == dsEdit) {
    InternalPost(FRow, FBuffer);
    FState = dsBrowse;
    FBuffer.clear();
  }
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  FState = dsBrowse;
  FBuffer.clear();
}

void TDataSet::CheckBrowseMode() {
  if (FState == dsEdit || FState == dsInsert) Post();
}

}  // namespace vel::platform
