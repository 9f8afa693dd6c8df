/*
 * Implements the panel, bevel, shape, image and radio group controls, registers each class and
 * publishes their properties. The panel paints an outer bevel, a border gap and an inner bevel
 * inward from its client edge. It shrinks the area given to aligned children by the same total, so
 * children sit inside the bevels. Bevel, shape and image setters store the value and invalidate,
 * and all drawing happens in Paint. The radio group keeps one radio button per string in its item
 * list and rebuilds the buttons when the list changes. It lays them out column by column and uses
 * the FUpdating flag so that its own checking of buttons is not taken as a user click.
 */
#include "velstudio/platform/controls/extctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/menus.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomPanel, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TPanel, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TBevel, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TShape, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TImage, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TCustomRadioGroup, "ExtCtrls");
VEL_IMPLEMENT_CLASS(TRadioGroup, "ExtCtrls");

namespace {

// Moves every edge inward by D, so a positive D shrinks the rect by 2*D in each dimension and a
// negative D grows it; for example (0,0,185,41) with D=2 gives (2,2,183,39).
TRect Inflated(const TRect& R, int D) { return Rect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

// The edge colours of a lowered or raised cut.
void CutColors(bool Lowered, TColor& TopLeft, TColor& BottomRight) {
  // A lowered cut is dark at the top-left and light at the bottom-right; a raised cut swaps the
  // two.
  TopLeft = Lowered ? clBtnShadow : clBtnHighlight;
  BottomRight = Lowered ? clBtnHighlight : clBtnShadow;
}

}  // namespace

// ================================================================ TCustomPanel

void TPanel::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  // Each Default here matches the value the panel starts with from its field initializers and
  // constructor, such as bvRaised, 1 and clBtnFace.
  P.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  P.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  P.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  P.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  P.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
  P.Property("Caption", &TPanel::Caption, &TPanel::SetCaption);
  detail::PublishAppearance(P, clBtnFace);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, false);
  detail::PublishMouseEvents(P, true);
  P.Property("OnEnter", &TPanel::OnEnter, &TPanel::OnEnter);
  P.Property("OnExit", &TPanel::OnExit, &TPanel::OnExit);
  P.Property("OnResize", &TPanel::OnResize, &TPanel::OnResize);
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The panel can hold child controls and fills its whole client area itself in Paint.
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csOpaque);
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  // The bevel and border setters share one pattern: an unchanged value returns early, otherwise
  // BevelSize changes, so Realign lays the children out again before the repaint.
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // A bevel that is on always takes at least one pixel: 0 or a negative width becomes 1.
  Value = std::max(1, Value);
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value) {
  // A negative border width becomes 0.
  Value = std::max(0, Value);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment only moves the caption, so no realign is needed.
  Invalidate();
}

int TCustomPanel::BevelSize() const {
  // Total inset from the client edge; for example BorderWidth 2, BevelWidth 3 and both cuts on
  // gives 2+3+3 = 8, and the defaults (outer raised only) give 1.
  int N = FBorderWidth;
  if (FBevelOuter != bvNone) N += FBevelWidth;
  if (FBevelInner != bvNone) N += FBevelWidth;
  return N;
}

void TCustomPanel::AlignControls(TControl* AControl, TRect& Rect) {
  // The rect shrinks before the base class aligns, so aligned children fill only the part inside
  // the bevels; the default 185x41 panel leaves (1,1,184,40).
  Rect = Inflated(Rect, BevelSize());
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomPanel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetColor(FColor);
  C->FillRect(R);
  // Draws FBevelWidth one-pixel rings, shrinking the captured R by 1 after each, so the inner cut
  // and the caption start where the outer cut stopped. bvSpace reserves the same room without
  // drawing.
  auto DrawCut = [&](TBevelCut Cut) {
    if (Cut == bvNone) return;
    TColor TL, BR;
    CutColors(Cut == bvLowered, TL, BR);
    for (int I = 0; I < FBevelWidth; ++I) {
      if (Cut != bvSpace) detail::DrawEdge3(C, R, TL, BR);
      R = Inflated(R, 1);
    }
  };
  DrawCut(FBevelOuter);
  // The border gap lies between the two cuts, in the same order that BevelSize adds them.
  R = Inflated(R, FBorderWidth);
  DrawCut(FBevelInner);
  // With no caption only the fill and the bevels are drawn.
  if (FText.empty()) return;
  C->Font()->Assign(FFont);
  if (!FEnabled) C->Font()->SetColor(clGrayText);
  // A clear brush draws the text over the fill without painting a background box behind it.
  C->Brush()->SetStyle(bsClear);
  // The text is always vertically centred; for left alignment neither horizontal flag is added.
  TTextFormat F{tfSingleLine, tfVerticalCenter};
  if (FAlignment == taCenter) F.Include(tfCenter);
  if (FAlignment == taRightJustify) F.Include(tfRight);
  // One more pixel of margin inside the inner bevel keeps the text off the edge.
  TRect T = Inflated(R, 1);
  C->TextRect(T, FText, F);
}

