/*
 * An editable grid control and the in-place editor it lays over the current cell. TCustomGrid
 * keeps the column widths, the fixed rows and columns, the current cell and the top visible row,
 * paints the visible rows through DrawCell, and handles keys, the mouse, dragging of column lines
 * and a vertical scroll bar child. The editor, a TInplaceEdit created on first need, takes its
 * text, style and pick list from the grid's GetEditText, GetEditStyle and GetPickList hooks, and
 * each change the user makes goes back through EditorChanged to SetEditText. UpdateEditor shows,
 * places and hides the editor following FEditorWanted and CanEditShow, and FSettingEditor counts
 * the grid's own changes so the notifications they raise are ignored. The focus moving between the
 * grid and its editor counts as staying in the grid; only leaving both runs DoExit and LeaveGrid.
 */
#include "velstudio/platform/controls/grids.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/forms.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TInplaceEdit, "Grids");
VEL_IMPLEMENT_CLASS(TCustomGrid, "Grids");

namespace {

// The editor's button is this wide at most, and never wider than half the editor.
constexpr int EditButtonWidth = 17;
constexpr int SizingZone = 3;  // pixels either side of a column line that start sizing
// The function key codes follow VK_F1 in order; F2 opens the editor and F4 counts as a request to
// open the list.
constexpr UINT VK_F2 = VK_F1 + 1;
constexpr UINT VK_F4 = VK_F1 + 3;

// When the rectangles do not meet, the result has Right <= Left or Bottom <= Top, which IsEmpty
// reports; e.g. (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
TRect Intersect(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}

// Also true of a default TRect{}, which CellRect and EditButtonRect return for "no rectangle".
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

bool Overlaps(const TRect& A, const TRect& B) { return !IsEmpty(Intersect(A, B)); }

// Every index the setters and ColWidths reject ends here, with the index in the message.
[[noreturn]] void GridIndexError(int Index) {
  throw EInvalidGridOperation(Format("Grid index out of range (%d)", {std::int64_t(Index)}));
}

}  // namespace

// ================================================================ TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Not a tab stop of its own: Tab in the editor moves on from the grid (see KeyDown).
  FTabStop = false;
  FColor = clWindow;
  // A pick from the drop-down list reaches the grid through ListSelected.
  OnSelect = TNotifyEvent::Bind<&TInplaceEdit::ListSelected>(this);
}

// Empty for esSimple. E.g. a 100 by 20 editor gets the button (83,0,100,20); a 20-wide one gets a
// 10-wide button (10,0,20,20).
TRect TInplaceEdit::EditButtonRect() const {
  if (FEditStyle == esSimple) return TRect{};
  const int W = std::min(EditButtonWidth, FWidth / 2);
  return Rect(FWidth - W, 0, FWidth, FHeight);
}

// Two pixels of margin each side, ending before the button; a 100-wide editor with a button gets
// (2,0,81,20).
TRect TInplaceEdit::EditRect() const {
  const TRect B = EditButtonRect();
  return Rect(2, 0, (IsEmpty(B) ? FWidth : B.Left) - 2, FHeight);
}

void TInplaceEdit::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  C->FillRect(ClientRect());
  PaintText();
  const TRect B = EditButtonRect();
  if (IsEmpty(B)) return;
  // The button looks pressed while the pick list is open, or while a press on it is held with the
  // mouse still over it.
  const bool Down = (FEditStyle == esPickList && DroppedDown()) || (FButtonPressed && FButtonOver);
  C->Brush()->SetColor(Down ? clBtnShadow : clBtnFace);
  C->FillRect(B);
  detail::DrawFrame(C, B, clBtnShadow);
  const TColor Glyph = FEnabled ? clBtnText : clGrayText;
  const int CX = (B.Left + B.Right) / 2, CY = (B.Top + B.Bottom) / 2;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Glyph);
  C->Brush()->SetColor(Glyph);
  // A downward triangle for the pick list; otherwise three 2-pixel squares 4 pixels apart, centred
  // on the button, for the ellipsis.
  if (FEditStyle == esPickList) {
    C->Polygon({Point(CX - 4, CY - 2), Point(CX + 4, CY - 2), Point(CX, CY + 2)});
  } else {
    for (int D = -4; D <= 4; D += 4) C->FillRect(Rect(CX + D - 1, CY + 1, CX + D + 1, CY + 3));
  }
}

void TInplaceEdit::Change() {
  // The grid takes the text first, so whoever hears OnChange reads it in the cells.
  if (FGrid) FGrid->EditorChanged();
  TCustomComboBox::Change();
}

void TInplaceEdit::ListSelected(TObject*) {
  // A pick from the list: the combo box fires OnSelect before OnChange.
  if (FGrid) FGrid->EditorChanged();
}

void TInplaceEdit::Click() {
  // The grid hears of the list pick before the combo box's own click handling runs.
  if (FGrid) FGrid->EditListPicked();
  TCustomComboBox::Click();
}

