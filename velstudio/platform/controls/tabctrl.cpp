/*
 * Draws a row of tab captions above a framed page and lets the user pick a tab by mouse or
 * keyboard. Geometry comes from Layout, which places every tab on an unscrolled row from cached
 * caption widths. TabRect and IndexOfTabAt then shift that row so tab FFirstTab starts at the left
 * edge, and Paint and mouse input share them so drawing and hit testing agree. Any change to the
 * Tabs list reaches TabsChanged, which drops the cached measurements, repairs the selection and
 * scroll position, and realigns the children into DisplayRect. User selections go through
 * SelectByUser (OnChanging, then OnChange); setting TabIndex in code skips both.
 */
#include "velstudio/platform/controls/tabctrl.h"

#include <algorithm>

#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/colors.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TTabControl, "ComCtrls");

namespace {

// Registers the class while static objects are initialised; the comma expression only gives the
// registration call a bool to initialise.
const bool TabControlRegistered = (RegisterClass(TTabControl::StaticClass()), true);

// Metrics of the tabs, in pixels.
constexpr int RowTop = 2;      // above the tabs that are not selected
constexpr int RowLeft = 2;     // left of the first tab
constexpr int TabPadding = 8;  // left and right of a caption
constexpr int MinTabWidth = 32;
constexpr int ArrowWidth = 16;   // each of the two scroll buttons
constexpr int PageInset = 4;     // between the page's frame and its display rectangle
constexpr int SelectedRise = 2;  // the selected tab stands that much higher and wider

// Mixes Part/255 of B into A per channel, so Part 0 gives A and 255 gives B. For example, channels
// 200 and 100 with Part 45 give (200*210 + 100*45)/255 = 182.
TColor Blend(TColor A, TColor B, int Part) {
  const std::int32_t X = ColorToRGB(A), Y = ColorToRGB(B);
  auto Mix = [&](std::uint8_t P, std::uint8_t Q) { return std::uint8_t((P * (255 - Part) + Q * Part) / 255); };
  return RGB(Mix(GetRValue(X), GetRValue(Y)), Mix(GetGValue(X), GetGValue(Y)), Mix(GetBValue(X), GetBValue(Y)));
}

}  // namespace

// The defaults for TabIndex (-1) and TabStop (true) match what the constructor and the field
// initialisers set.
void TTabControl::VelPublish(TPublisher& P) {
  P.Property("Align", &TTabControl::Align, &TTabControl::SetAlign).Default(alNone);
  P.Property("Anchors", &TTabControl::Anchors, &TTabControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Enabled", &TTabControl::Enabled, &TTabControl::SetEnabled).Default(true);
  P.Property("Font", &TTabControl::Font, &TTabControl::SetFont).Stored(&TTabControl::IsFontStored);
  P.Property("ParentFont", &TTabControl::ParentFont, &TTabControl::SetParentFont).Default(true);
  P.Property("PopupMenu", &TTabControl::PopupMenu, &TTabControl::SetPopupMenu);
  P.Property("ShowHint", &TTabControl::ShowHint, &TTabControl::SetShowHint).Default(false);
  P.Property("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
  P.Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex).Default(-1);
  P.Property("TabOrder", &TTabControl::TabOrder, &TTabControl::SetTabOrder).Default(-1);
  P.Property("TabStop", &TTabControl::TabStop, &TTabControl::SetTabStop).Default(true);
  P.Property("Visible", &TTabControl::Visible, &TTabControl::SetVisible).Default(true);
  P.Property("OnChange", &TTabControl::OnChange, &TTabControl::OnChange);
  P.Property("OnChanging", &TTabControl::OnChanging, &TTabControl::OnChanging);
}

// Every change to the list, including SetTabs' Assign, reaches TabsChanged through this binding.
TTabControl::TTabControl(TComponent* AOwner) : TCustomControl(AOwner), FTabs(new TStringList()) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FColor = clBtnFace;
  FTabStop = true;
  FWidth = 289;
  FHeight = 193;
  FTabs->OnChange = TNotifyEvent::Bind<&TTabControl::TabsChanged>(this);
}

// The handler is unhooked before the delete, so nothing the list does while it is destroyed can
// call back into this control.
TTabControl::~TTabControl() {
  FTabs->OnChange = nullptr;
  delete FTabs;
}

// ------------------------------------------------------------------ selection

void TTabControl::SetTabIndex(int Value) {
  // While loading, any index is kept as it is, because the tabs may not be read yet; Loaded checks
  // it afterwards. At other times an out-of-range value becomes -1.
  if (!ComponentState().Contains(csLoading) && (Value < -1 || Value >= FTabs->Count())) Value = -1;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  MakeTabVisible(Value);
  Invalidate();
}

