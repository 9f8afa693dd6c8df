
/*
 * A combo box that draws its own frame, text area and drop-down button, and owns a pop-up list
 * window that it creates on first use. TCustomComboBox keeps FItemIndex tied to FText. Setting the
 * index copies that item into the text. Typing, setting the text or changing the items looks the
 * text up again. Dropping down places a TComboListWindow below the box and gives it the mouse
 * capture. Its clicks and the box's keys come back through SelectFromList, which closes the list
 * before it changes the selection and fires OnSelect, OnChange and OnClick.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/utf8_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomComboBox, "StdCtrls");
VEL_IMPLEMENT_CLASS(TComboBox, "StdCtrls");

namespace {

// Width of the drop-down button at the right edge; ButtonRect and EditRect both use it, so the
// text area stops where the button starts.
constexpr int ComboButtonWidth = 17;
constexpr UINT VK_F4 = VK_F1 + 3;

}  // namespace

/// \brief The drop-down list of a combo box: a top-level window below it that
/// holds the mouse capture while shown, so a click anywhere else closes it.
class TComboListWindow : public TCustomControl {
  VEL_CLASS(TComboListWindow, TCustomControl)
  explicit TComboListWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csOpaque};
    FColor = clWindow;
  }

  // The list counts as shown exactly while its window exists; Close destroys the window instead of
  // hiding it, and the same object is reused for the next drop-down.
  bool Shown() const { return FHandle != nullptr; }
  int Hot() const { return FHot; }

  // Sizes the list to between 1 and FDropDownCount rows plus a 1-pixel border top and bottom, and
  // scrolls so a selected item beyond the first page sits on the last visible row. Example: 20
  // items, 8 rows, ItemIndex 12 gives FTop = clamp(12-8+1, 0, 12) = 5, so items 5 to 12 show;
  // ItemIndex -1 gives FTop 0.
  void Open(TCustomComboBox* Combo) {
    FCombo = Combo;
    const int Rows = std::clamp(Combo->FItems->Count(), 1, Combo->FDropDownCount);
    const int H = RowHeight();
    const TPoint P = Combo->ClientToScreen(Point(0, Combo->Height()));
    SetBounds(P.X, P.Y, Combo->Width(), Rows * H + 2);
    FHot = Combo->FItemIndex;
    FTop = std::clamp(FHot - Rows + 1, 0, std::max(0, Combo->FItems->Count() - Rows));
    FFont->Assign(Combo->Font());
    HandleNeeded();
    // With the capture held, a press outside the list also arrives at this window, where
    // WMLButtonDown closes it.
    SetMouseCapture(true);
    Invalidate();
  }

  // Does nothing when the list is not shown, so SetDroppedDown(false) and a cancel can both reach
  // it.
  void Close() {
    if (!FHandle) return;
    SetMouseCapture(false);
    DestroyHandle();
  }

  // Moves the highlight by Delta, starting at the first item when none is highlighted and clamped
  // to the items, then scrolls just enough to keep it visible. Example: 5 visible rows, FTop 0,
  // FHot 4, Delta +1 gives FHot 5 and FTop 1.
  void MoveHot(int Delta) {
    const int N = FCombo->FItems->Count();
    if (N == 0) return;
    FHot = std::clamp(FHot < 0 ? 0 : FHot + Delta, 0, N - 1);
    // Visible rows come from the height minus the two border pixels, with at least one.
    const int Rows = std::max(1, (FHeight - 2) / RowHeight());
    if (FHot < FTop) FTop = FHot;
    if (FHot >= FTop + Rows) FTop = FHot - Rows + 1;
    Invalidate();
  }

 protected:
  // A top-level pop-up with no parent window, so it can reach past the edges of the form;
  // WS_VISIBLE shows it as soon as HandleNeeded creates it.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS;
    Params.WndParent = nullptr;
  }

  // The canvas gets the list's font before measuring, because TextHeight measures with the canvas
  // font; rows are at least 13 pixels high.
  int RowHeight() {
    FCanvas->Font()->Assign(FFont);
    return std::max(13, FCanvas->TextHeight("Wg") + 1);
  }

  // Maps a client point to an item index, or -1 for a point outside the list, on the border or
  // below the last item.
  int RowAt(TPoint P) {
    if (!PtInRect(ClientRect(), P) || P.Y < 1 || P.Y >= FHeight - 1) return -1;
    const int I = FTop + (P.Y - 1) / RowHeight();
    return I < FCombo->FItems->Count() ? I : -1;
  }

  // Draws the border and background, then one row per item from FTop until a row would start below
  // the inner area; each row is clipped to the inside of the border, so a partly visible last row
  // leaves the border intact.
  void Paint() override {
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(clBtnShadow);
    C->Brush()->SetColor(clWindow);
    C->Rectangle(R);
    C->Font()->Assign(FFont);
    const int H = RowHeight();
    const TRect Inner = Rect(1, 1, R.Right - 1, R.Bottom - 1);
    for (int I = FTop; I < FCombo->FItems->Count(); ++I) {
      const TRect IR = Rect(1, 1 + (I - FTop) * H, R.Right - 1, 1 + (I - FTop + 1) * H);
      if (IR.Top >= Inner.Bottom) break;
      const TRect Clip = detail::Intersect(IR, Inner);
      if (I == FHot) {
        C->Brush()->SetColor(clHighlight);
        C->FillRect(Clip);
      }
      C->Font()->SetColor(I == FHot ? clHighlightText : FFont->Color());
      // A clear brush keeps the text from painting over the highlight fill behind it.
      C->Brush()->SetStyle(bsClear);
      C->TextRect(Clip, IR.Left + 2, IR.Top, FCombo->FItems->Get(I));
    }
  }

  // The list handles the mouse itself: the capture it holds must not be
  // released by the ordinary button handling.
  void WMMouseMove(TMessage& Message) override {
    // Hovering moves the highlight, so a later Return picks the row under the mouse.
    const int I = RowAt(LParamToPoint(Message.LParam));
    if (I >= 0 && I != FHot) {
      FHot = I;
      Invalidate();
    }
  }

  // Because the list holds the capture, a press outside its client area arrives here and closes
  // the list.
  void WMLButtonDown(TMessage& Message) override {
    if (!PtInRect(ClientRect(), LParamToPoint(Message.LParam))) {
      FCombo->SetDroppedDown(false);  // destroys this window; touch nothing after it
      return;
    }
    FPressedInside = true;
  }

  // The pick happens on button-up over any row; a release off the rows leaves the list open.
  void WMLButtonUp(TMessage& Message) override {
    const int I = RowAt(LParamToPoint(Message.LParam));
    FPressedInside = false;
    if (I >= 0) FCombo->SelectFromList(I);  // closes the list
  }

  // Double clicks and right presses act like a left press, so they too close the list when they
  // land outside it.
  void WMLButtonDblClk(TMessage& Message) override { WMLButtonDown(Message); }
  void WMRButtonDown(TMessage& Message) override { WMLButtonDown(Message); }
  // Right button-up does nothing, so the base handling that ends in the default handler does not
  // run.
  void WMRButtonUp(TMessage&) override {}

  // The list closes through the combo box, so OnCloseUp fires and the box repaints.
  void WMCancelMode(TMessage&) override { FCombo->SetDroppedDown(false); }

 private:
  // Set by Open; the list reads the items, the count and the selection straight from this box.
  TCustomComboBox* FCombo = nullptr;
  // Highlighted item index, -1 when none; Return passes it to SelectFromList.
  int FHot = -1;
  // Index of the first visible item.
  int FTop = 0;
  bool FPressedInside = false;
};

VEL_IMPLEMENT_CLASS(TComboListWindow, "StdCtrls");

// ============================================================= TCustomComboBox

void TComboBox::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  detail::PublishAppearance(P, clWindow);
  P.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  P.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  P.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  P.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  P.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  P.Property("Text", &TComboBox::Text, &TComboBox::SetText);
  // Events are published with the same member as both getter and setter.
  P.Property("OnChange", &TComboBox::OnChange, &TComboBox::OnChange);
  P.Property("OnClick", &TComboBox::OnClick, &TComboBox::OnClick);
  P.Property("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::OnCloseUp);
  P.Property("OnDblClick", &TComboBox::OnDblClick, &TComboBox::OnDblClick);
  P.Property("OnDropDown", &TComboBox::OnDropDown, &TComboBox::OnDropDown);
  P.Property("OnSelect", &TComboBox::OnSelect, &TComboBox::OnSelect);
  detail::PublishKeyEvents(P);
}

// Click is left out of the control style, so the base button-up never calls Click; SelectFromList
// calls it once a pick is made. The items' OnChange keeps FItemIndex in step with changes to the
// list.
TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TTextControl(AOwner), FItems(new TStringList()) {
  FChangeOnSetText = false;
  FControlStyle.Exclude(csClickEvents);
  FItems->OnChange = TNotifyEvent::Bind<&TCustomComboBox::ItemsChanged>(this);
  SetBounds(0, 0, 145, 21);
}

// The list window goes first. The items' handler is cleared before the list is deleted, so any
// notification the deletion raises finds no handler on this half-destroyed box.
TCustomComboBox::~TCustomComboBox() {
  delete FList;
  FItems->OnChange = nullptr;
  delete FItems;
}

bool TCustomComboBox::DroppedDown() const { return FList && FList->Shown(); }

TCustomControl* TCustomComboBox::ListWindow() const { return DroppedDown() ? FList : nullptr; }

// Opening needs this box's window to exist and be showing, because the list is placed from its
// screen position. OnDropDown runs before the list is sized, so a handler can still fill the
// items. Closing fires OnCloseUp after the window is gone. The box repaints either way, since its
// frame colour and highlight depend on DroppedDown.
void TCustomComboBox::SetDroppedDown(bool Value) {
  if (DroppedDown() == Value) return;
  if (Value) {
    if (!FHandle || !Showing()) return;
    if (OnDropDown) OnDropDown(this);
    if (!FList) FList = new TComboListWindow(nullptr);
    FList->Open(this);
  } else {
    FList->Close();
    if (OnCloseUp) OnCloseUp(this);
  }
  Invalidate();
}

// While loading, the value is stored as it is and Loaded resolves it. Otherwise an out-of-range
// index becomes -1 and clears the text. The same index is skipped only while the text still
// matches its item, so SetItemIndex(I) also restores edited text. The text goes through
// TTextControl::SetText rather than this class's SetText, whose IndexOf lookup would find the
// first of two equal items instead of Value.
void TCustomComboBox::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;  // the items may not have been read yet
    return;
  }
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex && (Value < 0 || FText == FItems->Get(Value))) return;
  FItemIndex = Value;
  TTextControl::SetText(Value >= 0 ? FItems->Get(Value) : std::string());
  // Selected in full, so typing replaces the picked item.
  if (Focused() && Editable()) SelectAll();
  Invalidate();
}

// The index follows the text by exact lookup and is -1 when no item matches; while loading, Loaded
// decides it instead.
void TCustomComboBox::SetText(const std::string& Value) {
  TTextControl::SetText(Value);
  if (!ComponentState().Contains(csLoading)) FItemIndex = FItems->IndexOf(Value);
}

void TCustomComboBox::Loaded() {
  TTextControl::Loaded();
  // A stored item index picks its item; otherwise the index follows the text.
  const int Index = FItemIndex;
  // Reset, so that SetItemIndex does not skip the stored index as unchanged.
  FItemIndex = -1;
  if (Index >= 0 && Index < FItems->Count())
    SetItemIndex(Index);
  else
    FItemIndex = FItems->IndexOf(FText);
}

// A style that is not editable can only show an item, so text that matches none is cleared.
void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (!Editable() && FItems->IndexOf(FText) < 0) TTextControl::SetText(std::string());
  Invalidate();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
}

// ReadOnly, or any style other than csDropDown and csSimple, makes the box show its text without
// editing; Paint, EditKey, WMChar and WMLButtonDown all branch on this.
bool TCustomComboBox::Editable() const { return !FReadOnly && (FStyle == csDropDown || FStyle == csSimple); }

void TCustomComboBox::ItemsChanged(TObject*) {
  // The item index follows the text, which stays as it is.
  FItemIndex = FText.empty() ? -1 : FItems->IndexOf(FText);
  // The rows changed, so an open list redraws.
  if (DroppedDown()) FList->Invalidate();
}

// Runs on user edits: the index is looked up before OnChange, so handlers see the index that
// matches the new text.
void TCustomComboBox::Change() {
  FItemIndex = FItems->IndexOf(FText);
  TTextControl::Change();
}

// Closes the list first, which fires OnCloseUp, and then ignores an index outside the items.
// OnChange follows OnSelect only when the index or the text really changed; OnClick fires on every
// pick. Example: the text was edited from "abc" (index 2) to "ab", then item 2 is picked again;
// Changed is true because the text differs.
void TCustomComboBox::SelectFromList(int Index) {
  SetDroppedDown(false);
  if (Index < 0 || Index >= FItems->Count()) return;
  const bool Changed = Index != FItemIndex || FText != FItems->Get(Index);
  SetItemIndex(Index);
  if (Editable()) SelectAll();
  if (OnSelect) OnSelect(this);
  if (Changed) TTextControl::Change();
  Click();
}

// Inside the 1-pixel frame at the right edge. Example: for a 145x21 box it is Rect(127, 1, 144,
// 20).
TRect TCustomComboBox::ButtonRect() const { return Rect(FWidth - 1 - ComboButtonWidth, 1, FWidth - 1, FHeight - 1); }

// The text area between the frame and the button; for a 145x21 box it is Rect(3, 2, 125, 19).
TRect TCustomComboBox::EditRect() const { return Rect(3, 2, FWidth - 3 - ComboButtonWidth, FHeight - 2); }

// The frame takes the highlight colour while the box is focused or dropped down. Editable styles
// let TTextControl draw the text and caret. Otherwise the text is drawn here, highlighted like a
// selection while the box is focused and the list is closed.
void TCustomComboBox::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Focused() || DroppedDown() ? clHighlight : clBtnShadow);
  C->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  C->Rectangle(R);
  if (Editable()) {
    PaintText();
  } else {
    const TRect ER = EditRect();
    const bool Hilite = Focused() && !DroppedDown();
    if (Hilite) {
      C->Brush()->SetColor(clHighlight);
      C->FillRect(Rect(ER.Left - 1, ER.Top, ER.Right, ER.Bottom));
    }
    C->Font()->Assign(FFont);
    C->Font()->SetColor(!FEnabled ? clGrayText : Hilite ? clHighlightText : FFont->Color());
    C->Brush()->SetStyle(bsClear);
    TRect T = ER;
    C->TextRect(T, FText, TTextFormat{tfSingleLine, tfVerticalCenter, tfNoPrefix});
  }
  // The drop-down button with its arrow.
  const TRect B = ButtonRect();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(B);
  C->Pen()->SetColor(clBtnShadow);
  C->MoveTo(B.Left, B.Top);
  C->LineTo(B.Left, B.Bottom);
  const TColor Arrow = FEnabled ? clBtnText : clGrayText;
  const int CX = (B.Left + B.Right) / 2, CY = (B.Top + B.Bottom) / 2;
  C->Pen()->SetColor(Arrow);
  C->Brush()->SetColor(Arrow);
  // A downward triangle 8 pixels wide and 4 high, centred on the button.
  C->Polygon({Point(CX - 4, CY - 2), Point(CX + 4, CY - 2), Point(CX, CY + 2)});
}

// With the list open, Escape, F4 and Alt+Up/Down close it, Return picks the highlighted row and
// Up/Down move the highlight; these keys are used up by setting Key to 0. Other keys go to the
// text handling. With the list closed, F4 or Alt+Up/Down open it, and plain Up/Down step the
// selection without opening it.
void TCustomComboBox::EditKey(WORD& Key, TShiftState Shift) {
  if (DroppedDown()) {
    switch (Key) {
      case VK_ESCAPE:
        SetDroppedDown(false);
        break;
      case VK_RETURN:
        // Hot is -1 when nothing was highlighted; SelectFromList then only closes the list.
        SelectFromList(FList->Hot());
        break;
      case VK_UP:
      case VK_DOWN:
        if (Shift.Contains(ssAlt))
          SetDroppedDown(false);
        else
          FList->MoveHot(Key == VK_UP ? -1 : 1);
        break;
      case VK_F4:
        SetDroppedDown(false);
        break;
      default:
        TTextControl::EditKey(Key, Shift);
        return;
    }
    Key = 0;
    return;
  }
  if (Key == VK_F4 || ((Key == VK_DOWN || Key == VK_UP) && Shift.Contains(ssAlt))) {
    SetDroppedDown(true);
    Key = 0;
    return;
  }
  if (Key == VK_UP || Key == VK_DOWN) {
    const int N = FItems->Count();
    if (N > 0) {
      // From no selection either direction lands on the first item. At either end the clamp keeps
      // the index and nothing fires. Example: 3 items at index 2, Down gives clamp(3, 0, 2) = 2,
      // so nothing happens.
      const int Target = std::clamp(FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_UP ? -1 : 1), 0, N - 1);
      if (Target != FItemIndex) SelectFromList(Target);
    }
    Key = 0;
    return;
  }
  TTextControl::EditKey(Key, Shift);
}

void TCustomComboBox::WMChar(TMessage& Message) {
  if (Editable()) {
    TTextControl::WMChar(Message);
    return;
  }
  // A typed character selects the next item that starts with it.
  char32_t Ch = char32_t(Message.WParam);
  if (Ch < 0x80) {
    char K = char(Ch);
    KeyPress(K);
    Ch = static_cast<unsigned char>(K);
  }
  // The character counts as handled even when it is not typable or matches no item.
  Message.Result = 1;
  if (!IsTypable(Ch)) return;
  const std::string Typed = EncodeUtf8(Ch);
  // A prefix test that ignores case byte by byte; bytes of multi-byte UTF-8 characters are
  // compared as they stand.
  auto Starts = [&](const std::string& S) {
    if (S.size() < Typed.size()) return false;
    for (size_t I = 0; I < Typed.size(); ++I)
      if (std::tolower(static_cast<unsigned char>(S[I])) != std::tolower(static_cast<unsigned char>(Typed[I])))
        return false;
    return true;
  };
  const int N = FItems->Count();
  // A circular search that starts after the current item, so typing the same letter again walks
  // through every item that begins with it. Example: 5 items at index 3 are tried as 4, 0, 1, 2,
  // 3; with no selection the first tried is 0. An empty list skips the loop, so there is no modulo
  // by zero.
  for (int K = 1; K <= N; ++K) {
    const int I = (FItemIndex + K + N) % N;
    if (Starts(FItems->Get(I))) {
      if (I != FItemIndex) SelectFromList(I);
      return;
    }
  }
}

void TCustomComboBox::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  // In an editable box, a press on the text goes to the text handling; a press on the button, or
  // anywhere on a box that is not editable, focuses the box and toggles the list.
  if (Editable() && !PtInRect(ButtonRect(), P)) {
    TTextControl::WMLButtonDown(Message);
    return;
  }
  if (!Focused()) {
    // FMouseFocusing is set only while SetFocus runs, to mark this focus change as coming from the
    // mouse.
    FMouseFocusing = true;
    SetFocus();
    FMouseFocusing = false;
  }
  TCustomControl::WMLButtonDown(Message);
  // The list takes the capture over; this control sees no button-up for this press.
  FControlState.Exclude(csLButtonDown);
  FControlState.Exclude(csClicked);
  SetDroppedDown(!DroppedDown());
}

void TCustomComboBox::WMKillFocus(TMessage& Message) {
  // Losing focus closes the list before the base handling runs OnExit.
  SetDroppedDown(false);
  TTextControl::WMKillFocus(Message);
}

}  // namespace vel::platform