// When no grid is attached, the grid is being destroyed or the list is open, keys act as in a
// plain combo box; otherwise some keys are taken over for the grid.
void TInplaceEdit::KeyDown(WORD& Key, TShiftState Shift) {
  if (!FGrid || FGrid->FDestroying || DroppedDown()) {
    TCustomComboBox::KeyDown(Key, Shift);
    return;
  }
  const bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
  // Ctrl+Enter in an esEllipsis cell clicks the button, unless this editor's OnKeyDown cleared the
  // key.
  if (Key == VK_RETURN && Ctrl && FEditStyle == esEllipsis) {
    // Runs only this editor's OnKeyDown, without the combo box's own key handling.
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    Key = 0;
    FGrid->EditButtonClick();
    return;
  }
  if (Key == VK_TAB && !Ctrl && !Alt) {
    // Tab moves on from the grid (this editor is not a stop of its own).
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    Key = 0;
    // Shift+Tab goes backward; with no parent form the Tab is still swallowed.
    if (TCustomForm* F = FGrid->GetParentForm()) F->SelectNext(FGrid, !Shift.Contains(ssShift));
    return;
  }
  // Up and Down with Alt stay here (they open the list); plain Home, End, Left and Right stay with
  // the text for moving the caret.
  const bool GridKey = ((Key == VK_UP || Key == VK_DOWN) && !Alt) || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_RETURN || Key == VK_ESCAPE || ((Key == VK_HOME || Key == VK_END) && Ctrl);
  if (!GridKey) {
    TCustomComboBox::KeyDown(Key, Shift);
    return;
  }
  TWinControl::KeyDown(Key, Shift);  // this editor's OnKeyDown
  // A key cleared by OnKeyDown does not reach the grid.
  if (Key != 0) FGrid->EditorKeyDown(Key, Shift);
}

void TInplaceEdit::EditKey(WORD& Key, TShiftState Shift) {
  const bool Opens = Key == VK_F4 || ((Key == VK_DOWN || Key == VK_UP) && Shift.Contains(ssAlt));
  // Keys that would open the drop-down are dropped unless the cell uses a pick list, so esSimple
  // and esEllipsis editors never open their list.
  if (Opens && FEditStyle != esPickList) {
    Key = 0;
    return;
  }
  TCustomComboBox::EditKey(Key, Shift);
}

bool TInplaceEdit::DialogKey(WORD& Key, TShiftState Shift) {
  // Enter was the grid's (it confirms the edit); it does not press a default button.
  if (Key == VK_RETURN) return true;
  return TCustomComboBox::DialogKey(Key, Shift);
}

// A click outside the button edits text or completes a double click begun on the grid; a click on
// the button toggles the pick list or starts a button press that WMLButtonUp finishes.
void TInplaceEdit::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  if (FGrid && !PtInRect(EditButtonRect(), P)) {
    // The first click of a double click may have gone to the grid and brought
    // this editor under the mouse: the second click completes the double click.
    const TPoint S = ClientToScreen(P);
    // Within the system double-click time and 2 screen pixels of the grid's last click; e.g. a
    // grid click at (300,200) and this one at (301,199) soon after count as a pair.
    if (DWORD(GetTickCount() - FGrid->FLastClickTime) <= GetDoubleClickTime() &&
        std::abs(S.X - FGrid->FLastClickPos.X) <= 2 && std::abs(S.Y - FGrid->FLastClickPos.Y) <= 2) {
      // Moves the recorded point far away so a third click does not pair with the same first
      // click.
      FGrid->FLastClickPos = Point(-100, -100);
      WMLButtonDblClk(Message);
      return;
    }
  }
  if (!PtInRect(EditButtonRect(), P)) {
    TTextControl::WMLButtonDown(Message);
    return;
  }
  // The focus moves into the editor before the button acts.
  if (!Focused()) {
    FMouseFocusing = true;
    SetFocus();
    FMouseFocusing = false;
  }
  if (FEditStyle == esPickList) {
    TCustomControl::WMLButtonDown(Message);
    // The list takes the capture over; this control sees no button-up for this press.
    FControlState.Exclude(csLButtonDown);
    FControlState.Exclude(csClicked);
    // Each press on the pick-list button flips the list between open and closed.
    SetDroppedDown(!DroppedDown());
    return;
  }
  // The ellipsis button shows pressed and follows the mouse until the release.
  FButtonPressed = FButtonOver = true;
  Invalidate();
  TCustomControl::WMLButtonDown(Message);
}

void TInplaceEdit::WMLButtonUp(TMessage& Message) {
  // Without a held button press the release is ordinary text-control handling.
  if (!FButtonPressed) {
    TCustomComboBox::WMLButtonUp(Message);
    return;
  }
  // The flags are cleared and the button repainted raised before the click, so the grid's handler
  // sees a finished press; releasing off the button clicks nothing.
  const bool Over = FButtonOver;
  FButtonPressed = FButtonOver = false;
  Invalidate();
  TCustomControl::WMLButtonUp(Message);
  if (Over && FGrid) FGrid->EditButtonClick();
}

