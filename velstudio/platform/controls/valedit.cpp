/*
 * Implements a two-column grid that shows and edits the name=value rows of a string list, one row
 * per string, under an optional title row. TValueListStrings stores each row's text, object and an
 * optional TItemProp, and it tells the editor through StringsChanged before firing its own
 * OnChange. TItemProp holds a row's edit style, read-only flag and pick list, and it reports
 * changes through its strings to the editor's UpdateEditor. TValueListEditor converts grid rows to
 * string indexes by subtracting the fixed rows and keeps the value column current. A committed
 * edit is written back as key, separator and value, and a change counter tells whether a full
 * resync is needed afterwards.
 */
#include "velstudio/platform/controls/valedit.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TItemProp, "ValEdit");
VEL_IMPLEMENT_CLASS(TValueListStrings, "ValEdit");
VEL_IMPLEMENT_CLASS(TValueListEditor, "ValEdit");

namespace {

// The comma expression runs RegisterClass during static initialisation; the bool only exists so
// that the call is made.
const bool ValueListEditorRegistered = (RegisterClass(TValueListEditor::StaticClass()), true);

// Used both by the constructor and as the published default, so that an unchanged Options value
// compares equal to the default.
const TGridOptions ValueListOptions{goFixedVertLine, goFixedHorzLine, goVertLine,         goHorzLine,
                                    goColSizing,     goEditing,       goAlwaysShowEditor, goThumbTracking};

}  // namespace

// =================================================================== TItemProp

TItemProp::TItemProp() : FPickList(new TStringList()) {
  // Any change to the pick list goes through Changed, and from there to the owning strings and the
  // editor.
  FPickList->OnChange = TNotifyEvent::Bind<&TItemProp::PickListChanged>(this);
}

TItemProp::~TItemProp() {
  // The handler is unhooked first, so that no change notification from the list reaches this prop
  // while it is being destroyed.
  FPickList->OnChange = nullptr;
  delete FPickList;
}

void TItemProp::SetEditStyle(TEditStyle Value) {
  if (Value == FEditStyle) return;
  FEditStyle = Value;
  Changed();
}

void TItemProp::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Changed();
}

// Sources that are not a TItemProp go to the base class, and self-assignment does nothing. The
// pick-list handler is detached during the copy, so the whole assignment ends in a single Changed
// call.
void TItemProp::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TItemProp*>(Source);
  if (!Src) {
    TPersistent::Assign(Source);
    return;
  }
  if (Src == this) return;
  FEditStyle = Src->FEditStyle;
  FReadOnly = Src->FReadOnly;
  FPickList->OnChange = nullptr;
  FPickList->Assign(Src->FPickList);
  FPickList->OnChange = TNotifyEvent::Bind<&TItemProp::PickListChanged>(this);
  Changed();
}

void TItemProp::PickListChanged(TObject*) { Changed(); }

// FStrings is set only on props created by TValueListStrings (ItemProps, Assign), so a standalone
// prop notifies no one.
void TItemProp::Changed() {
  if (FStrings) FStrings->ItemPropChanged(this);
}

// =========================================================== TValueListStrings

TValueListStrings::TValueListStrings() = default;

TValueListStrings::TValueListStrings(TValueListEditor* AEditor) : FEditor(AEditor) {}

// Clears the handlers and the editor link, so that nothing is called back while the members are
// being destroyed.
TValueListStrings::~TValueListStrings() {
  OnChange = nullptr;
  OnChanging = nullptr;
  FEditor = nullptr;
}

void TValueListStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
}

// Both Changing and Changed are silent while UpdateCount is nonzero; SetUpdateState reports the
// batch as a whole.
void TValueListStrings::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TValueListStrings::Changed() {
  if (UpdateCount() != 0) return;
  // The editor first, so that OnChange sees the grid in step with the rows.
  if (FEditor) FEditor->StringsChanged();
  if (OnChange) OnChange(this);
}

// Updating true fires OnChanging once. False tells the editor and OnChange once, covering every
// change made while updates were held, including dropped ItemPropChanged calls.
void TValueListStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    if (OnChanging) OnChanging(this);
    return;
  }
  if (FEditor) FEditor->StringsChanged();
  if (OnChange) OnChange(this);
}

