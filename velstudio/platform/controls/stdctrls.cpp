
/*
 * Registers the standard control classes during static initialization and decides which control
 * types skip owner-list notifications. It also matches a typed character against a caption's "&"
 * accelerator. The detail::Publish* helpers add groups of TControl and TWinControl properties,
 * with their defaults, to a class's published list. DrawFrame and DrawEdge3 paint the one-pixel
 * borders used by the flat style.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/menus.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_set>

namespace vel::platform {

void RegisterStdControls() {
  RegisterClasses({TLabel::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass(),
                   TGroupBox::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TListBox::StaticClass(),
                   TComboBox::StaticClass(), TPanel::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(),
                   TImage::StaticClass(), TRadioGroup::StaticClass()});
}

// The standard controls link every component they refer to (a label's focus
// control, a control's popup menu) by FreeNotification, so they need not hear
// of every change in their owner's list: deleting N controls of one owner
// would otherwise tell each remaining one of each deletion. Only these exact
// classes are quiet; a class derived from one may hold references of its own.
bool TControl::HearsOwnerChanges() const {
  // typeid of *this yields the dynamic type, which is what lets a derived class miss the set. The
  // set itself is built on the first call.
  static const std::unordered_set<std::type_index> Quiet{
      typeid(TLabel), typeid(TButton), typeid(TCheckBox), typeid(TRadioButton), typeid(TGroupBox),
      typeid(TEdit),  typeid(TMemo),   typeid(TListBox),  typeid(TComboBox),    typeid(TPanel),
      typeid(TBevel), typeid(TShape),  typeid(TImage),    typeid(TRadioGroup)};
  return !Quiet.contains(std::type_index(typeid(*this)));
}

bool IsAccel(std::uint32_t CharCode, const std::string& Caption) {
  auto Fold = [](std::uint32_t C) { return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C; };
  // Stopping before the last byte ignores a trailing "&". The first lone "&" decides the answer:
  // "Save &As" with 'a' folds both to 'A' and matches, "R&&D" has no accelerator, and "&&&x" skips
  // the pair and makes x the accelerator. Only the single byte after "&" is compared.
  for (size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != '&') continue;
    if (Caption[I + 1] == '&') {
      ++I;  // "&&" is a plain ampersand
      continue;
    }
    return Fold(static_cast<unsigned char>(Caption[I + 1])) == Fold(CharCode);
  }
  return false;
}

namespace {

// Initializing this constant runs RegisterStdControls when this file's static objects are
// initialized.
const bool StdControlsRegistered = (RegisterStdControls(), true);

}  // namespace

namespace detail {

void PublishAlignment(TPublisher& P) {
  // Each Publish helper registers one group of properties and their defaults in P.
  // PublishMouseEvents leaves OnDblClick out when WithDblClick is false.
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
}

void PublishAppearance(TPublisher& P, TColor DefaultColor) {
  P.Property("Color", &TControl::Color, &TControl::SetColor).Default(DefaultColor).Stored(&TControl::IsColorStored);
  P.Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
}

void PublishState(TPublisher& P) {
  P.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
}

void PublishMouseEvents(TPublisher& P, bool WithDblClick) {
  P.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
  if (WithDblClick) P.Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
  P.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
  P.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
  P.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
}

void PublishFocusProperties(TPublisher& P, bool TabStopDefault) {
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(TabStopDefault);
}

void PublishKeyEvents(TPublisher& P) {
  P.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  P.Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  P.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  P.Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  P.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}

void DrawFrame(TCanvas* Canvas, const TRect& R, TColor Color) {
  // FrameRect draws with the brush rather than the pen, so the brush colour is set here and stays
  // set after the call.
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

void DrawEdge3(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
  if (detail::IsEmptyRect(R)) return;
  // Width and style are set every time because the canvas may still hold any pen from earlier
  // drawing.
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(TopLeft);
  Canvas->MoveTo(R.Left, R.Bottom - 1);
  Canvas->LineTo(R.Left, R.Top);
  Canvas->LineTo(R.Right - 1, R.Top);
  Canvas->Pen()->SetColor(BottomRight);
  Canvas->MoveTo(R.Right - 1, R.Top);
  Canvas->LineTo(R.Right - 1, R.Bottom - 1);
  // LineTo leaves out its end point, so ending at R.Left - 1 carries the bottom row through
  // R.Left. For R = (0,0,10,5), the TopLeft pen draws column 0 and row 0, and the BottomRight pen
  // draws column 9 and row 4.
  Canvas->LineTo(R.Left - 1, R.Bottom - 1);
}

}  // namespace detail

}  // namespace vel::platform