void TInplaceEdit::WMLButtonDblClk(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  // A double click on the button counts as one more press.
  if (PtInRect(EditButtonRect(), P)) {
    WMLButtonDown(Message);
    return;
  }
  TTextControl::WMLButtonDblClk(Message);
  // The grid hears of the double click too, through its window procedure.
  if (FGrid && FGrid->HandleAllocated()) {
    // Editor client coordinates go through the screen into grid client coordinates.
    const TPoint G = FGrid->ScreenToClient(ClientToScreen(P));
    SendMessage(FGrid->Handle(), WM_LBUTTONDBLCLK, Message.WParam, PointToLParam(G));
  }
}

void TInplaceEdit::WMMouseMove(TMessage& Message) {
  // Only while the button is held does moving track whether the pointer is over it, repainting on
  // each change.
  if (!FButtonPressed) {
    TCustomComboBox::WMMouseMove(Message);
    return;
  }
  const bool Over = PtInRect(EditButtonRect(), LParamToPoint(Message.LParam));
  if (Over != FButtonOver) {
    FButtonOver = Over;
    Invalidate();
  }
  TCustomControl::WMMouseMove(Message);
}

void TInplaceEdit::WMSetFocus(TMessage& Message) {
  // For WM_SETFOCUS, WParam is the window that lost the focus.
  const HWND From = reinterpret_cast<HWND>(Message.WParam);
  TCustomComboBox::WMSetFocus(Message);
  if (!FGrid || FGrid->FDestroying) return;
  // The row is repainted because Paint counts the editor's focus as the grid's when drawing
  // gdFocused.
  FGrid->InvalidateRow(FGrid->FRow);
  // Coming from outside the grid: the grid is entered.
  if (From != FGrid->FHandle) FGrid->DoEnter();
}

void TInplaceEdit::WMKillFocus(TMessage& Message) {
  // A held button press ends with the focus, without a click.
  FButtonPressed = FButtonOver = false;
  TCustomComboBox::WMKillFocus(Message);
  // WParam is the window taking the focus; the grid decides whether the focus left it.
  if (FGrid) FGrid->EditorFocusLost(reinterpret_cast<HWND>(Message.WParam));
}

// ================================================================= TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner), FColWidths(size_t(FColCount), 64) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FTabStop = true;
  FColor = clWindow;
  // Owned by no component: the destructor deletes it.
  FVertBar = new TScrollBar(nullptr);
  FVertBar->SetKind(sbVertical);
  FVertBar->SetVisible(false);
  FVertBar->OnScroll = TScrollEvent::Bind<&TCustomGrid::ScrollBarScroll>(this);
  FVertBar->SetParent(this);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() {
  // From here UpdateEditor, InvalidateRow, EditorChanged and the focus handlers return early while
  // the children are deleted.
  FDestroying = true;
  // The children go while this grid is still whole: they call back into it.
  delete FEditor;
  FEditor = nullptr;
  delete FVertBar;
  FVertBar = nullptr;
}

// ------------------------------------------------------------------ geometry

void TCustomGrid::SetColCount(int Value) {
  // At least one column, and at least one of them not fixed. E.g. 5 columns with 4 fixed set to 3
  // leaves 2 fixed and FCol clamped into 2..2; new columns take FDefaultColWidth.
  Value = std::max(Value, 1);
  if (Value == FColCount) return;
  FColCount = Value;
  FColWidths.resize(size_t(Value), FDefaultColWidth);
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetRowCount(int Value) {
  // As SetColCount, and FTopRow is kept so the last page stays full: 100 rows, 1 fixed, 10 visible
  // allows top rows 1..90.
  Value = std::max(Value, 1);
  if (Value == FRowCount) return;
  FRowCount = Value;
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  // A row that went away is left without RowLeaving: there is nothing left to leave.
  FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, FRowCount - VisibleRowCount()));
  UpdateScrollBar();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
  // Throws unless at least one column stays non-fixed; the current column moves out of the fixed
  // part.
  if (Value < 0 || Value >= FColCount) GridIndexError(Value);
  if (Value == FFixedCols) return;
  FFixedCols = Value;
  FCol = std::max(FCol, FFixedCols);
  Invalidate();
  UpdateEditor();
}

void TCustomGrid::SetFixedRows(int Value) {
  // As SetFixedCols, for rows; the top row and scroll bar follow the new fixed part.
  if (Value < 0 || Value >= FRowCount) GridIndexError(Value);
  if (Value == FFixedRows) return;
  FFixedRows = Value;
  FRow = std::max(FRow, FFixedRows);
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, FRowCount - VisibleRowCount()));
  UpdateScrollBar();
  Invalidate();
  UpdateEditor();
}

// The client area less the scroll bar on the right while it shows.
TRect TCustomGrid::CellArea() const {
  const int Bar = FVertBar && FVertBar->Visible() ? ScrollBarSize : 0;
  return Rect(0, 0, std::max(0, FWidth - Bar), FHeight);
}

// Whole non-fixed rows that fit, at least one; e.g. height 120, one fixed row and a pitch of 25
// give (120-25)/25 = 3.
int TCustomGrid::VisibleRowCount() const {
  return std::max(1, (CellArea().Height() - FFixedRows * RowPitch()) / RowPitch());
}