std::string TValueListStrings::Get(int Index) const {
  CheckIndex(Index);
  return FRows[size_t(Index)].S;
}

TObject* TValueListStrings::GetObject(int Index) const {
  CheckIndex(Index);
  return FRows[size_t(Index)].Obj;
}

void TValueListStrings::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  Changing();
  FRows[size_t(Index)].S = S;
  Changed();
}

void TValueListStrings::PutObject(int Index, TObject* Obj) {
  CheckIndex(Index);
  Changing();
  FRows[size_t(Index)].Obj = Obj;
  Changed();
}

// Index is not checked here: Insert checks it, and AddObject passes Count.
void TValueListStrings::InsertRow(int Index, const std::string& S, TObject* Obj) {
  Changing();
  TRow R;
  R.S = S;
  R.Obj = Obj;
  FRows.insert(FRows.begin() + Index, std::move(R));
  Changed();
}

void TValueListStrings::Insert(int Index, const std::string& S) {
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  InsertRow(Index, S, nullptr);
}

int TValueListStrings::AddObject(const std::string& S, TObject* Obj) {
  const int I = Count();
  InsertRow(I, S, Obj);
  return I;
}

void TValueListStrings::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FRows.erase(FRows.begin() + Index);
  Changed();
}

// Clearing an empty list fires no events. The rows are swapped into a local that is destroyed
// before Changed runs, so the editor already sees an empty list when it is told.
void TValueListStrings::Clear() {
  if (FRows.empty()) return;
  Changing();
  {
    std::vector<TRow> Old;
    Old.swap(FRows);
  }
  Changed();
}

void TValueListStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FRows[size_t(Index1)], FRows[size_t(Index2)]);
  Changed();
}

// Equal indexes return before any event fires. The row is erased and then reinserted at NewIndex,
// so rows A,B,C with Move(0,2) become B,C,A.
void TValueListStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  TRow R = std::move(FRows[size_t(CurIndex)]);
  FRows.erase(FRows.begin() + CurIndex);
  FRows.insert(FRows.begin() + NewIndex, std::move(R));
  Changed();
}

// The prop is created on first request and owned by the row. A row without one acts as esSimple
// and editable (see GetEditStyle and CanEditModify).
TItemProp* TValueListStrings::ItemProps(int Index) {
  CheckIndex(Index);
  auto& P = FRows[size_t(Index)].Prop;
  if (!P) {
    P = std::make_unique<TItemProp>();
    P->FStrings = this;
  }
  return P.get();
}

// Never creates a prop; an out-of-range index, including -1 from StringIndex, gives null.
TItemProp* TValueListStrings::ExistingProp(int Index) const {
  return Index >= 0 && Index < Count() ? FRows[size_t(Index)].Prop.get() : nullptr;
}

// Returns the prop of the first row whose key matches by SameText, creating that prop if needed;
// gives null when no key matches.
TItemProp* TValueListStrings::ItemPropsByKey(const std::string& Key) {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Keys(I), Key)) return ItemProps(I);
  return nullptr;
}

// The key is everything before the first separator, or the whole row when there is none: with '=',
// "Color=Red" gives "Color" and "Flag" gives "Flag".
std::string TValueListStrings::Keys(int Index) const {
  CheckIndex(Index);
  const std::string& Row = FRows[size_t(Index)].S;
  const size_t P = Row.find(NameValueSeparator());
  return P == std::string::npos ? Row : Row.substr(0, P);
}

// Changes made during an update are not forwarded; the final SetUpdateState(false) reaches
// UpdateEditor through StringsChanged instead.
void TValueListStrings::ItemPropChanged(TItemProp*) {
  if (FEditor && UpdateCount() == 0) FEditor->ItemPropChanged();
}

