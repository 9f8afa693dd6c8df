
/*
 * Provides a group box that frames its child controls and draws its caption into the frame's top
 * edge. CaptionHeight measures the current font; AlignControls uses it to keep children below the
 * caption, and Paint uses it to place the frame and the caption's gap.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomGroupBox, "StdCtrls");
VEL_IMPLEMENT_CLASS(TGroupBox, "StdCtrls");

void TGroupBox::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption);
  detail::PublishAppearance(P, clBtnFace);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, false);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  FParentColor = true;
  SetBounds(0, 0, 185, 105);
}

// The canvas takes the control's font first, so layout and painting measure the same text height.
int TCustomGroupBox::CaptionHeight() {
  Canvas()->Font()->Assign(FFont);
  return Canvas()->TextHeight("Wg");
}

void TCustomGroupBox::AlignControls(TControl* AControl, TRect& Rect) {
  // For example, with a client rectangle of 185 by 105 and a caption height of 16, children get
  // (2, 18, 183, 103).
  Rect = ::vel::platform::Rect(Rect.Left + 2, Rect.Top + CaptionHeight() + 2, Rect.Right - 2, Rect.Bottom - 2);
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomGroupBox::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Brush()->SetColor(FColor);
  C->FillRect(R);
  const int H = CaptionHeight();
  // The frame's top sits at half the caption height, so its line runs through the caption's
  // middle.
  detail::DrawFrame(C, Rect(0, H / 2, R.Right, R.Bottom), clBtnShadow);
  if (FText.empty()) return;
  TRect Calc = Rect(0, 0, 0, 0);
  C->TextRect(Calc, FText, TTextFormat{tfCalcRect, tfSingleLine});
  // The gap spans from 6 to 10 plus the text width, clipped 2 pixels inside the right edge; text
  // 40 wide gives 6 to 50.
  const TRect Gap = Rect(6, 0, std::min(R.Right - 2, 10 + Calc.Width()), H);
  C->Brush()->SetColor(FColor);
  C->FillRect(Gap);
  C->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
  C->Brush()->SetStyle(bsClear);
  TRect T = Rect(8, 0, Gap.Right, H);
  C->TextRect(T, FText, TTextFormat{tfSingleLine});
}

}  // namespace vel::platform