bool TTabControl::CanChange() {
  bool Allow = true;
  if (OnChanging) OnChanging(this, Allow);
  return Allow;
}

void TTabControl::Change() {
  if (OnChange) OnChange(this);
}

// Ignores out-of-range indices and the tab already selected, so neither OnChanging nor OnChange
// fires for a click on the current tab.
void TTabControl::SelectByUser(int Index) {
  if (Index < 0 || Index >= FTabs->Count() || Index == FTabIndex) return;
  if (!CanChange()) return;
  FTabIndex = Index;
  MakeTabVisible(Index);
  Invalidate();
  Change();
}

// FTabCount still holds the count from before this change, so the test below spots the first tab
// being added to an empty control. FFirstTab is clamped because removed tabs may have been the
// ones scrolled to.
void TTabControl::TabsChanged(TObject*) {
  FMeasured = false;
  const int Count = FTabs->Count();
  if (!ComponentState().Contains(csLoading)) {
    if (FTabIndex >= Count) FTabIndex = -1;
    // The first tab of an empty control is selected, as a tab row always shows one.
    if (FTabCount == 0 && Count > 0 && FTabIndex == -1) FTabIndex = 0;
  }
  FTabCount = Count;
  FFirstTab = std::clamp(FFirstTab, 0, std::max(0, Count - 1));
  MakeTabVisible(FTabIndex);
  Realign();
  Invalidate();
}

// Checks the TabIndex that was read while loading against the tabs that were read with it.
void TTabControl::Loaded() {
  TCustomControl::Loaded();
  FTabCount = FTabs->Count();
  if (FTabIndex < -1 || FTabIndex >= FTabs->Count()) FTabIndex = -1;
  MakeTabVisible(FTabIndex);
}

// ------------------------------------------------------------------- geometry

void TTabControl::Measure() const {
  // The cache is dropped by TabsChanged and CMFontChanged. "Wg" gives a height that covers both
  // ascenders and descenders, and captions are measured without their accelerator marks.
  if (FMeasured) return;
  // Through a bitmap canvas: the control's canvas has no device context outside painting.
  TBitmap Canvas(1, 1);
  Canvas.Canvas()->Font()->Assign(FFont);
  FTextHeight = Canvas.Canvas()->TextHeight("Wg");
  FTextWidths.clear();
  for (int I = 0; I < FTabs->Count(); ++I)
    FTextWidths.push_back(Canvas.Canvas()->TextWidth(StripHotkey(FTabs->Get(I))));
  FMeasured = true;
}

int TTabControl::TabHeight() const {
  Measure();
  // A text height of 13 gives 21; anything below 12 still gives the 20-pixel minimum.
  return std::max(20, FTextHeight + 8);
}

// With the default width of 289, this gives 287 without arrows and 287 - 34 = 253 with them.
int TTabControl::RowRight(bool Scrolls) const { return FWidth - RowLeft - (Scrolls ? 2 * ArrowWidth + 2 : 0); }

TTabControl::TTabLayout TTabControl::Layout() const {
  Measure();
  TTabLayout L;
  // The top is offset by SelectedRise so the selected tab has room to rise above the others.
  const int Top = RowTop + SelectedRise, Bottom = RowTop + SelectedRise + TabHeight();
  int X = RowLeft + SelectedRise;
  for (int W : FTextWidths) {
    // A caption 10 pixels wide still gets 32; one 40 wide gets 40 + 16 = 56.
    const int Width = std::max(MinTabWidth, W + 2 * TabPadding);
    L.Rects.push_back(Rect(X, Top, X + Width, Bottom));
    X += Width;
  }
  // Scrolling is decided against the full width without arrows, so the arrows only appear once the
  // tabs overflow it.
  L.Scrolls = X > RowRight(false);
  return L;
}

TRect TTabControl::TabRect(int Index) const {
  const TTabLayout L = Layout();
  if (Index < FFirstTab || Index >= int(L.Rects.size())) return TRect{};
  TRect R = L.Rects[std::size_t(Index)];
  // Every tab moves left by the offset of the first visible tab, so that tab starts where the
  // first tab of an unscrolled row would.
  const int Shift = L.Rects[std::size_t(FFirstTab)].Left - (RowLeft + SelectedRise);
  R.Left -= Shift;
  R.Right -= Shift;
  // A tab that starts at or past the arrows counts as hidden; one that only partly fits is
  // returned whole and clipped when painted.
  if (R.Left >= RowRight(L.Scrolls)) return TRect{};
  return R;
}