// Each earlier column adds its width and one grid line; widths 64 and 64 with a 1-pixel line put
// column 2 at 130.
int TCustomGrid::ColLeft(int ACol) const {
  int X = 0;
  for (int C = 0; C < ACol && C < FColCount; ++C) X += FColWidths[size_t(C)] + FGridLineWidth;
  return X;
}

// Empty for indexes out of range, a row scrolled above FTopRow, or a cell starting past the cell
// area. Fixed rows keep their place at the top; e.g. 1 fixed row, pitch 25, top row 5: row 7
// starts at (1+7-5)*25 = 75. The height leaves out the grid line.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return TRect{};
  int Top;
  if (ARow < FFixedRows)
    Top = ARow * RowPitch();
  else if (ARow >= FTopRow)
    Top = (FFixedRows + ARow - FTopRow) * RowPitch();
  else
    return TRect{};
  const TRect Area = CellArea();
  const int Left = ColLeft(ACol);
  if (Top >= Area.Bottom || Left >= Area.Right) return TRect{};
  return Rect(Left, Top, Left + FColWidths[size_t(ACol)], Top + FDefaultRowHeight);
}

// The inverse of CellRect, each column owning its grid line; with 1 fixed row, pitch 25 and top
// row 5, Y = 80 falls in row 5+(80-25)/25 = 7. (-1,-1) outside the cells or below the last row.
TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  const TRect Area = CellArea();
  if (X < 0 || Y < 0 || X >= Area.Right || Y >= Area.Bottom) return TGridCoord{-1, -1};
  const int Pitch = RowPitch();
  const int FixedH = FFixedRows * Pitch;
  const int Row = Y < FixedH ? Y / Pitch : FTopRow + (Y - FixedH) / Pitch;
  if (Row >= FRowCount) return TGridCoord{-1, -1};
  int Left = 0;
  for (int C = 0; C < FColCount; ++C) {
    const int Right = Left + FColWidths[size_t(C)] + FGridLineWidth;
    if (X < Right) return TGridCoord{C, Row};
    Left = Right;
  }
  return TGridCoord{-1, -1};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord C = MouseCoord(X, Y);
  ACol = C.X;
  ARow = C.Y;
}