// ====================================================================== TBevel

void TBevel::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("ShowHint", &TBevel::ShowHint, &TBevel::SetShowHint).Default(false);
  P.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  P.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
  P.Property("Visible", &TBevel::Visible, &TBevel::SetVisible).Default(true);
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  TColor A, B;
  // A colours the top and left edges and B the bottom and right edges, for the bevel's style.
  CutColors(FStyle == bsLowered, A, B);
  // Each line is a one-pixel strip across the full width (HLine) or full height (VLine) of the
  // client area.
  auto HLine = [&](int Y, TColor Color) { detail::DrawFrame(C, Rect(0, Y, R.Right, Y + 1), Color); };
  auto VLine = [&](int X, TColor Color) { detail::DrawFrame(C, Rect(X, 0, X + 1, R.Bottom), Color); };
  switch (FShape) {
    case bsBox:
      detail::DrawEdge3(C, R, A, B);
      break;
    case bsFrame:
      // Two rectangles offset by one pixel, each drawn in one colour; the second is drawn after
      // the first and covers it where they cross.
      detail::DrawEdge3(C, Rect(0, 0, R.Right - 1, R.Bottom - 1), A, A);
      detail::DrawEdge3(C, Rect(1, 1, R.Right, R.Bottom), B, B);
      break;
    case bsTopLine:
      HLine(0, A);
      HLine(1, B);
      break;
    case bsBottomLine:
      // The bottom line uses the last two pixel rows; a height of 50 gives rows 48 and 49.
      HLine(R.Bottom - 2, A);
      HLine(R.Bottom - 1, B);
      break;
    case bsLeftLine:
      VLine(0, A);
      VLine(1, B);
      break;
    case bsRightLine:
      // The right line uses the last two pixel columns.
      VLine(R.Right - 2, A);
      VLine(R.Right - 1, B);
      break;
    case bsSpacer:
      // A spacer paints nothing and only takes up room.
      break;
  }
}

// ====================================================================== TShape

void TShape::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Brush", &TShape::Brush, &TShape::SetBrush);
  P.Property("Enabled", &TShape::Enabled, &TShape::SetEnabled).Default(true);
  P.Property("Pen", &TShape::Pen, &TShape::SetPen);
  P.Property("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
  P.Property("ShowHint", &TShape::ShowHint, &TShape::SetShowHint).Default(false);
  P.Property("Visible", &TShape::Visible, &TShape::SetVisible).Default(true);
  P.Property("OnMouseDown", &TShape::OnMouseDown, &TShape::OnMouseDown);
  P.Property("OnMouseMove", &TShape::OnMouseMove, &TShape::OnMouseMove);
  P.Property("OnMouseUp", &TShape::OnMouseUp, &TShape::OnMouseUp);
}

// The shape owns its pen and brush; they are made here and deleted in the destructor.
TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), FPen(new TPen()), FBrush(new TBrush()) {
  FControlStyle.Include(csReplicatable);
  // Any change to the pen or the brush repaints the shape through StyleChanged.
  FPen->OnChange = TNotifyEvent::Bind<&TShape::StyleChanged>(this);
  FBrush->OnChange = TNotifyEvent::Bind<&TShape::StyleChanged>(this);
  SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
  delete FPen;
  delete FBrush;
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint() {
  TCanvas* C = Canvas();
  // The canvas takes the shape's own pen and brush each time, so settings left by earlier drawing
  // do not carry over.
  C->Pen()->Assign(FPen);
  C->Brush()->Assign(FBrush);
  TRect R = ClientRect();
  // Square kinds use the largest centred square; a 65x40 client gives S=40 placed at (12,0).
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    const int S = std::min(R.Width(), R.Height());
    R = Bounds((R.Width() - S) / 2, (R.Height() - S) / 2, S, S);
  }
  // Only the ellipse and circle kinds use Ellipse; every other kind, the rounded ones included,
  // draws a rectangle.
  if (FShape == stEllipse || FShape == stCircle)
    C->Ellipse(R);
  else
    C->Rectangle(R);
}

