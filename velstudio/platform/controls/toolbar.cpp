/*
 * Implements the tool button and the bar that orders and places it. The bar keeps its own list of
 * child controls, which CM_CONTROLCHANGE fills in order of position. LayoutButtons measures each
 * tool button with ButtonSize, makes every row as tall as the tallest button, and places the
 * controls left to right, wrapping when Wrapable. Button setters that change a size call
 * SizeChanged, which asks the bar to lay out again; BeginUpdate/EndUpdate, loading and destruction
 * hold layout back until the last EndUpdate or Loaded. Grouped check buttons release their
 * neighbours when one goes down, through SetDown calling the bar's ReleaseGroup, which clears the
 * neighbours' flags directly so no setter runs again.
 */
#include "velstudio/platform/controls/toolbar.h"

#include <algorithm>

#include <cairo.h>

#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/colors.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TToolButton, "ComCtrls");
VEL_IMPLEMENT_CLASS(TToolButtonActionLink, "ComCtrls");
VEL_IMPLEMENT_CLASS(TToolBar, "ComCtrls");

namespace {

// The comma expression turns the registration into a bool initializer, so both classes are
// registered during static initialization of this file.
const bool ToolBarClassesRegistered = (RegisterClasses({TToolBar::StaticClass(), TToolButton::StaticClass()}), true);

// Metrics of the bar, in pixels.
constexpr int BarMargin = 2;       // around the rows of buttons
constexpr int SeparatorWidth = 8;  // a gap, with a line for a divider
constexpr int ContentPadding = 3;  // between a button's frame and its image or caption
constexpr int CaptionGap = 2;      // between an image and the caption under it

// A colour between two colours, Part of the way from A to B (0..255).
TColor Blend(TColor A, TColor B, int Part) {
  // Part 0 gives A and 255 gives B. For one channel with P=200, Q=100 and Part=110: (200*145 +
  // 100*110)/255 = 40000/255 = 156.
  const std::int32_t X = ColorToRGB(A), Y = ColorToRGB(B);
  auto Mix = [&](std::uint8_t P, std::uint8_t Q) { return std::uint8_t((P * (255 - Part) + Q * Part) / 255); };
  return RGB(Mix(GetRValue(X), GetRValue(Y)), Mix(GetGValue(X), GetGValue(Y)), Mix(GetBValue(X), GetBValue(Y)));
}

// Only a tool button that is both tbsCheck and Grouped counts. Any other control, a separator
// included, ends a run, so it splits one group from the next.
bool IsCheckGroupMember(const TControl* C) {
  auto* B = dynamic_cast<const TToolButton*>(C);
  return B && B->Style() == tbsCheck && B->Grouped();
}

}  // namespace

// ================================================================= TToolButton

void TToolButton::VelPublish(TPublisher& P) {
  // Each Default names the value the button's fields start with in the header or the constructor,
  // so a property left at it need not be stored.
  P.Property("Action", &TToolButton::Action, &TToolButton::SetAction);
  P.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  P.Property("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
  P.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  P.Property("Enabled", &TToolButton::Enabled, &TToolButton::SetEnabled).Default(true);
  P.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  P.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  P.Property("PopupMenu", &TToolButton::PopupMenu, &TToolButton::SetPopupMenu);
  P.Property("ShowHint", &TToolButton::ShowHint, &TToolButton::SetShowHint).Default(true);
  P.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  P.Property("Visible", &TToolButton::Visible, &TToolButton::SetVisible).Default(true);
  P.Property("OnClick", &TToolButton::OnClick, &TToolButton::OnClick);
}

// No csAcceptsControls, so nothing can be dropped onto a button; 23 by 22 is the bar's default
// ButtonWidth and ButtonHeight.
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
  FShowHint = true;
  FWidth = 23;
  FHeight = 22;
}

// The dynamic_cast yields null when there is no parent or the parent is another kind of control.
// Every bar call below checks for that.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

int TToolButton::Index() const {
  TToolBar* Bar = ToolBar();
  return Bar ? Bar->IndexOfButton(this) : -1;
}

// Style, image index and caption all change the size ButtonSize computes, so the bar lays out
// again before the button repaints.
void TToolButton::SizeChanged() {
  if (TToolBar* Bar = ToolBar()) Bar->LayoutButtons();
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Only check buttons stay down. Leaving tbsCheck clears FDown directly, without going through
  // SetDown, so no group release happens.
  if (FStyle != tbsCheck && FDown) FDown = false;
  SizeChanged();
}