int TCustomGrid::ColWidths(int Index) const {
  if (Index < 0 || Index >= FColCount) GridIndexError(Index);
  return FColWidths[size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= FColCount) GridIndexError(Index);
  // A negative width becomes 0.
  Value = std::max(Value, 0);
  if (FColWidths[size_t(Index)] == Value) return;
  FColWidths[size_t(Index)] = Value;
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  Value = std::max(Value, 0);
  FDefaultColWidth = Value;
  // Resets every column, not only new ones.
  std::fill(FColWidths.begin(), FColWidths.end(), Value);
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  Value = std::max(Value, 1);
  if (Value == FDefaultRowHeight) return;
  FDefaultRowHeight = Value;
  LayoutChildren();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  ColWidthsChanged();
  LayoutChildren();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Turning goEditing off closes the editor.
  if (!FOptions.Contains(goEditing)) SetEditorMode(false);
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

// The base handling only lays the children out again.
void TCustomGrid::ColWidthsChanged() { LayoutChildren(); }

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// -------------------------------------------------------------- current cell

void TCustomGrid::SetCol(int Value) {
  // Fixed and out-of-range columns throw; OnSelectCell can still refuse the move.
  if (Value < FFixedCols || Value >= FColCount) GridIndexError(Value);
  MoveCurrent(Value, FRow);
}

void TCustomGrid::SetRow(int Value) {
  if (Value < FFixedRows || Value >= FRowCount) GridIndexError(Value);
  MoveCurrent(FCol, Value);
}

void TCustomGrid::SetTopRow(int Value) {
  // Clamps rather than throws; the scroll bar, the editor and OnTopLeftChanged follow only a real
  // change.
  Value = std::clamp(Value, FFixedRows, std::max(FFixedRows, FRowCount - VisibleRowCount()));
  if (Value == FTopRow) return;
  FTopRow = Value;
  if (FVertBar && FVertBar->Visible()) FVertBar->SetPosition(FTopRow);
  Invalidate();
  UpdateEditor();
  TopLeftChanged();
}

// Fixed rows are always in view. E.g. top row 5, 10 visible rows, row 20: the top becomes 11 so
// row 20 is the last shown.
void TCustomGrid::ScrollRowIntoView(int ARow) {
  if (ARow < FFixedRows) return;
  if (ARow < FTopRow)
    SetTopRow(ARow);
  else if (ARow >= FTopRow + VisibleRowCount())
    SetTopRow(ARow - VisibleRowCount() + 1);
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool CanSelect = true;
  // The handler clears CanSelect to refuse the cell.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, CanSelect);
  return CanSelect;
}

void TCustomGrid::CellClicked(int ACol, int ARow) { MoveCurrent(ACol, ARow); }

// The target is clamped again after RowLeaving and after SelectCell, since their handlers may
// change the counts; RowLeaving runs even when SelectCell then refuses. False only when refused.
bool TCustomGrid::MoveCurrent(int ACol, int ARow) {
  auto Clamp = [this](int& C, int& R) {
    C = std::clamp(C, FFixedCols, FColCount - 1);
    R = std::clamp(R, FFixedRows, FRowCount - 1);
  };
  Clamp(ACol, ARow);
  if (ARow != FRow) {
    RowLeaving();  // may rebuild the rows
    Clamp(ACol, ARow);
  }
  // The same cell: only scrolls it into view and brings the editor up to date.
  if (ACol == FCol && ARow == FRow) {
    ScrollRowIntoView(FRow);
    UpdateEditor();
    return true;
  }
  if (!SelectCell(ACol, ARow)) return false;
  Clamp(ACol, ARow);
  InvalidateRow(FRow);
  FCol = ACol;
  FRow = ARow;
  InvalidateRow(FRow);
  ScrollRowIntoView(FRow);
  UpdateEditor();
  return true;
}

void TCustomGrid::InvalidateRow(int ARow) {
  if (!FHandle || FDestroying) return;
  // Column 0 gives the row's top and bottom; the repaint spans the cell area and includes the grid
  // line below. Rows scrolled out repaint nothing.
  const TRect R = CellRect(0, ARow);
  if (IsEmpty(R)) return;
  const TRect Area = CellArea();
  const TRect Line = Rect(0, R.Top, Area.Right, R.Bottom + FGridLineWidth);
  InvalidateRect(FHandle, &Line, false);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  if (!FHandle || FDestroying) return;
  const TRect R = CellRect(ACol, ARow);
  if (IsEmpty(R)) return;
  InvalidateRect(FHandle, &R, false);
}

// ------------------------------------------------------------- the editor

std::string TCustomGrid::GetEditText(int, int) { return std::string(); }

// The base hooks: no text, edits dropped, text modifiable, simple style, empty pick list.
void TCustomGrid::SetEditText(int, int, const std::string&) {}

bool TCustomGrid::CanEditModify() { return true; }

TEditStyle TCustomGrid::GetEditStyle(int, int) { return esSimple; }

void TCustomGrid::GetPickList(int, int, TStrings* Items) {
  if (Items) Items->Clear();
}

// Only with goEditing, a window, and a non-fixed current cell at least partly inside the cell
// area.
bool TCustomGrid::CanEditShow() {
  if (!FOptions.Contains(goEditing) || !FHandle || FDestroying) return false;
  if (FRow < FFixedRows || FCol < FFixedCols) return false;
  const TRect R = CellRect(FCol, FRow);
  return !IsEmpty(Intersect(R, CellArea()));
}

// A visible editor, not merely a wanted one.
bool TCustomGrid::EditorMode() const { return FEditor && FEditor->Visible(); }

void TCustomGrid::SetEditorMode(bool Value) {
  // The request is kept; UpdateEditor decides whether the editor can show, so it opens again on
  // reaching a cell where it can.
  FEditorWanted = Value;
  UpdateEditor();
}

void TCustomGrid::ShowEditor() { SetEditorMode(true); }

void TCustomGrid::HideEditor() { SetEditorMode(false); }

void TCustomGrid::UpdateEditor() {
  if (FDestroying) return;
  if (!FEditorWanted || !CanEditShow()) {
    // The list closes and the focus returns to the grid if the editor had it; FSettingEditor keeps
    // the focus handlers from treating that as leaving the grid.
    if (FEditor && FEditor->Visible()) {
      const bool HadFocus = FEditor->Focused();
      ++FSettingEditor;
      FEditor->SetDroppedDown(false);
      FEditor->SetVisible(false);
      if (HadFocus) SetFocus();
      --FSettingEditor;
    }
    return;
  }
  // Text set below counts as the grid's own, so EditorChanged ignores it.
  ++FSettingEditor;
  try {
    // Created on first need, owned by no component; the destructor deletes it.
    if (!FEditor) {
      FEditor = new TInplaceEdit(nullptr);
      FEditor->FGrid = this;
      FEditor->SetVisible(false);
      FEditor->SetParent(this);
    }
    const std::string Text = GetEditText(FCol, FRow);
    const TEditStyle Style = GetEditStyle(FCol, FRow);
    const bool ReadOnly = !CanEditModify();
    const bool SameCell = FEditor->Visible() && FEditCol == FCol && FEditRow == FRow;
    const bool NewText = Text != FEditor->Text();
    // The editor is reset only when something differs, so revisiting the same cell with the same
    // text keeps the user's selection.
    if (!SameCell || NewText || Style != FEditor->FEditStyle || ReadOnly != FEditor->ReadOnly()) {
      FEditor->SetDroppedDown(false);
      FEditor->FEditStyle = Style;
      FEditor->SetReadOnly(ReadOnly);
      if (NewText) FEditor->SetText(Text);
      // FEditOriginal is what Escape restores; a change of style or read-only alone keeps it.
      if (!SameCell || NewText) {
        FEditOriginal = Text;
        FEditModified = false;
      }
      FEditCol = FCol;
      FEditRow = FRow;
      FEditor->SelectAll();
      FEditor->Invalidate();
    }
    // The pick list may change without the text.
    if (Style == esPickList && !ReadOnly)
      GetPickList(FCol, FRow, FEditor->Items());
    else
      FEditor->Items()->Clear();
    // The editor covers the visible part of the cell.
    const TRect R = Intersect(CellRect(FCol, FRow), CellArea());
    FEditor->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    FEditor->SetVisible(true);
    // The focus follows into the editor only when the grid had it.
    if (Focused()) FEditor->SetFocus();
  } catch (...) {
    // The counter is restored also when a hook throws.
    --FSettingEditor;
    throw;
  }
  --FSettingEditor;
}

// The confirmed text becomes the new value Escape goes back to.
void TCustomGrid::EditConfirmed() {
  FEditModified = false;
  if (EditorMode()) {
    FEditOriginal = FEditor->Text();
    FEditor->SelectAll();
  }
}

bool TCustomGrid::RestoreEdit() {
  // False when no editor shows or nothing changed, so KeyDown leaves Escape uncleared.
  if (!EditorMode()) return false;
  FEditModified = false;
  if (FEditor->Text() == FEditOriginal) return false;
  const std::string Original = FEditOriginal;
  ++FSettingEditor;
  FEditor->SetDroppedDown(false);
  FEditor->SetText(Original);
  FEditor->SelectAll();
  --FSettingEditor;
  // The cell gets the original back too, since every keystroke was already written to it.
  SetEditText(FCol, FRow, Original);
  return true;
}

void TCustomGrid::EditorChanged() {
  if (FSettingEditor || FDestroying || !FEditor) return;
  FEditModified = true;
  // Written to the cell the editor was opened on, at each change as typed.
  SetEditText(FEditCol, FEditRow, FEditor->Text());
}

void TCustomGrid::EditorKeyDown(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }

void TCustomGrid::EditorFocusLost(HWND NewFocus) {
  // The focus moving from the editor to the grid stays inside the grid.
  if (FDestroying || FSettingEditor || NewFocus == FHandle) return;
  DoExit();
  LeaveGrid();
}

void TCustomGrid::LeaveGrid() {
  // The editor goes whatever GridExit does.
  try {
    GridExit();
  } catch (...) {
    FEditorWanted = false;
    UpdateEditor();
    InvalidateRow(FRow);
    throw;
  }
  FEditorWanted = false;
  UpdateEditor();
  InvalidateRow(FRow);
}

// ------------------------------------------------------------ the scroll bar

void TCustomGrid::UpdateScrollBar() {
  if (!FVertBar || FDestroying) return;
  const int Page = VisibleRowCount();
  // Shown only when the non-fixed rows exceed a page; 50 rows, 1 fixed, 10 visible give the range
  // 1..49 and a page of 10.
  const bool Need = FHeight > 0 && FRowCount - FFixedRows > Page;
  if (Need) {
    FVertBar->SetPageSize(0);
    FVertBar->SetParams(FTopRow, FFixedRows, FRowCount - 1);
    FVertBar->SetPageSize(Page);
    FVertBar->SetLargeChange(Page);
  }
  // Showing or hiding the bar changes CellArea's width, so the children are laid out again.
  if (Need != FVertBar->Visible()) {
    FVertBar->SetVisible(Need);
    LayoutChildren();
    ColWidthsChanged();
    Invalidate();
  }
}

void TCustomGrid::ScrollBarScroll(TObject*, TScrollCode Code, int& Pos) {
  // Thumb dragging scrolls only with goThumbTracking; Pos gets the clamped top row back for the
  // bar.
  if (Code == scEndScroll || (Code == scTrack && !FOptions.Contains(goThumbTracking))) return;
  SetTopRow(Pos);
  Pos = FTopRow;
}

void TCustomGrid::LayoutChildren() {
  if (FDestroying) return;
  // Placed at the right edge whether shown or not; the top row is clamped again and the editor
  // follows.
  if (FVertBar) FVertBar->SetBounds(FWidth - ScrollBarSize, 0, ScrollBarSize, FHeight);
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, FRowCount - VisibleRowCount()));
  if (FEditor && FEditor->Visible()) UpdateEditor();
}