// Copies the text, the object references and fresh copies of the props, each prop owned by this
// list. The update bracket yields one notification, and the catch still ends the update before
// rethrowing.
void TValueListStrings::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TValueListStrings*>(Source);
  if (!Src) {
    TStrings::Assign(Source);
    return;
  }
  if (Src == this) return;
  BeginUpdate();
  try {
    Clear();
    SetNameValueSeparator(Src->NameValueSeparator());
    for (const TRow& R : Src->FRows) {
      TRow Copy;
      Copy.S = R.S;
      Copy.Obj = R.Obj;
      if (R.Prop) {
        Copy.Prop = std::make_unique<TItemProp>();
        Copy.Prop->Assign(R.Prop.get());
        Copy.Prop->FStrings = this;
      }
      FRows.push_back(std::move(Copy));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ============================================================ TValueListEditor

void TValueListEditor::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  detail::PublishAppearance(P, clWindow);
  P.Property("DefaultColWidth", &TValueListEditor::DefaultColWidth, &TValueListEditor::SetDefaultColWidth).Default(150);
  P.Property("DefaultRowHeight", &TValueListEditor::DefaultRowHeight, &TValueListEditor::SetDefaultRowHeight)
      .Default(18);
  P.Property("DisplayOptions", &TValueListEditor::DisplayOptions, &TValueListEditor::SetDisplayOptions)
      .Default(TDisplayOptions{doColumnTitles, doAutoColResize, doKeyColFixed});
  P.Property("FixedColor", &TValueListEditor::FixedColor, &TValueListEditor::SetFixedColor).Default(clBtnFace);
  P.Property("Options", &TValueListEditor::Options, &TValueListEditor::SetOptions).Default(ValueListOptions);
  detail::PublishState(P);
  P.Property("Strings", &TValueListEditor::Strings, &TValueListEditor::SetStrings);
  detail::PublishFocusProperties(P, true);
  P.Property("TitleCaptions", &TValueListEditor::TitleCaptions, &TValueListEditor::SetTitleCaptions);
  detail::PublishMouseEvents(P, true);
  P.Property("OnEditButtonClick", &TValueListEditor::OnEditButtonClick, &TValueListEditor::OnEditButtonClick);
  detail::PublishKeyEvents(P);
  P.Property("OnSelectCell", &TValueListEditor::OnSelectCell, &TValueListEditor::OnSelectCell);
  P.Property("OnTopLeftChanged", &TValueListEditor::OnTopLeftChanged, &TValueListEditor::OnTopLeftChanged);
  P.Property("OnValidate", &TValueListEditor::OnValidate, &TValueListEditor::OnValidate);
}

// Starts with key and value columns and one title row. RowCount is 2 even with no strings, which
// leaves one empty data row, and the current cell is on the value column.
TValueListEditor::TValueListEditor(TComponent* AOwner)
    : TCustomGrid(AOwner), FStrings(new TValueListStrings(this)), FTitleCaptions(new TStringList()) {
  FTitleCaptions->Add("Key");
  FTitleCaptions->Add("Value");
  FTitleCaptions->OnChange = TNotifyEvent::Bind<&TValueListEditor::TitlesChanged>(this);
  FColCount = 2;
  FDefaultColWidth = 150;
  FColWidths.assign(2, 150);
  FFixedCols = 0;
  FFixedRows = 1;
  FRowCount = 2;
  FCol = 1;
  FRow = 1;
  FTopRow = 1;
  FDefaultRowHeight = 18;
  FOptions = ValueListOptions;
  SetBounds(0, 0, 306, 300);
}

// FDestroying turns StringsChanged, ItemPropChanged and the Enter handling into no-ops for any
// callbacks made during teardown.
TValueListEditor::~TValueListEditor() {
  // The editor goes first: it reads the rows while it closes.
  FDestroying = true;
  delete FEditor;
  FEditor = nullptr;
  delete FStrings;
  FStrings = nullptr;
  FTitleCaptions->OnChange = nullptr;
  delete FTitleCaptions;
}

// When the title row is toggled, the current and top rows shift so the same string stays current:
// with titles on, FRow=3 (string 2) becomes FRow=2 when titles go off. FLastAreaWidth is reset so
// that ColWidthsChanged does not rescale the key column against an old width.
void TValueListEditor::SetDisplayOptions(TDisplayOptions Value) {
  if (Value == FDisplayOptions) return;
  const bool TitlesBefore = FDisplayOptions.Contains(doColumnTitles);
  FDisplayOptions = Value;
  const int Fixed = Value.Contains(doColumnTitles) ? 1 : 0;
  if (Value.Contains(doColumnTitles) != TitlesBefore) {
    // The same string stays current, one row lower or higher.
    const int StringRow = FRow - FFixedRows;
    const int TopString = FTopRow - FFixedRows;
    FRowCount = Fixed + std::max(1, FStrings->Count());
    FFixedRows = Fixed;
    FRow = std::clamp(Fixed + StringRow, Fixed, FRowCount - 1);
    FTopRow = std::clamp(Fixed + TopString, Fixed, std::max(Fixed, FRowCount - VisibleRowCount()));
    UpdateScrollBar();
  }
  FLastAreaWidth = 0;
  ColWidthsChanged();
  Invalidate();
  UpdateEditor();
}

void TValueListEditor::TitlesChanged(TObject*) {
  if (FFixedRows > 0) InvalidateRow(0);
}

// With a title row, row 1 gives string 0 and row 0 gives -1. The placeholder row shown when there
// are no strings also gives -1.
int TValueListEditor::StringIndex(int ARow) const {
  const int I = ARow - FFixedRows;
  return ARow >= FFixedRows && I < FStrings->Count() ? I : -1;
}

TItemProp* TValueListEditor::PropOfRow(int ARow) const { return FStrings->ExistingProp(StringIndex(ARow)); }

std::string TValueListEditor::Keys(int ARow) const {
  // Every fixed row reports the first title caption as its key.
  if (ARow >= 0 && ARow < FFixedRows) return FTitleCaptions->Count() > 0 ? FTitleCaptions->Get(0) : std::string();
  const int I = StringIndex(ARow);
  return I < 0 ? std::string() : FStrings->Keys(I);
}

// Keeps at least one data row even when there are no strings.
void TValueListEditor::SyncRowCount() { SetRowCount(FFixedRows + std::max(1, FStrings->Count())); }

void TValueListEditor::StringsChanged() {
  // Counted before the early return, so that SetEditText can see changes it suppressed.
  ++FStringsChanges;
  if (FDestroying || FWritingEditText) return;
  SyncRowCount();
  Invalidate();
  UpdateEditor();
}

void TValueListEditor::ItemPropChanged() {
  if (FDestroying) return;
  UpdateEditor();
}

// ------------------------------------------------------------------- painting

void TValueListEditor::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* C = Canvas();
  const bool Fixed = AState.Contains(gdFixed);
  // Highlights only the current data row.
  const bool Current = !Fixed && ARow == FRow && StringIndex(ARow) >= 0;  // the empty row of no strings is not
  C->Brush()->SetColor(Fixed ? FFixedColor : Current ? clHighlight : FColor);
  C->FillRect(ARect);
  std::string Text;
  if (ARow < FFixedRows) {
    if (ACol < FTitleCaptions->Count()) Text = FTitleCaptions->Get(ACol);
  } else if (const int I = StringIndex(ARow); I >= 0) {
    Text = ACol == 0 ? FStrings->Keys(I) : FStrings->ValueFromIndex(I);
  }
  if (Text.empty()) return;
  C->Font()->SetColor(!FEnabled ? clGrayText : Fixed ? clBtnText : Current ? clHighlightText : FFont->Color());
  C->Brush()->SetStyle(bsClear);
  // Centres the text vertically and insets it 2 pixels from the left edge of the cell.
  const int Y = ARect.Top + (ARect.Height() - C->TextHeight(Text)) / 2;
  C->TextRect(ARect, ARect.Left + 2, Y, Text);
}

