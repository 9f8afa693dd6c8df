
/*
 * Implements the push button, check box and radio button on a shared button base. The base tracks
 * a pressed look from mouse messages, clicks on Space or an accelerator key, and draws the caption
 * with an optional dotted focus frame. TButton clicks on Enter or Escape through dialog-key
 * messages and hands its ModalResult to the parent form before the base click runs. Check boxes
 * cycle their state on each click; radio buttons uncheck their siblings in the same parent and
 * move among them with the arrow keys. Changing State or Checked runs TButtonControl::Click unless
 * the component is loading.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/forms.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TButtonControl, "StdCtrls");
VEL_IMPLEMENT_CLASS(TButton, "StdCtrls");
VEL_IMPLEMENT_CLASS(TCustomCheckBox, "StdCtrls");
VEL_IMPLEMENT_CLASS(TCheckBox, "StdCtrls");
VEL_IMPLEMENT_CLASS(TRadioButton, "StdCtrls");

namespace {

// Side of the check box square and the radio circle, in pixels; CheckLayout leaves a further
// 4-pixel gap before the caption.
constexpr int CheckSize = 13;

// True only when C and every parent up the chain are visible and enabled; a null C gives true.
bool AncestorsEnabledAndVisible(const TControl* C) {
  for (; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

// The default buttons of the form show whether Enter reaches them, which
// depends on which button has the focus.
void InvalidateDefaultButtons(TControl* Control) {
  // Walks the form's windowed controls depth-first with an explicit stack; without a parent form
  // nothing is repainted.
  std::vector<TWinControl*> Pending;
  if (TCustomForm* F = Control->GetParentForm()) Pending.push_back(F);
  while (!Pending.empty()) {
    TWinControl* W = Pending.back();
    Pending.pop_back();
    for (int I = 0; I < W->ControlCount(); ++I) {
      TControl* C = W->Controls(I);
      // Default buttons nested inside panels are reached too, because every windowed child is
      // pushed and scanned in turn.
      if (auto* B = dynamic_cast<TButton*>(C); B && B->Default()) B->Invalidate();
      if (auto* CW = dynamic_cast<TWinControl*>(C)) Pending.push_back(CW);
    }
  }
}

}  // namespace

// Button controls are tab stops by default, and double clicks are left out of their style.
TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FTabStop = true;
  FControlStyle.Exclude(csDoubleClicks);
}

// A disabled control draws its caption in the gray text color whatever its font color is.
TColor TButtonControl::TextColor() const { return FEnabled ? FFont->Color() : clGrayText; }

// Draws the caption in R with Format; with FocusFrame, a focused control and a non-empty caption
// it also draws a dotted highlight frame around the text's measured extent.
void TButtonControl::DrawCaption(const TRect& R, TTextFormat Format, bool FocusFrame) {
  TCanvas* C = Canvas();
  C->Font()->Assign(FFont);
  C->Font()->SetColor(TextColor());
  C->Brush()->SetStyle(bsClear);
  TRect T = R;
  C->TextRect(T, FText, Format);
  if (FocusFrame && Focused() && !FText.empty()) {
    TRect Calc = Rect(0, 0, 0, 0);
    // Measures the text as one line; the frame is placed from this size, not from R. Example: R 97
    // wide, text 40 wide, centered gives X = (97 - 40) / 2 = 28; otherwise X stays at R.Left, and
    // Y is always centered.
    C->TextRect(Calc, FText, TTextFormat{tfCalcRect, tfSingleLine});
    int X = R.Left;
    if (Format.Contains(tfCenter)) X = R.Left + (R.Width() - Calc.Width()) / 2;
    const int Y = R.Top + (R.Height() - Calc.Height()) / 2;
    // The frame reaches 2 pixels beyond the text sideways and 1 above and below, clipped to the
    // client area.
    const TRect F = detail::Intersect(Rect(X - 2, Y - 1, X + Calc.Width() + 2, Y + Calc.Height() + 1), ClientRect());
    C->Pen()->SetColor(clHighlight);
    C->Pen()->SetStyle(psDot);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(F);
    C->Pen()->SetStyle(psSolid);
  }
}

// Takes the focus and shows the pressed look before the base handler runs.
void TButtonControl::WMLButtonDown(TMessage& Message) {
  SetFocus();
  FPressed = true;
  Invalidate();
  TCustomControl::WMLButtonDown(Message);
}

// While the left button is held, the pressed look follows the pointer: leaving the client area
// lifts it, coming back presses it again, and only a change repaints.
void TButtonControl::WMMouseMove(TMessage& Message) {
  if (FControlState.Contains(csLButtonDown)) {
    const bool Inside = PtInRect(ClientRect(), LParamToPoint(Message.LParam));
    if (Inside != FPressed) {
      FPressed = Inside;
      Invalidate();
    }
  }
  TCustomControl::WMMouseMove(Message);
}

// The pressed look ends before the base handler runs.
void TButtonControl::WMLButtonUp(TMessage& Message) {
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
  TCustomControl::WMLButtonUp(Message);
}

// For a TButton, every default button of the form is repainted, since the focused button decides
// which one is drawn as default (see Paint).
void TButtonControl::WMSetFocus(TMessage& Message) {
  Invalidate();
  if (dynamic_cast<TButton*>(this)) InvalidateDefaultButtons(this);
  TCustomControl::WMSetFocus(Message);
}

// Losing the focus also cancels a press, so the control does not stay drawn pressed.
void TButtonControl::WMKillFocus(TMessage& Message) {
  FPressed = false;
  Invalidate();
  if (dynamic_cast<TButton*>(this)) InvalidateDefaultButtons(this);
  TCustomControl::WMKillFocus(Message);
}

// The base KeyUp runs first with Key still set; Space without modifiers then clicks, and Key is
// zeroed.
void TButtonControl::KeyUp(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && Shift.Empty()) {
    Key = 0;
    Click();
  }
}

// An accelerator matching the caption focuses and clicks the control when it can take the focus;
// Result 1 marks the character as consumed.
void TButtonControl::CMDialogChar(TMessage& Message) {
  if (IsAccel(std::uint32_t(Message.WParam), FText) && CanFocus()) {
    SetFocus();
    Click();
    Message.Result = 1;
  }
}

// Enabling or disabling cancels any press in progress.
void TButtonControl::CMEnabledChanged(TMessage& Message) {
  FPressed = false;
  TCustomControl::CMEnabledChanged(Message);
}

// ===================================================================== TButton

void TButton::VelPublish(TPublisher& P) {
  P.Property("Action", &TButton::Action, &TButton::SetAction);
  detail::PublishAlignment(P);
  P.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  P.Property("Caption", &TButton::Caption, &TButton::SetCaption);
  P.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  P.Property("Enabled", &TButton::Enabled, &TButton::SetEnabled).Default(true);
  P.Property("Font", &TButton::Font, &TButton::SetFont).Stored(&TButton::IsFontStored);
  P.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  P.Property("ParentFont", &TButton::ParentFont, &TButton::SetParentFont).Default(true);
  P.Property("PopupMenu", &TButton::PopupMenu, &TButton::SetPopupMenu);
  P.Property("ShowHint", &TButton::ShowHint, &TButton::SetShowHint).Default(false);
  detail::PublishFocusProperties(P, true);
  P.Property("Visible", &TButton::Visible, &TButton::SetVisible).Default(true);
  P.Property("OnClick", &TButton::OnClick, &TButton::OnClick);
  P.Property("OnMouseDown", &TButton::OnMouseDown, &TButton::OnMouseDown);
  P.Property("OnMouseMove", &TButton::OnMouseMove, &TButton::OnMouseMove);
  P.Property("OnMouseUp", &TButton::OnMouseUp, &TButton::OnMouseUp);
  detail::PublishKeyEvents(P);
}

// A new button is 75 by 25 pixels with the button face color.
TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FColor = clBtnFace;
  SetBounds(0, 0, 75, 25);
}

// Only the look changes here; CMDialogKey reads FDefault directly.
void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

// A ModalResult other than mrNone reaches the parent form before the base click, so the form
// already holds it when the click handlers run; without a form only the click runs.
void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* F = GetParentForm()) F->SetModalResult(FModalResult);
  TButtonControl::Click();
}

// Result 1 is set only when the key clicked this button; otherwise the message is left untouched.
void TButton::CMDialogKey(TMessage& Message) {
  const WORD Key = WORD(Message.WParam);
  bool Answer = false;
  if (Key == VK_RETURN) {
    // Enter clicks the focused button, else the default one.
    const TCustomForm* F = GetParentForm();
    TWinControl* Active = F ? F->ActiveControl() : nullptr;
    // Example: the focus is on a check box and this button is Default, so Enter clicks it; when
    // another button has the focus, that button is the one Enter clicks instead.
    const bool OtherButtonFocused = Active != this && dynamic_cast<TButton*>(Active) && Active->Focused();
    Answer = Focused() || (FDefault && !OtherButtonFocused);
  } else if (Key == VK_ESCAPE) {
    Answer = FCancel;
  }
  // A button that is hidden or disabled, directly or through a parent, is never clicked by Enter
  // or Escape.
  if (Answer && AncestorsEnabledAndVisible(this)) {
    Click();
    Message.Result = 1;
  }
}

void TButton::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  const TCustomForm* F = GetParentForm();
  TWinControl* Active = F ? F->ActiveControl() : nullptr;
  // The same rule as Enter in CMDialogKey, so the button drawn as default is the one Enter would
  // click.
  const bool ShowsDefault = Focused() || (FDefault && !(dynamic_cast<TButton*>(Active) && Active->Focused()));
  C->Brush()->SetColor(FPressed ? clBtnShadow : FColor);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(ShowsDefault && FEnabled ? clHighlight : clBtnShadow);
  C->Rectangle(R);
  if (ShowsDefault && FEnabled) detail::DrawFrame(C, Rect(1, 1, R.Right - 1, R.Bottom - 1), clHighlight);
  TRect T = R;
  // A press shifts the caption one pixel right and down; buttons draw no focus frame.
  if (FPressed) {
    ++T.Left;
    ++T.Top;
    ++T.Right;
    ++T.Bottom;
  }
  DrawCaption(T, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine}, false);
}

// ============================================================= TCustomCheckBox

void TCheckBox::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  P.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  P.Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  P.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  detail::PublishAppearance(P, clBtnFace);
  P.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  detail::PublishMouseEvents(P, false);
  detail::PublishKeyEvents(P);
}

// Check boxes take their parent's color and start at 97 by 17 pixels.
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FColor = clBtnFace;
  FParentColor = true;
  SetBounds(0, 0, 97, 17);
}

// Setting the current state does nothing. A change repaints and runs the base click, not this
// class's Click, which would toggle again; while loading no click runs.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) TButtonControl::Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// With AllowGrayed the order is unchecked, grayed, checked, unchecked; without it unchecked and
// checked alternate. A grayed box always moves to checked.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked:
      SetState(FAllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

// A click only toggles; the click notification then comes from SetState.
void TCustomCheckBox::Click() { Toggle(); }

namespace {

// The box (or circle) of a check box or radio button and the rectangle left for its caption.
void CheckLayout(const TRect& Client, TAlignment Alignment, TRect& Box, TRect& Text) {
  // Example: client height 17 gives Top = (17 - 13) / 2 = 2. taLeftJustify puts the box at the
  // right edge with the caption left of it; any other alignment puts the box at the left and
  // starts the text at 17.
  const int Top = (Client.Height() - CheckSize) / 2;
  if (Alignment == taLeftJustify) {
    Box = Bounds(Client.Right - CheckSize, Top, CheckSize, CheckSize);
    Text = Rect(0, 0, Client.Right - CheckSize - 4, Client.Bottom);
  } else {
    Box = Bounds(0, Top, CheckSize, CheckSize);
    Text = Rect(CheckSize + 4, 0, Client.Right, Client.Bottom);
  }
}

}  // namespace

void TCustomCheckBox::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Brush()->SetColor(FColor);
  C->FillRect(R);
  TRect Box, Text;
  CheckLayout(R, FAlignment, Box, Text);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Focused() ? clHighlight : clBtnShadow);
  C->Brush()->SetColor(FEnabled ? clWindow : clBtnFace);
  C->Rectangle(Box);
  // The grayed state draws the mark too, in the gray text color, as does a disabled box.
  if (FState != cbUnchecked) {
    // A check mark three pixels thick.
    C->Pen()->SetColor(FEnabled && FState == cbChecked ? clWindowText : clGrayText);
    for (int D = 0; D < 3; ++D) {
      // Each pass draws the tick from (3,5) to (5,7) to (10,2) inside the box, one pixel lower
      // than the pass before.
      C->MoveTo(Box.Left + 3, Box.Top + 5 + D);
      C->LineTo(Box.Left + 5, Box.Top + 7 + D);
      C->LineTo(Box.Left + 10, Box.Top + 2 + D);
    }
  }
  // The caption is aligned toward the box: right-justified when the box sits at the right.
  DrawCaption(Text, TTextFormat{tfVerticalCenter, tfSingleLine, FAlignment == taLeftJustify ? tfRight : tfLeft}, true);
}

// ================================================================ TRadioButton

void TRadioButton::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
  P.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  P.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  detail::PublishAppearance(P, clBtnFace);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, false);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FTabStop = false;  // only the checked button of a group is a tab stop
  FColor = clBtnFace;
  FParentColor = true;
  SetBounds(0, 0, 113, 17);
}

// Checking makes this the tab stop and unchecks every other TRadioButton of the same parent; the
// siblings stop at the early return, so the recursion is one level deep and they run no click. The
// base click runs afterwards unless loading.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  FTabStop = Value;
  Invalidate();
  if (!Value) return;
  if (FParent) {
    for (int I = 0; I < FParent->ControlCount(); ++I) {
      auto* Sibling = dynamic_cast<TRadioButton*>(FParent->Controls(I));
      if (Sibling && Sibling != this) Sibling->SetChecked(false);
    }
  }
  if (!ComponentState().Contains(csLoading)) TButtonControl::Click();
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Each path runs the base click once: directly for a checked button, through SetChecked for an
// unchecked one (unless loading).
void TRadioButton::Click() {
  if (FChecked)
    TButtonControl::Click();
  else
    SetChecked(true);
}

// Arrow keys move, in control order and wrapping at the ends, to the previous or next visible,
// enabled radio button of the same parent, focus it and click it, which checks it.
void TRadioButton::KeyDown(WORD& Key, TShiftState Shift) {
  TButtonControl::KeyDown(Key, Shift);
  if (!FParent || (Key != VK_UP && Key != VK_DOWN && Key != VK_LEFT && Key != VK_RIGHT)) return;
  std::vector<TRadioButton*> Group;
  for (int I = 0; I < FParent->ControlCount(); ++I)
    if (auto* R = dynamic_cast<TRadioButton*>(FParent->Controls(I)); R && R->Visible() && R->Enabled())
      Group.push_back(R);
  auto It = std::find(Group.begin(), Group.end(), this);
  // Nothing happens when this button is itself hidden or disabled, or is alone in its group.
  if (It == Group.end() || Group.size() < 2) return;
  const int N = int(Group.size());
  const int Step = Key == VK_UP || Key == VK_LEFT ? -1 : 1;
  // Adding N keeps the operand non-negative. Example: N = 3, this at index 0, Up gives (0 - 1 + 3)
  // % 3 = 2, the last button.
  TRadioButton* Next = Group[size_t(((It - Group.begin()) + Step + N) % N)];
  Key = 0;
  Next->SetFocus();
  Next->Click();
}

void TRadioButton::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Brush()->SetColor(FColor);
  C->FillRect(R);
  TRect Box, Text;
  CheckLayout(R, FAlignment, Box, Text);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Focused() ? clHighlight : clBtnShadow);
  C->Brush()->SetColor(FEnabled ? clWindow : clBtnFace);
  C->Ellipse(Box);
  if (FChecked) {
    const TColor Dot = FEnabled ? clWindowText : clGrayText;
    C->Pen()->SetColor(Dot);
    C->Brush()->SetColor(Dot);
    // The checked dot is the box inset by 4 pixels on each side: 13 - 8 = 5 pixels across.
    C->Ellipse(Box.Left + 4, Box.Top + 4, Box.Right - 4, Box.Bottom - 4);
  }
  DrawCaption(Text, TTextFormat{tfVerticalCenter, tfSingleLine, FAlignment == taLeftJustify ? tfRight : tfLeft}, true);
}

}  // namespace vel::platform