// ------------------------------------------------------------------ painting

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  (void)ACol;
  (void)ARow;
  // The base draws only the background: fixed colour, highlight for the current cell, else the
  // grid colour.
  TCanvas* C = Canvas();
  C->Brush()->SetColor(AState.Contains(gdFixed) ? FFixedColor : AState.Contains(gdSelected) ? clHighlight : FColor);
  C->FillRect(ARect);
}

void TCustomGrid::Paint() {
  TCanvas* C = Canvas();
  const TRect Clip = C->ClipRect();
  const TRect Area = CellArea();
  C->Font()->Assign(FFont);
  const int Pitch = RowPitch();
  const int H = FDefaultRowHeight;
  const int L = FGridLineWidth;
  // The focus in the editor counts as the grid's for gdFocused.
  const bool HasFocus = Focused() || (FEditor && FEditor->Focused());
  const TColor LineColor = clBtnShadow;

  auto PaintRow = [&](int Row, int Y) {
    const bool FixedRow = Row < FFixedRows;
    int X = 0;
    for (int Col = 0; Col < FColCount && X < Area.Right; ++Col) {
      const int W = FColWidths[size_t(Col)];
      const bool Fixed = FixedRow || Col < FFixedCols;
      const TRect Cell = Rect(X, Y, X + W, Y + H);
      if (Overlaps(Cell, Clip)) {
        TGridDrawState State;
        if (Fixed) State.Include(gdFixed);
        if (!Fixed && Row == FRow && Col == FCol) {
          State.Include(gdSelected);
          if (HasFocus) State.Include(gdFocused);
        }
        DrawCell(Col, Row, Cell, State);
      }
      // With the line option off, the line space is filled with the cell background so earlier
      // lines do not remain.
      if (L > 0) {
        const bool Line = FOptions.Contains(Fixed ? goFixedVertLine : goVertLine);
        C->Brush()->SetColor(Line ? LineColor : Fixed ? FFixedColor : FColor);
        C->FillRect(Rect(X + W, Y, X + W + L, Y + Pitch));
        const bool HLine = FOptions.Contains(Fixed ? goFixedHorzLine : goHorzLine);
        C->Brush()->SetColor(HLine ? LineColor : Fixed ? FFixedColor : FColor);
        C->FillRect(Rect(X, Y + H, X + W, Y + Pitch));
      }
      X += W + L;
    }
    // The space right of the last column.
    if (X < Area.Right) {
      C->Brush()->SetColor(FColor);
      C->FillRect(Rect(X, Y, Area.Right, Y + Pitch));
    }
  };

  const int Bottom = std::min(Area.Bottom, Clip.Bottom);
  int Y = 0;
  for (int Row = 0; Row < FFixedRows && Y < Bottom; ++Row, Y += Pitch)
    if (Y + Pitch > Clip.Top) PaintRow(Row, Y);
  const int FixedH = FFixedRows * Pitch;
  // Only the rows inside the part being painted are visited.
  const int First = FTopRow + std::max(0, (Clip.Top - FixedH) / Pitch);
  Y = FixedH + (First - FTopRow) * Pitch;
  for (int Row = First; Row < FRowCount && Y < Bottom; ++Row, Y += Pitch) PaintRow(Row, Y);
  // The fill below starts no higher than the end of the last row.
  Y = std::max(Y, FixedH + (FRowCount - FTopRow) * Pitch);
  if (Y < Bottom) {
    C->Brush()->SetColor(FColor);
    C->FillRect(Rect(Clip.Left, std::max(Y, Clip.Top), std::min(Clip.Right, Area.Right), Bottom));
  }
}