// ------------------------------------------------------------- current cell

bool TValueListEditor::SelectCell(int ACol, int ARow) {
  // Only values are edited: the value column is always the current one.
  if (ACol != 1) return false;
  return TCustomGrid::SelectCell(ACol, ARow);
}

// A click anywhere in a row makes that row's value cell current.
void TValueListEditor::CellClicked(int, int ARow) { MoveCurrent(1, ARow); }

// Validates and confirms only when the editor's text was modified.
void TValueListEditor::ValidateIfModified() {
  if (!EditModified()) return;
  DoOnValidate();
  EditConfirmed();
}

void TValueListEditor::RowLeaving() { ValidateIfModified(); }

void TValueListEditor::GridExit() { ValidateIfModified(); }

void TValueListEditor::DoOnValidate() {
  const int I = StringIndex(FRow);
  if (I < 0 || !OnValidate) return;
  const std::string Key = FStrings->Keys(I), Value = FStrings->ValueFromIndex(I);
  OnValidate(this, FCol, FRow, Key, Value);
}

void TValueListEditor::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomGrid::KeyDown(Key, Shift);
  // Enter validates and confirms after the grid's own handling, whether or not the text was
  // modified.
  if (Key == VK_RETURN && !FDestroying) {
    DoOnValidate();
    EditConfirmed();
  }
}