void TToolButton::SetGrouped(bool Value) {
  if (FGrouped == Value) return;
  FGrouped = Value;
  // A button that is already down joins a group: the down buttons next to it are released so they
  // don't stay down alongside it.
  if (FDown && FGrouped)
    if (TToolBar* Bar = ToolBar()) Bar->ReleaseGroup(this);
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // FDown is set before ReleaseGroup runs. ReleaseGroup writes the neighbours' FDown directly, so
  // it never calls back into SetDown. Setting a button up leaves the others alone.
  if (Value && FGrouped && FStyle == tbsCheck)
    if (TToolBar* Bar = ToolBar()) Bar->ReleaseGroup(this);
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  SizeChanged();
}

// Gaps swallow clicks entirely, with no OnClick. A check button goes down if it is up. If it is
// down, it goes up only when it is ungrouped or AllowAllUp is set, so a grouped button clicked
// while down stays down but still fires the click.
void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  if (FStyle == tbsCheck) {
    if (!FDown)
      SetDown(true);
    else if (!FGrouped || FAllowAllUp)
      SetDown(false);
  }
  TGraphicControl::Click();
}

// FPressed only drives the sunken look. The click itself comes from the base class on mouse up.
void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && (FStyle == tbsButton || FStyle == tbsCheck)) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  // While the left button is held, FPressed follows whether the pointer is inside, so dragging off
  // the button drops the sunken look. It repaints only when that changes.
  if (FControlState.Contains(csLButtonDown) && (FStyle == tbsButton || FStyle == tbsCheck)) {
    const bool Inside = PtInRect(ClientRect(), Point(X, Y));
    if (Inside != FPressed) {
      FPressed = Inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Clears the look before the base class raises the click, so the button paints as released.
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// FHot drives the hover frame in Paint and is also needed for the pushed look.
void TToolButton::CMMouseEnter(TMessage& Message) {
  FHot = true;
  Invalidate();
  TGraphicControl::CMMouseEnter(Message);
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  FHot = false;
  Invalidate();
  TGraphicControl::CMMouseLeave(Message);
}

// A new caption can change the measured width, so the bar lays out again.
void TToolButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  SizeChanged();
}

// Hidden controls take no room in LayoutButtons, so visibility changes re-place every control on
// the bar.
void TToolButton::CMVisibleChanged(TMessage& Message) {
  TGraphicControl::CMVisibleChanged(Message);
  if (TToolBar* Bar = ToolBar()) Bar->LayoutButtons();
}

// A button disabled in the middle of a press loses its sunken look.
void TToolButton::CMEnabledChanged(TMessage& Message) {
  FPressed = false;
  TGraphicControl::CMEnabledChanged(Message);
}

// With CheckDefaults, Down is taken only while it is still false and ImageIndex only while it is
// still -1, so values set on the button itself are kept.
void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || !FDown) SetDown(A->Checked());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
}

// The specialised link also forwards the action's Checked and ImageIndex to the button.
std::unique_ptr<TControlActionLink> TToolButton::CreateActionLink() {
  return std::make_unique<TToolButtonActionLink>(this);
}