// ------------------------------------------------------------------- keyboard

void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // OnKeyDown first; a key it clears is not handled here.
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
  if (Key == 0 || FDestroying) return;
  // With the focus in the editor, plain Home, End, Left and Right are left to it.
  const bool InEditor = FEditor && FEditor->Focused();
  const bool Ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
      MoveCurrent(FCol, FRow - 1);
      break;
    case VK_DOWN:
      MoveCurrent(FCol, FRow + 1);
      break;
    // Page keys move by a page and MoveCurrent clamps: from row 3 with 10 visible and 1 fixed,
    // PageUp goes to row 1.
    case VK_PRIOR:
      MoveCurrent(FCol, FRow - VisibleRowCount());
      break;
    case VK_NEXT:
      MoveCurrent(FCol, FRow + VisibleRowCount());
      break;
    case VK_HOME:
      if (InEditor && !Ctrl) return;
      MoveCurrent(FCol, FFixedRows);
      break;
    case VK_END:
      if (InEditor && !Ctrl) return;
      MoveCurrent(FCol, FRowCount - 1);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (InEditor) return;
      MoveCurrent(FCol + (Key == VK_LEFT ? -1 : 1), FRow);
      break;
    case VK_ESCAPE:
      // Escape is kept only when it undid an edit; otherwise it stays for others.
      if (!RestoreEdit()) return;
      break;
    case VK_F2:
      if (InEditor) return;
      SetEditorMode(true);
      break;
    case VK_RETURN:
      // Enter opens the editor when it is closed; it stays for the descendants to see.
      if (!EditorMode() && FOptions.Contains(goEditing)) SetEditorMode(true);
      return;
    default:
      return;
  }
  // Every key handled here is cleared.
  Key = 0;
}

void TCustomGrid::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // Control characters and DEL never open the editor.
  if (Key == 0 || FDestroying || static_cast<unsigned char>(Key) < 0x20 || Key == 0x7F) return;
  // Typing into the grid opens the editor on the current cell and types there.
  if (!FOptions.Contains(goEditing) || (FEditor && FEditor->Focused())) return;
  SetEditorMode(true);
  // A read-only cell keeps the key with the grid.
  if (!EditorMode() || !CanEditModify()) return;
  const char Typed = Key;
  Key = 0;
  FEditor->SetFocus();
  FEditor->SelectAll();
  // The typed character is sent again to the editor, so it replaces the selected cell text.
  SendMessage(FEditor->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Typed)), 0);
}

bool TCustomGrid::DialogKey(WORD& Key, TShiftState Shift) {
  // Enter is kept from the form's default button while editing is allowed.
  if (Key == VK_RETURN && FOptions.Contains(goEditing)) return true;
  return TCustomControl::DialogKey(Key, Shift);
}