int TTabControl::IndexOfTabAt(int X, int Y) const {
  const TTabLayout L = Layout();
  if (X >= RowRight(L.Scrolls)) return -1;
  for (int I = FFirstTab; I < int(L.Rects.size()); ++I) {
    TRect R = TabRect(I);
    // The selected tab is hit-tested with the same raised, widened outline that Paint draws for
    // it.
    if (I == FTabIndex) {
      InflateRect(R, SelectedRise, 0);
      R.Top -= SelectedRise;
    }
    if (PtInRect(R, Point(X, Y))) return I;
  }
  return -1;
}

TRect TTabControl::DisplayRect() const {
  // The page's top edge is one pixel above the bottom of the tabs. With TabHeight 21 and the
  // default 289x193 size, PageTop is 24 and the rectangle is (4, 28, 285, 189).
  const int PageTop = RowTop + SelectedRise + TabHeight() - 1;
  return Rect(PageInset, PageTop + PageInset, std::max(PageInset, FWidth - PageInset),
              std::max(PageTop + PageInset, FHeight - PageInset));
}

// Which 0 is the left-scroll button and 1 the right one; both sit at the right end of the row. At
// width 289 they span 255..271 and 271..287.
TRect TTabControl::ArrowRect(int Which) const {
  const int Right = FWidth - RowLeft;
  const int Top = RowTop + SelectedRise, Bottom = Top + TabHeight() - 2;
  return Which == 0 ? Rect(Right - 2 * ArrowWidth, Top, Right - ArrowWidth, Bottom)
                    : Rect(Right - ArrowWidth, Top, Right, Bottom);
}

void TTabControl::MakeTabVisible(int Index) {
  if (Index < 0 || Index >= FTabs->Count()) return;
  const TTabLayout L = Layout();
  if (!L.Scrolls) {
    FFirstTab = 0;
    return;
  }
  // A tab left of the visible range becomes the first one shown.
  if (Index < FFirstTab) {
    FFirstTab = Index;
    return;
  }
  // Scroll on until the whole tab fits left of the arrows.
  const int Room = RowRight(true) - (RowLeft + SelectedRise);
  // Room is 249 at the default width. FFirstTab advances one tab at a time until the distance from
  // its left edge to the target's right edge fits, and it never passes Index.
  while (FFirstTab < Index && L.Rects[std::size_t(Index)].Right - L.Rects[std::size_t(FFirstTab)].Left > Room)
    ++FFirstTab;
}

void TTabControl::Scroll(int Delta) {
  // Scrolling can go as far as showing only the last tab, but never past it.
  const int First = std::clamp(FFirstTab + Delta, 0, std::max(0, FTabs->Count() - 1));
  if (First == FFirstTab) return;
  FFirstTab = First;
  Invalidate();
}

// Aligned children get the page's display rectangle instead of the whole client area, so they
// never cover the tabs.
void TTabControl::AlignControls(TControl* AControl, TRect& Rect) {
  Rect = DisplayRect();
  TCustomControl::AlignControls(AControl, Rect);
}

// ---------------------------------------------------------------------- input

void TTabControl::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  const TTabLayout L = Layout();
  // The arrows are tested before the tabs because a partly hidden tab can extend under them. The
  // base handler runs in every case.
  if (L.Scrolls && PtInRect(ArrowRect(0), P)) {
    Scroll(-1);
  } else if (L.Scrolls && PtInRect(ArrowRect(1), P)) {
    Scroll(1);
  } else if (const int I = IndexOfTabAt(P.X, P.Y); I >= 0) {
    if (FTabStop) SetFocus();
    SelectByUser(I);
  }
  TCustomControl::WMLButtonDown(Message);
}

void TTabControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int N = FTabs->Count();
  if (Key == 0 || N == 0) return;
  int Target = -1;
  if (Key == VK_TAB && Shift.Contains(ssCtrl))
    Target = ((FTabIndex < 0 ? 0 : FTabIndex) + (Shift.Contains(ssShift) ? N - 1 : 1)) % N;
  else if ((Key == VK_LEFT || Key == VK_RIGHT) && !Shift.Contains(ssCtrl))
    Target = std::clamp(FTabIndex + (Key == VK_LEFT ? -1 : 1), 0, N - 1);
  else
    return;
  // Clearing Key marks the keystroke as used, even when SelectByUser ends up refusing it.
  Key = 0;
  SelectByUser(Target);
}