void TToolButton::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    // A divider is a 1-pixel vertical line at the middle of the button, 2 pixels short of its top
    // and bottom.
    const int X = R.Width() / 2;
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(Rect(X, R.Top + 2, X + 1, R.Bottom - 2));
    return;
  }
  // The face: nothing at rest, a frame under the mouse, pressed or down darker.
  const bool Pushed = FPressed && FHot;
  if (Pushed) {
    C->Brush()->SetColor(Blend(clBtnFace, clBtnShadow, 110));
    C->FillRect(R);
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(R);
  } else if (FDown) {
    C->Brush()->SetColor(Blend(clBtnFace, clHighlight, 60));
    C->FillRect(R);
    C->Brush()->SetColor(clHighlight);
    C->FrameRect(R);
  } else if (FHot && FEnabled) {
    C->Brush()->SetColor(Blend(clBtnFace, clWindow, 140));
    C->FillRect(R);
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(R);
  }
  // Pressed contents move 1 pixel right and down.
  const int Shift = Pushed ? 1 : 0;
  TToolBar* Bar = ToolBar();
  TCustomImageList* Images = Bar ? Bar->Images() : nullptr;
  // The image is drawn only when the bar has a list and the index lies within it. ButtonSize uses
  // the same test, so the size and the painting agree.
  const bool HasImage = Images && FImageIndex >= 0 && FImageIndex < Images->Count();
  // A caption shows when there is no image, or when the bar has ShowCaptions.
  const bool HasText = !FText.empty() && (!HasImage || (Bar && Bar->ShowCaptions()));
  int TextH = 0;
  C->Font()->Assign(FFont);
  if (HasText) TextH = C->TextHeight(FText);
  // Image, caption and gap are stacked and centred as a block. With a 16-pixel image, 13-pixel
  // text and the gap of 2, ContentH is 31; in a 37-pixel row Y starts at (37-31)/2 = 3.
  const int ContentH =
      (HasImage ? Images->Height() : 0) + (HasText ? TextH : 0) + (HasImage && HasText ? CaptionGap : 0);
  int Y = (R.Height() - ContentH) / 2 + Shift;
  if (HasImage) {
    const int X = (R.Width() - Images->Width()) / 2 + Shift;
    Images->Draw(C, X, Y, FImageIndex, FEnabled);
    Y += Images->Height() + CaptionGap;
  }
  if (HasText) {
    // Disabled captions use clGrayText in place of the font colour.
    C->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
    // bsClear lets the face show behind the text. bsSolid is restored afterwards for the next
    // fill.
    C->Brush()->SetStyle(bsClear);
    TRect T = Rect(R.Left + Shift, Y, R.Right + Shift, Y + TextH);
    C->TextRect(T, FText, TTextFormat{tfCenter, tfSingleLine, tfVerticalCenter});
    C->Brush()->SetStyle(bsSolid);
  }
}

bool TToolButtonActionLink::IsCheckedLinked() const {
  // The link counts as linked only while the base link does and the button's Down matches the
  // action's Checked.
  return TControlActionLink::IsCheckedLinked() && FButton->Down() == CustomAction()->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() const {
  // The same rule as for Checked, applied to the image index.
  return TControlActionLink::IsImageIndexLinked() && FButton->ImageIndex() == CustomAction()->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool Value) {
  // The action's new Checked reaches the button only through IsCheckedLinked, so a button whose
  // Down differs from the action's Checked is left alone.
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TToolButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FButton->SetImageIndex(Value);
}

// ==================================================================== TToolBar

void TToolBar::VelPublish(TPublisher& P) {
  // The defaults match the bar's field initializers and constructor. Font is stored only when
  // IsFontStored says so.
  P.Property("Align", &TToolBar::Align, &TToolBar::SetAlign).Default(alTop);
  P.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  P.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  P.Property("Color", &TToolBar::Color, &TToolBar::SetColor).Default(clBtnFace);
  P.Property("Enabled", &TToolBar::Enabled, &TToolBar::SetEnabled).Default(true);
  P.Property("Font", &TToolBar::Font, &TToolBar::SetFont).Stored(&TToolBar::IsFontStored);
  P.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
  P.Property("ParentFont", &TToolBar::ParentFont, &TToolBar::SetParentFont).Default(true);
  P.Property("PopupMenu", &TToolBar::PopupMenu, &TToolBar::SetPopupMenu);
  P.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  P.Property("ShowHint", &TToolBar::ShowHint, &TToolBar::SetShowHint).Default(false);
  P.Property("Visible", &TToolBar::Visible, &TToolBar::SetVisible).Default(true);
  P.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
}

// csAcceptsControls lets controls be placed on the bar. The image link calls ImagesChanged
// whenever the list's contents change.
TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FColor = clBtnFace;
  FWidth = 150;
  FHeight = 29;
  FAlign = alTop;
  FImageLink->OnChange = TNotifyEvent::Bind<&TToolBar::ImagesChanged>(this);
}

// Unhooks from the image list so it neither calls the change link nor sends a free notification to
// a freed bar.
TToolBar::~TToolBar() {
  if (FImages) {
    FImages->UnRegisterChanges(FImageLink.get());
    FImages->RemoveFreeNotification(this);
  }
}

// Bar order is the order of FButtons, which holds tool buttons and any other child alike.
TControl* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount())
    throw EListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
  return FButtons[std::size_t(Index)];
}

int TToolBar::IndexOfButton(const TControl* Control) const {
  auto It = std::find(FButtons.begin(), FButtons.end(), Control);
  return It == FButtons.end() ? -1 : int(It - FButtons.begin());
}