// ---------------------------------------------------------------------- mouse

int TCustomGrid::SizingColAt(TPoint P) const {
  // The column whose right line is nearest the point, within SizingZone, and only inside the fixed
  // rows; with widths 64, a 1-pixel line and X = 66, column 0 is 2 away. -1 when none; no fixed
  // rows means nothing can be sized.
  const TRect Area = CellArea();
  if (P.Y < 0 || P.Y >= std::min(Area.Bottom, FFixedRows * RowPitch()) || P.X < 0 || P.X >= Area.Right) return -1;
  int Best = -1, BestDist = SizingZone + 1;
  int X = 0;
  for (int C = 0; C < FColCount; ++C) {
    X += FColWidths[size_t(C)];
    // A line at the right edge of the cells cannot be dragged usefully.
    if (X >= Area.Right - SizingZone) break;
    const int D = std::abs(P.X - X);
    if (D < BestDist) {
      Best = C;
      BestDist = D;
    }
    X += FGridLineWidth;
  }
  return Best;
}

void TCustomGrid::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  // Kept in screen coordinates for the editor's double-click test.
  FLastClickTime = GetTickCount();
  FLastClickPos = ClientToScreen(P);
  if (!Focused() && !(FEditor && FEditor->Focused()) && CanFocus()) SetFocus();
  if (FOptions.Contains(goColSizing)) {
    const int C = SizingColAt(P);
    if (C >= 0) {
      FSizingCol = C;
      // The grab point's distance from the line, so the width does not jump: line at 64, pressed
      // at 66 gives 2, and moving to 100 makes the width 98.
      FSizingOffset = P.X - (ColLeft(C) + FColWidths[size_t(C)]);
      TCustomControl::WMLButtonDown(Message);
      return;
    }
  }
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  // Clicks on fixed cells do not move the current cell.
  if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows) CellClicked(Cell.X, Cell.Y);
  TCustomControl::WMLButtonDown(Message);
}

void TCustomGrid::WMMouseMove(TMessage& Message) {
  // While sizing, each move sets the width from the pointer.
  if (FSizingCol >= 0 && FSizingCol < FColCount) {
    const TPoint P = LParamToPoint(Message.LParam);
    SetColWidths(FSizingCol, P.X - FSizingOffset - ColLeft(FSizingCol));
  }
  TCustomControl::WMMouseMove(Message);
}

void TCustomGrid::WMLButtonUp(TMessage& Message) {
  FSizingCol = -1;
  TCustomControl::WMLButtonUp(Message);
}

void TCustomGrid::WMCancelMode(TMessage& Message) {
  FSizingCol = -1;
  TCustomControl::WMCancelMode(Message);
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
  if (FOptions.Contains(goColSizing) && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    TPoint P;
    GetCursorPos(P);
    // The split cursor over a sizing line or while sizing; Result 1 reports the cursor as set.
    if (FSizingCol >= 0 || SizingColAt(ScreenToClient(P)) >= 0) {
      Screen()->SetShownCursor(crHSplit);
      ::vel::platform::SetCursor(crHSplit);
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(Message);
}

void TCustomGrid::WMMouseWheel(TMessage& Message) {
  // Each 120 units is one notch and scrolls 3 rows, a forward turn scrolling up; less than a notch
  // scrolls nothing.
  const int Notches = SHORT(HIWORD(Message.WParam)) / 120;
  SetTopRow(FTopRow - 3 * Notches);
  Message.Result = 1;
}

// ------------------------------------------------------------ size and focus

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBar();
  // Bounds set before the window existed sent no WM_SIZE: the columns are fitted to them now.
  ColWidthsChanged();
}

void TCustomGrid::WMSize(TMessage& Message) {
  // A new size can change the page, the bar and the layout.
  TCustomControl::WMSize(Message);
  UpdateScrollBar();
  LayoutChildren();
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  const HWND From = reinterpret_cast<HWND>(Message.WParam);
  if (FEditor && From == FEditor->FHandle) {
    // Back from the editor: still inside the grid.
    if (TCustomForm* F = GetParentForm()) F->FocusChanged(this);
    // Only the default handling runs, so the move counts as staying in the grid.
    DefaultHandler(Message);
    InvalidateRow(FRow);
    return;
  }
  TCustomControl::WMSetFocus(Message);
  InvalidateRow(FRow);
  if (FSettingEditor || FDestroying) return;
  // With goAlwaysShowEditor, entering the grid opens the editor.
  if (FOptions.Contains(goAlwaysShowEditor)) FEditorWanted = true;
  UpdateEditor();
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  const HWND To = reinterpret_cast<HWND>(Message.WParam);
  InvalidateRow(FRow);
  // The focus going to the grid's own editor does not leave the grid.
  if (FEditor && To == FEditor->FHandle) {
    DefaultHandler(Message);
    return;
  }
  TCustomControl::WMKillFocus(Message);
  if (FDestroying || FSettingEditor) return;
  // Leaving the grid closes the editor after GridExit.
  LeaveGrid();
}

void TCustomGrid::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // The editor is repainted with the new font.
  if (FEditor) FEditor->Invalidate();
}

}  // namespace vel::platform