// The repaint shows or removes the dotted focus rectangle on the selected tab.
void TTabControl::WMSetFocus(TMessage& Message) {
  Invalidate();
  TCustomControl::WMSetFocus(Message);
}

void TTabControl::WMKillFocus(TMessage& Message) {
  Invalidate();
  TCustomControl::WMKillFocus(Message);
}

// A new font changes the caption widths and TabHeight, and so DisplayRect; Realign moves the
// children to the new page.
void TTabControl::CMFontChanged(TMessage& Message) {
  FMeasured = false;
  TCustomControl::CMFontChanged(Message);
  Realign();
}

// ------------------------------------------------------------------- painting

void TTabControl::Paint() {
  TCanvas* C = Canvas();
  const TTabLayout L = Layout();
  const int PageTop = RowTop + SelectedRise + TabHeight() - 1;
  // The strip above the page takes the parent's color, so the gaps between the tabs blend into the
  // parent.
  C->Brush()->SetColor(FParent ? FParent->Color() : FColor);
  C->FillRect(Rect(0, 0, FWidth, PageTop));
  C->Brush()->SetColor(FColor);
  C->FillRect(Rect(0, PageTop, FWidth, FHeight));
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(Rect(0, PageTop, FWidth, FHeight));

  const int Clip = RowRight(L.Scrolls);
  C->Font()->Assign(FFont);
  auto DrawTab = [&](int I, bool Selected) {
    TRect R = TabRect(I);
    if (R.Right <= R.Left) return;
    if (Selected) {
      // Higher and wider, and over the page's frame: the tab opens into the page.
      InflateRect(R, SelectedRise, 0);
      R.Top -= SelectedRise;
    } else {
      // The bottom of a tab that is not selected stops at the page's frame, while the selected tab
      // reaches one pixel lower.
      R.Bottom = PageTop;
    }
    R.Right = std::min(R.Right, Clip);
    if (R.Right <= R.Left) return;
    // A tab that is not selected is the control's color darkened 45/255 of the way towards the
    // shadow color.
    C->Brush()->SetColor(Selected ? FColor : Blend(FColor, clBtnShadow, 45));
    C->FillRect(R);
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
    C->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
    C->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
    if (Selected) {
      C->Brush()->SetColor(clHighlight);
      C->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Top + 3));
    }
    C->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
    C->Brush()->SetStyle(bsClear);
    TRect T = Rect(R.Left, R.Top + (Selected ? SelectedRise : 0), R.Right, R.Bottom);
    C->TextRect(T, FTabs->Get(I), TTextFormat{tfCenter, tfSingleLine, tfVerticalCenter});
    C->Brush()->SetStyle(bsSolid);
    // The dotted focus rectangle is drawn only on the selected tab, and only while the control has
    // the focus.
    if (Selected && Focused()) {
      TRect F = Rect(R.Left + 3, R.Top + 4, R.Right - 3, R.Bottom - 3);
      C->Pen()->SetColor(clHighlight);
      C->Pen()->SetStyle(psDot);
      C->Brush()->SetStyle(bsClear);
      C->Rectangle(F);
      C->Pen()->SetStyle(psSolid);
      C->Brush()->SetStyle(bsSolid);
    }
  };
  // The tabs that are not selected are drawn first, so the raised, wider selected tab is painted
  // over its neighbours' edges.
  for (int I = FFirstTab; I < FTabs->Count(); ++I)
    if (I != FTabIndex) DrawTab(I, false);
  if (FTabIndex >= FFirstTab) DrawTab(FTabIndex, true);

  if (L.Scrolls) {
    for (int Which = 0; Which < 2; ++Which) {
      const TRect R = ArrowRect(Which);
      // The left arrow looks usable when tabs are scrolled out to the left, and the right one
      // until only the last tab is first. The colors only show this; Scroll clamps either way.
      const bool Usable = Which == 0 ? FFirstTab > 0 : FFirstTab < FTabs->Count() - 1;
      C->Brush()->SetColor(FColor);
      C->FillRect(R);
      C->Brush()->SetColor(clBtnShadow);
      C->FrameRect(R);
      const TColor Ink = Usable ? clBtnText : clGrayText;
      C->Pen()->SetColor(Ink);
      C->Brush()->SetColor(Ink);
      const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
      if (Which == 0)
        C->Polygon({Point(CX + 2, CY - 4), Point(CX + 2, CY + 4), Point(CX - 2, CY)});
      else
        C->Polygon({Point(CX - 2, CY - 4), Point(CX - 2, CY + 4), Point(CX + 2, CY)});
    }
  }
}

}  // namespace vel::platform