// ====================================================================== TImage

void TImage::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  P.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  P.Property("Enabled", &TImage::Enabled, &TImage::SetEnabled).Default(true);
  P.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  P.Property("PopupMenu", &TImage::PopupMenu, &TImage::SetPopupMenu);
  P.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  P.Property("ShowHint", &TImage::ShowHint, &TImage::SetShowHint).Default(false);
  P.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  P.Property("Visible", &TImage::Visible, &TImage::SetVisible).Default(true);
  detail::PublishMouseEvents(P, true);
}

// The image owns its picture, and every change to the picture goes through PictureChanged.
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture()) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // The handler is detached first, so a change event raised while the picture is deleted cannot
  // reach this image.
  FPicture->OnChange = nullptr;
  delete FPicture;
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  Invalidate();
}

void TImage::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Turning AutoSize on resizes to the current picture at once, through the same path as a picture
  // change.
  PictureChanged(this);
}

void TImage::PictureChanged(TObject*) {
  // An empty picture leaves the size alone; Left and Top stay where they are.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
  Invalidate();
}

TRect TImage::DestRect() const {
  // The control's size is used, not the picture's, as the area to fill or centre in.
  const int CW = FWidth, CH = FHeight;
  int W = FPicture->Width(), H = FPicture->Height();
  // An empty picture gives an empty rect.
  if (W <= 0 || H <= 0) return Rect(0, 0, 0, 0);
  if (FStretch) {
    // When stretching without keeping proportions, the picture covers the whole control.
    if (!FProportional) return Rect(0, 0, CW, CH);
    // The largest size with the picture's proportions that fits.
    if (std::int64_t(CW) * H <= std::int64_t(CH) * W) {
      H = int(std::int64_t(H) * CW / W);
      W = CW;
    } else {
      W = int(std::int64_t(W) * CH / H);
      H = CH;
    }
  }
  int X = 0, Y = 0;
  // Without Center the picture sits at the top-left. A picture larger than the control gets
  // negative offsets and overhangs evenly; CW=100 and W=140 give X=-20.
  if (FCenter) {
    X = (CW - W) / 2;
    Y = (CH - H) / 2;
  }
  return Bounds(X, Y, W, H);
}

void TImage::Paint() {
  TCanvas* C = Canvas();
  // At design time a dashed outline marks the control even when it has no picture.
  if (ComponentState().Contains(csDesigning)) {
    C->Pen()->SetStyle(psDash);
    C->Pen()->SetColor(clBtnShadow);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(ClientRect());
    // The pen style goes back to solid after the outline.
    C->Pen()->SetStyle(psSolid);
  }
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return;
  const TRect D = DestRect();
  // A picture that needs no scaling is drawn at its own size; any other goes through StretchDraw.
  if (D.Width() == G->Width() && D.Height() == G->Height())
    C->Draw(D.Left, D.Top, G);
  else
    C->StretchDraw(D, G);
}

// =========================================================== TCustomRadioGroup

void TRadioGroup::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
  detail::PublishAppearance(P, clBtnFace);
  P.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
  // -1 means no item is checked.
  P.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  P.Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  P.Property("OnClick", &TRadioGroup::OnClick, &TRadioGroup::OnClick);
  detail::PublishKeyEvents(P);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(new TStringList()) {
  // The group takes no other child controls; its only children are the buttons it makes.
  FControlStyle.Exclude(csAcceptsControls);
  FItems->OnChange = TNotifyEvent::Bind<&TCustomRadioGroup::ItemsChanged>(this);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The items' handler is cleared before they are deleted, so deleting them cannot trigger
  // ItemsChanged.
  FItems->OnChange = nullptr;
  delete FItems;
  // The buttons go with the children, with their clicks no longer reaching the group.
  for (TRadioButton* B : FButtons) B->OnClick = nullptr;
}