// The old list is unhooked and the new one hooked, with a free notification so Notification can
// drop it when it is freed. ImagesChanged runs even for null, because button sizes depend on the
// list.
void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageLink.get());
    FImages->FreeNotification(this);
  }
  ImagesChanged(nullptr);
}

// Each button draws from the bar's list, so every button is repainted as well as laid out.
void TToolBar::ImagesChanged(TObject*) {
  LayoutButtons();
  for (TControl* C : FButtons) C->Invalidate();
  Invalidate();
}

void TToolBar::SetWrapable(bool Value) {
  if (FWrapable == Value) return;
  FWrapable = Value;
  LayoutButtons();
}

void TToolBar::SetButtonWidth(int Value) {
  // Negative sizes are ignored; zero is accepted, and buttons then size to their contents alone.
  if (FButtonWidth == Value || Value < 0) return;
  FButtonWidth = Value;
  LayoutButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  if (FButtonHeight == Value || Value < 0) return;
  FButtonHeight = Value;
  LayoutButtons();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  LayoutButtons();
  Invalidate();
}

void TToolBar::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate does nothing. Layout runs once, when the outermost
  // pair closes.
  if (FUpdateCount > 0 && --FUpdateCount == 0) LayoutButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The image list is being freed: the pointer is dropped before any later paint can use it, and
  // buttons shrink to their captions.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    LayoutButtons();
    Invalidate();
  }
}

void TToolBar::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Streams the children in bar order so InsertButton can append them while loading. Only controls
  // owned by the root or by the bar are passed.
  for (TControl* C : FButtons)
    if (C->Owner() == Root || C->Owner() == this) Proc(C);
}

void TToolBar::CMControlChange(TMessage& Message) {
  // WParam carries the control; a nonzero LParam means it is joining the bar, zero that it is
  // leaving.
  auto* C = reinterpret_cast<TControl*>(Message.WParam);
  if (Message.LParam)
    InsertButton(C);
  else
    RemoveButton(C);
}

int TToolBar::RowOf(const TControl* Control) const {
  // FRowHeight is at least 1 so the division is defined. With row height 22, Top 24 gives
  // (24-2)/22 = 1; Top 0 gives -2/22, which is 0.
  const int RowH = std::max(1, FRowHeight);
  return std::max(0, (Control->Top() - BarMargin) / RowH);
}

void TToolBar::InsertButton(TControl* Control) {
  // A control already in the list keeps its place.
  if (IndexOfButton(Control) >= 0) return;
  // A stream gives the controls in bar order, before their positions are read.
  if (ComponentState().Contains(csLoading) || Control->ComponentState().Contains(csLoading)) {
    FButtons.push_back(Control);
    return;
  }
  // The control goes before the first one in a later row, or in its row at the same Left or
  // further right. With row-0 controls at Left 2, 25 and 48, a control at Left 30 goes before the
  // one at 48; a tie goes in front.
  const int Row = RowOf(Control);
  auto Before = std::find_if(FButtons.begin(), FButtons.end(), [&](const TControl* B) {
    const int BRow = RowOf(B);
    return Row < BRow || (Row == BRow && Control->Left() <= B->Left());
  });
  FButtons.insert(Before, Control);
  LayoutButtons();
}

void TToolBar::RemoveButton(TControl* Control) {
  auto It = std::find(FButtons.begin(), FButtons.end(), Control);
  if (It == FButtons.end()) return;
  FButtons.erase(It);
  // No layout while the bar itself is being destroyed.
  if (!ComponentState().Contains(csDestroying)) LayoutButtons();
}

TSize TToolBar::ButtonSize(TToolButton* Button) {
  // Separators and dividers have a fixed width of 8. Their height is replaced by the row height in
  // LayoutButtons.
  if (Button->Style() == tbsSeparator || Button->Style() == tbsDivider) return TSize{SeparatorWidth, FButtonHeight};
  const bool HasImage = FImages && Button->ImageIndex() >= 0 && Button->ImageIndex() < FImages->Count();
  const bool HasText = !Button->Caption().empty() && (!HasImage || FShowCaptions);
  int W = 0, H = 0;
  if (HasImage) {
    W = FImages->Width();
    H = FImages->Height();
  }
  if (HasText) {
    // Measured through a bitmap canvas: the bar's canvas has no device context outside painting.
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(Button->Font());
    // Hotkey markers are stripped so they don't add width.
    const TSize T = Measure.Canvas()->TextExtent(StripHotkey(Button->Caption()));
    W = std::max(W, T.cx);
    H += T.cy + (HasImage ? CaptionGap : 0);
  }
  // Contents plus 3 pixels of padding on each side, never below ButtonWidth/ButtonHeight. For a
  // 16x16 image with a 40x13 caption: W = 40 and H = 16+13+2 = 31, so the size is max(23,46) by
  // max(22,37), that is 46 by 37.
  return TSize{std::max(FButtonWidth, W + 2 * ContentPadding), std::max(FButtonHeight, H + 2 * ContentPadding)};
}

