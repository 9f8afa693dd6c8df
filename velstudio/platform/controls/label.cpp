
/*
 * A label control draws its caption as text and, when AutoSize is on, resizes itself to fit that
 * text. Each setter that changes the text's shape calls AdjustBounds, which measures the caption
 * with the same TextFormat flags that Paint draws with, so the measured size and the painted text
 * agree. AdjustBounds does nothing while the component is loading, and Loaded runs it once
 * streaming ends. FocusControl is held through a free notification so that Notification can clear
 * it, and CMDialogChar moves the focus to it when the accelerator key is pressed.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomLabel, "StdCtrls");
VEL_IMPLEMENT_CLASS(TLabel, "StdCtrls");

void TLabel::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  P.Property("Caption", &TLabel::Caption, &TLabel::SetCaption);
  detail::PublishAppearance(P, clBtnFace);
  P.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  P.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  detail::PublishState(P);
  P.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  P.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
  detail::PublishMouseEvents(P, true);
}

// The 65×17 bounds stay as they are whenever AdjustBounds returns early, that is, when AutoSize is
// off or the component is loading.
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FColor = clBtnFace;
  FParentColor = true;
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// The old target is unregistered before the new one registers, so only the current FocusControl
// reports its destruction to Notification.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Paint and AdjustBounds both use these flags. For example, ShowAccelChar false, WordWrap true and
// taCenter give tfNoPrefix, tfWordBreak and tfCenter.
TTextFormat TCustomLabel::TextFormat() const {
  TTextFormat F;
  if (!FShowAccelChar) F.Include(tfNoPrefix);
  if (FWordWrap)
    F.Include(tfWordBreak);
  else
    F.Include(tfSingleLine);
  if (FAlignment == taCenter) F.Include(tfCenter);
  if (FAlignment == taRightJustify) F.Include(tfRight);
  return F;
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  FCanvas->Font()->Assign(FFont);
  // An empty caption keeps the height of one line.
  const std::string& S = FText.empty() ? std::string(" ") : FText;
  // With word wrap the width is fixed at the current width (at least 1), so the text breaks there
  // and the measurement yields only a height; without it the width starts at 0 and tfCalcRect
  // widens R to the one line.
  TRect R = Rect(0, 0, FWordWrap ? std::max(FWidth, 1) : 0, 0);
  FCanvas->TextRect(R, S, TextFormat() + TTextFormat{tfCalcRect});
  int L = FLeft;
  // A right-justified single-line label keeps its right edge: Left 10, Width 65 and a measured
  // width of 40 give Left 35, so the right edge stays at 75.
  if (FAlignment == taRightJustify && !FWordWrap) L = FLeft + FWidth - R.Width();
  // An empty caption on one line keeps the current width and takes only the height measured from
  // the blank.
  SetBounds(L, FTop, FText.empty() && !FWordWrap ? FWidth : R.Width(), R.Height());
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  if (!FTransparent) {
    C->Brush()->SetColor(FColor);
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
  C->Font()->Assign(FFont);
  // A disabled label draws its text in gray whatever its font colour is.
  if (!FEnabled) C->Font()->SetColor(clGrayText);
  TRect T = R;
  C->TextRect(T, FText, TextFormat());
}

void TCustomLabel::CMDialogChar(TMessage& Message) {
  if (FFocusControl && FShowAccelChar && FEnabled && IsAccel(std::uint32_t(Message.WParam), FText) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    // Setting the result marks the character as consumed once the focus has moved.
    Message.Result = 1;
  }
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  AdjustBounds();
  TGraphicControl::CMTextChanged(Message);
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  AdjustBounds();
  TGraphicControl::CMFontChanged(Message);
}

void TCustomLabel::CMParentFontChanged(TMessage& Message) {
  TGraphicControl::CMParentFontChanged(Message);
  // The base handler runs first here, so AdjustBounds measures with whatever font that call leaves
  // in FFont.
  AdjustBounds();
}

}  // namespace vel::platform
