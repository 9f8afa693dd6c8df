
/*
 * A list box that paints its own rows from an owned string list, tracking a selected index
 * (FItemIndex, -1 for none) and a first visible row (FTopIndex). The list's OnChange calls
 * ItemsChanged, which pulls both indices back into range. Rows start one pixel inside the border
 * and are each ItemHeight tall, and ItemRect, ItemAtPos, VisibleRows and Paint all rely on that
 * same geometry. Keyboard and mouse selections go through SelectByUser, which fires Click only
 * when the selection actually changes, while SetItemIndex scrolls as needed to keep the selected
 * row visible.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomListBox, "StdCtrls");
VEL_IMPLEMENT_CLASS(TListBox, "StdCtrls");

void TListBox::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  detail::PublishAppearance(P, clWindow);
  P.Property("Items", &TListBox::Items, &TListBox::SetItems);
  P.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(new TStringList()) {
  FTabStop = true;
  FColor = clWindow;
  // OnClick fires when the user selects an item, not on every mouse click.
  FControlStyle.Exclude(csClickEvents);
  FItems->OnChange = TNotifyEvent::Bind<&TCustomListBox::ItemsChanged>(this);
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() {
  // The handler is unhooked before the list is deleted, so that deleting it cannot call
  // ItemsChanged on a box that is being destroyed.
  FItems->OnChange = nullptr;
  delete FItems;
}

int TCustomListBox::ItemHeight() const {
  FCanvas->Font()->Assign(FFont);
  // The row height is the text height plus one, at least 13: a text height of 15 gives 16, and a
  // text height of 10 gives 13.
  return std::max(13, FCanvas->TextHeight("Wg") + 1);
}

// The count leaves out the two border pixels: a height of 97 with rows of 16 gives 95 / 16 = 5. It
// is at least 1 even for a box shorter than a row.
int TCustomListBox::VisibleRows() const { return std::max(1, (FHeight - 2) / ItemHeight()); }

void TCustomListBox::SetItemIndex(int Value) {
  // Any index out of range, including on an empty list, becomes -1, meaning no selection.
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  if (Value >= 0) {
    // These two lines scroll the minimum needed to keep the selection in view: with TopIndex 0, 5
    // visible rows and Value 7, TopIndex becomes 3.
    if (Value < FTopIndex) FTopIndex = Value;
    if (Value >= FTopIndex + VisibleRows()) FTopIndex = Value - VisibleRows() + 1;
  }
  Invalidate();
}

void TCustomListBox::SetTopIndex(int Value) {
  // The clamp keeps the last page full: 20 items and 5 visible rows allow TopIndex values from 0
  // to 15.
  Value = std::clamp(Value, 0, std::max(0, FItems->Count() - VisibleRows()));
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  Invalidate();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomListBox::WMMouseWheel(TMessage& Message) {
  // The high word holds the signed wheel delta, at 120 per notch, and each notch scrolls 3 rows. A
  // delta of -240 gives -2 notches, which moves TopIndex down 6 rows. A partial delta below 120
  // truncates to 0 and does not scroll.
  const int Notches = SHORT(HIWORD(Message.WParam)) / 120;
  SetTopIndex(FTopIndex - 3 * Notches);
  Message.Result = 1;
}

void TCustomListBox::ItemsChanged(TObject*) {
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // Here the cap is the last item, not the last full page as in SetTopIndex.
  if (FTopIndex > std::max(0, FItems->Count() - 1)) FTopIndex = std::max(0, FItems->Count() - 1);
  Invalidate();
}

TRect TCustomListBox::ItemRect(int Index) {
  const int H = ItemHeight();
  // Rows above TopIndex get rectangles at negative offsets, above the client area.
  return Rect(1, 1 + (Index - FTopIndex) * H, FWidth - 1, 1 + (Index - FTopIndex + 1) * H);
}

int TCustomListBox::ItemAtPos(TPoint P, bool Existing) {
  // Points on the border return -1. When Existing is false, space below the last row returns
  // Count.
  if (P.X < 0 || P.X >= FWidth || P.Y < 1 || P.Y >= FHeight - 1) return -1;
  const int I = FTopIndex + (P.Y - 1) / ItemHeight();
  if (I < FItems->Count()) return I;
  return Existing ? -1 : FItems->Count();
}

void TCustomListBox::SelectByUser(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  // Changed is read before SetItemIndex overwrites FItemIndex.
  const bool Changed = Index != FItemIndex;
  SetItemIndex(Index);
  if (Changed) Click();
}

void TCustomListBox::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Focused() ? clHighlight : clBtnShadow);
  C->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  C->Rectangle(R);
  const TRect Inner = Rect(1, 1, R.Right - 1, R.Bottom - 1);
  C->Font()->Assign(FFont);
  for (int I = FTopIndex; I < FItems->Count(); ++I) {
    const TRect IR = ItemRect(I);
    if (IR.Top >= Inner.Bottom) break;
    const TRect Clip = detail::Intersect(IR, Inner);
    const bool Selected = I == FItemIndex;
    if (Selected) {
      C->Brush()->SetColor(FEnabled ? clHighlight : clBtnShadow);
      C->FillRect(Clip);
    }
    C->Font()->SetColor(!FEnabled ? clGrayText : Selected ? clHighlightText : FFont->Color());
    C->Brush()->SetStyle(bsClear);
    C->TextRect(Clip, IR.Left + 2, IR.Top, FItems->Get(I));
  }
  // A thin bar at the right shows where the visible rows lie when not all fit.
  const int Rows = VisibleRows(), Count = FItems->Count();
  if (Count > Rows && Inner.Height() > 0) {
    const TRect Track = Rect(Inner.Right - 5, Inner.Top, Inner.Right, Inner.Bottom);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Track);
    // The thumb height is proportional to the share of rows shown, with a minimum of 8. For a
    // 95-pixel track, 5 rows and 20 items, ThumbH is 23; TopIndex 15 then puts ThumbTop at 72
    // pixels down the track, its bottom. The std::max guards against dividing by zero.
    const int ThumbH = std::max(8, Track.Height() * Rows / Count);
    const int ThumbTop = Track.Top + (Track.Height() - ThumbH) * FTopIndex / std::max(1, Count - Rows);
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(Rect(Track.Left + 1, ThumbTop, Track.Right - 1, ThumbTop + ThumbH));
  }
}

void TCustomListBox::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int N = FItems->Count();
  if (N == 0) return;
  int Target;
  switch (Key) {
    case VK_UP:
      // Up with nothing selected picks the first item. The other keys are clamped below, so Down
      // from -1 gives 0.
      Target = FItemIndex < 0 ? 0 : FItemIndex - 1;
      break;
    case VK_DOWN:
      Target = FItemIndex + 1;
      break;
    case VK_HOME:
      Target = 0;
      break;
    case VK_END:
      Target = N - 1;
      break;
    case VK_PRIOR:
      Target = FItemIndex - VisibleRows();
      break;
    case VK_NEXT:
      Target = FItemIndex + VisibleRows();
      break;
    default:
      return;
  }
  SelectByUser(std::clamp(Target, 0, N - 1));
  // Zeroing the key marks it as handled.
  Key = 0;
}

void TCustomListBox::WMLButtonDown(TMessage& Message) {
  SetFocus();
  const int I = ItemAtPos(LParamToPoint(Message.LParam), true);
  if (I >= 0) {
    // Clicking the item that is already selected fires Click again without changing the selection.
    if (I == FItemIndex)
      Click();
    else
      SelectByUser(I);
  }
  TCustomControl::WMLButtonDown(Message);
}

void TCustomListBox::WMMouseMove(TMessage& Message) {
  // Dragging with the button down moves the selection.
  if (FControlState.Contains(csLButtonDown) && MouseCapture()) {
    const int I = ItemAtPos(LParamToPoint(Message.LParam), true);
    if (I >= 0) SelectByUser(I);
  }
  TCustomControl::WMMouseMove(Message);
}

void TCustomListBox::WMSetFocus(TMessage& Message) {
  // Both focus handlers repaint because Paint draws the frame in a different colour when the box
  // has focus.
  Invalidate();
  TCustomControl::WMSetFocus(Message);
}

void TCustomListBox::WMKillFocus(TMessage& Message) {
  Invalidate();
  TCustomControl::WMKillFocus(Message);
}

}  // namespace vel::platform