// ------------------------------------------------------------------ editing

std::string TValueListEditor::GetEditText(int ACol, int ARow) {
  const int I = StringIndex(ARow);
  return ACol == 1 && I >= 0 ? FStrings->ValueFromIndex(I) : std::string();
}

// The row is rebuilt from its key so that only the value changes. FWritingEditText stops
// StringsChanged from resyncing the grid under the editor, and it is decremented on throw as well.
// Put alone adds 1 to the count, which leads only to InvalidateRow.
void TValueListEditor::SetEditText(int ACol, int ARow, const std::string& Value) {
  const int I = StringIndex(ARow);
  if (ACol != 1 || I < 0) return;
  const unsigned Before = FStringsChanges;
  ++FWritingEditText;
  try {
    FStrings->Put(I, FStrings->Keys(I) + FStrings->NameValueSeparator() + Value);
  } catch (...) {
    --FWritingEditText;
    throw;
  }
  --FWritingEditText;
  // A handler of the strings' OnChange may have changed more than this row: catch up with it.
  if (FStringsChanges - Before > 1) {
    StringsChanged();
    return;
  }
  InvalidateRow(ARow);
}

// Editing shows only on a real data row. A read-only esEllipsis row still shows the editor so its
// button can be used, while CanEditModify blocks typing.
bool TValueListEditor::CanEditShow() {
  if (!TCustomGrid::CanEditShow() || StringIndex(FRow) < 0) return false;
  const TItemProp* P = PropOfRow(FRow);
  return !P || !P->ReadOnly() || P->EditStyle() == esEllipsis;
}

bool TValueListEditor::CanEditModify() {
  const TItemProp* P = PropOfRow(FRow);
  return !P || !P->ReadOnly();
}

TEditStyle TValueListEditor::GetEditStyle(int, int ARow) {
  const TItemProp* P = PropOfRow(ARow);
  return P ? P->EditStyle() : esSimple;
}

void TValueListEditor::GetPickList(int, int ARow, TStrings* Items) {
  const TItemProp* P = PropOfRow(ARow);
  if (!P) {
    Items->Clear();
    return;
  }
  // The list is reassigned only when its contents differ.
  if (!Items->Equals(*P->PickList())) Items->Assign(P->PickList());
}

void TValueListEditor::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TValueListEditor::EditListPicked() {
  DoOnValidate();
  EditConfirmed();
}

// Applies only to the auto-resize, two-column layout, and FAdjustingCols guards against re-entry.
// Unless doKeyColFixed is set, the key column scales with the area: key 100 at width 300 becomes
// 150 at width 450. The value column then takes 450-150-2*GridLineWidth.
void TValueListEditor::ColWidthsChanged() {
  if (!FAdjustingCols && FDisplayOptions.Contains(doAutoColResize) && FColCount == 2) {
    FAdjustingCols = true;
    const int W = CellArea().Width();
    if (W > 0) {
      if (!FDisplayOptions.Contains(doKeyColFixed) && FLastAreaWidth > 0 && W != FLastAreaWidth)
        FColWidths[0] = int(std::int64_t(FColWidths[0]) * W / FLastAreaWidth);
      FColWidths[1] = std::max(0, W - FColWidths[0] - 2 * FGridLineWidth);
      FLastAreaWidth = W;
      Invalidate();
    }
    FAdjustingCols = false;
  }
  TCustomGrid::ColWidthsChanged();
}

}  // namespace vel::platform