// No child is reported for streaming, so the buttons are never saved; they are rebuilt from Items
// when the group loads.
void TCustomRadioGroup::GetChildren(const TGetChildProc&, TComponent*) {}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // While loading, the buttons may not exist yet, so the index is only stored; Loaded applies it
  // after UpdateButtons.
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // Out-of-range values become -1; 5 with three buttons unchecks them all.
  if (Value < 0 || Value >= int(FButtons.size())) Value = -1;
  // FUpdating makes ButtonClick ignore clicks that SetChecked may raise, so a change made in code
  // does not fire Click.
  FUpdating = true;
  if (Value < 0) {
    for (TRadioButton* B : FButtons) B->SetChecked(false);
  } else {
    // Only the chosen button is set checked here; this method does not touch the others in this
    // branch.
    FButtons[size_t(Value)]->SetChecked(true);
  }
  FUpdating = false;
  FItemIndex = Value;
}

void TCustomRadioGroup::SetColumns(int Value) {
  // Columns is clamped to 1..16, so 0 becomes 1 and 20 becomes 16; the lower bound also keeps
  // ArrangeButtons from dividing by zero.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::Loaded() {
  // The order matters: the base class finishes loading, then buttons are built from the loaded
  // items, and only then is the stored index applied and checked against them.
  TCustomGroupBox::Loaded();
  UpdateButtons();
  SetItemIndex(FItemIndex);
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  // Item changes made while streaming are ignored; Loaded rebuilds the buttons once at the end.
  if (ComponentState().Contains(csLoading)) return;
  UpdateButtons();
}

void TCustomRadioGroup::UpdateButtons() {
  // Existing buttons are reused. Surplus ones are deleted from the end, missing ones are added,
  // and then every caption and check state is refreshed.
  const int N = FItems->Count();
  FUpdating = true;
  while (int(FButtons.size()) > N) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (int(FButtons.size()) < N) {
    // Buttons have no owner component; the group parents them to itself and deletes the surplus
    // ones itself.
    auto* B = new TRadioButton(nullptr);
    B->OnClick = TNotifyEvent::Bind<&TCustomRadioGroup::ButtonClick>(this);
    // New buttons follow the group's current enabled state.
    B->SetEnabled(FEnabled);
    B->SetParent(this);
    FButtons.push_back(B);
  }
  for (int I = 0; I < N; ++I) {
    FButtons[size_t(I)]->SetCaption(FItems->Get(I));
    // An index beyond the new item count checks no button and is reset to -1 below; index 4 with
    // three items becomes -1.
    FButtons[size_t(I)]->SetChecked(I == FItemIndex);
  }
  FUpdating = false;
  if (FItemIndex >= N) FItemIndex = -1;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  const int N = int(FButtons.size());
  if (N == 0) return;
  // Buttons fill the area below the caption, 8 pixels in from the left and right and 4 from the
  // bottom.
  const int Top = CaptionHeight() + 2;
  const TRect Area = Rect(8, Top, FWidth - 8, FHeight - 4);
  // Rows are rounded up and filled column by column: 5 items in 2 columns give 3 rows, with items
  // 0 to 2 in column 0 and items 3 and 4 in column 1.
  const int Rows = (N + FColumns - 1) / FColumns;
  // max(1, ...) keeps the row and column sizes positive when the control is too small.
  const int RowH = std::max(1, Area.Height() / Rows);
  const int ColW = std::max(1, Area.Width() / FColumns);
  // Each button is at most the caption height plus 4 pixels tall and is centred vertically in its
  // row.
  const int H = std::min(RowH, CaptionHeight() + 4);
  for (int I = 0; I < N; ++I) {
    const int Col = I / Rows, Row = I % Rows;
    // Width ColW-4 leaves a 4-pixel gap between columns.
    FButtons[size_t(I)]->SetBounds(Area.Left + Col * ColW, Area.Top + Row * RowH + (RowH - H) / 2, ColW - 4, H);
  }
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  // Clicks raised by the group's own SetChecked calls are ignored.
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (It == FButtons.end()) return;
  // The item index is the button's position in FButtons, which follows the item order.
  FItemIndex = int(It - FButtons.begin());
  Click();
}

void TCustomRadioGroup::Resize() {
  // The buttons are laid out again before the base class handles the resize.
  ArrangeButtons();
  TCustomGroupBox::Resize();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message) {
  TCustomGroupBox::CMEnabledChanged(Message);
  // Every button follows the group's new enabled state.
  for (TRadioButton* B : FButtons) B->SetEnabled(FEnabled);
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message) {
  TCustomGroupBox::CMFontChanged(Message);
  // The caption height depends on the font, and ArrangeButtons uses it for both the top offset and
  // the row height.
  ArrangeButtons();
}

}  // namespace vel::platform