void TToolBar::LayoutButtons() {
  // Layout is held back during updates, while loading, while destroying, and while it is already
  // running, so a nested request from the SetBounds calls below does nothing.
  if (FUpdateCount > 0 || FLayingOut || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
    return;
  FLayingOut = true;
  // One height for every row: the tallest button's.
  std::vector<TSize> Sizes;
  Sizes.reserve(FButtons.size());
  int RowH = FButtonHeight;
  for (TControl* C : FButtons) {
    auto* B = dynamic_cast<TToolButton*>(C);
    Sizes.push_back(B ? ButtonSize(B) : TSize{C->Width(), C->Height()});
    // Only visible-style tool buttons raise the row height; separators, dividers and other
    // controls never do.
    if (B && B->Style() != tbsSeparator && B->Style() != tbsDivider) RowH = std::max(RowH, Sizes.back().cy);
  }
  FRowHeight = RowH;
  const int Right = ClientWidth() - BarMargin;
  int X = BarMargin, Y = BarMargin, Rows = 0;
  for (std::size_t I = 0; I < FButtons.size(); ++I) {
    TControl* C = FButtons[I];
    // Hidden controls take no room, except in design mode, where they stay on the bar.
    if (!C->Visible() && !C->ComponentState().Contains(csDesigning)) continue;
    // Rows counts only rows that hold a placed control, so an empty bar reports 0.
    if (Rows == 0) Rows = 1;
    const int W = Sizes[I].cx;
    // A wrap happens only when the row already holds something, so a control wider than the bar
    // sits alone in its row. Example: a width of 150 gives Right 148; 23-pixel buttons start at 2,
    // 25 and so on up to 117, and the seventh, at 140, would end at 163, so it wraps.
    if (FWrapable && X > BarMargin && X + W > Right) {
      X = BarMargin;
      Y += RowH;
      ++Rows;
    }
    // Tool buttons fill the whole row height. Other controls keep their own height and are centred
    // vertically, or top-aligned when they are taller than the row.
    if (dynamic_cast<TToolButton*>(C))
      C->SetBounds(X, Y, W, RowH);
    else
      C->SetBounds(X, Y + std::max(0, (RowH - C->Height()) / 2), W, C->Height());
    X += W;
  }
  FRowCount = Rows;
  FLayingOut = false;
  Invalidate();
}

void TToolBar::ReleaseGroup(TToolButton* Button) {
  // Only the unbroken run of grouped check buttons on each side of Button is touched; Button
  // itself is left as it is.
  const int I = IndexOfButton(Button);
  if (I < 0) return;
  auto Release = [](TControl* C) {
    // IsCheckGroupMember has already checked that the control is a tool button before Release is
    // called.
    auto* B = static_cast<TToolButton*>(C);
    if (B->FDown) {
      // FDown is written directly, not through SetDown, so releasing a neighbour starts no further
      // ReleaseGroup.
      B->FDown = false;
      B->Invalidate();
    }
  };
  for (int J = I - 1; J >= 0 && IsCheckGroupMember(FButtons[std::size_t(J)]); --J) Release(FButtons[std::size_t(J)]);
  for (int J = I + 1; J < ButtonCount() && IsCheckGroupMember(FButtons[std::size_t(J)]); ++J)
    Release(FButtons[std::size_t(J)]);
}

void TToolBar::Loaded() {
  // Layout was skipped while the stream was read; it runs once here, when every control and
  // property is in place.
  TCustomControl::Loaded();
  LayoutButtons();
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  // Aligned children may have changed the bar's width, which decides where rows wrap.
  TCustomControl::AlignControls(AControl, Rect);
  LayoutButtons();
}

void TToolBar::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(FColor);
  // Fills the bar with its colour and draws a 1-pixel clBtnShadow line along the bottom edge.
  C->FillRect(ClientRect());
  C->Brush()->SetColor(clBtnShadow);
  C->FillRect(Rect(0, FHeight - 1, FWidth, FHeight));
}

}  // namespace vel::platform
