/*
 * A scroll bar control that maps a Min..Max position onto a track between two arrow buttons and
 * turns mouse input into scroll steps. Every property change goes through SetParams, which clamps
 * the position to Min..MaxPosition and fires OnChange only when the position moves. While loading,
 * values are stored as read and Loaded reconciles them. A press records the held part in FPressed:
 * arrows and track take one step at once and repeat on a timer, while dragging the thumb turns its
 * pixel offset back into a position. User moves pass through DoScroll, so OnScroll can see and
 * alter each one, and the release of a held part ends with scEndScroll.
 */
#include "velstudio/platform/controls/scrollbar.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TScrollBar, "StdCtrls");

namespace {

// The comma expression calls RegisterClass during static initialization and keeps a bool to hold
// the result.
const bool ScrollBarRegistered = (RegisterClass(TScrollBar::StaticClass()), true);

constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT RepeatDelay = 400;    // ms before a held part starts repeating
constexpr UINT RepeatInterval = 50;  // ms between repeated steps
constexpr int MinThumbLength = 8;

}  // namespace

void TScrollBar::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  P.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  P.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  P.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  P.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  P.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  P.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
  detail::PublishState(P);
  P.Property("OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange);
  P.Property("OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  FColor = clScrollBar;
  SetBounds(0, 0, 121, ScrollBarSize);
}

// The repeat timer can only exist while the control has a window handle.
TScrollBar::~TScrollBar() {
  if (FHandle) KillTimer(FHandle, RepeatTimer);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Swapping width and height turns the bar to the other axis with the same shape. This is skipped
  // while loading so the stored bounds are kept as read.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  Invalidate();
}

// With Min 0, Max 100 and PageSize 10, the largest position is 91, so a page starting at 91 covers
// 91..100.
int TScrollBar::MaxPosition() const { return FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax; }

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (ComponentState().Contains(csLoading)) {
    // Properties arrive one by one while reading; they are checked together in Loaded.
    FPosition = APosition;
    FMin = AMin;
    FMax = AMax;
    return;
  }
  // The check comes before any field is assigned, so a failed call leaves the bar unchanged.
  if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
  const bool RangeChanged = AMin != FMin || AMax != FMax;
  FMin = AMin;
  FMax = AMax;
  // Narrowing the range also narrows the page to fit: with Min 0 and Max 4, a page of 10 becomes
  // 5.
  FPageSize = std::min(FPageSize, FMax - FMin + 1);
  const int Pos = std::clamp(APosition, FMin, MaxPosition());
  // A range change repaints even when the position stays, because the thumb's size and place
  // depend on the range.
  if (RangeChanged) Invalidate();
  if (Pos == FPosition) return;
  FPosition = Pos;
  Invalidate();
  Change();
}

void TScrollBar::SetPageSize(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FPageSize = Value;
    return;
  }
  // After the page changes, the position is clamped again. For example, with range 0..100 and
  // position 95, a page of 10 makes MaxPosition 91, so the position moves to 91 and OnChange
  // fires.
  Value = std::clamp(Value, 0, FMax - FMin + 1);
  if (Value == FPageSize) return;
  FPageSize = Value;
  Invalidate();
  SetParams(FPosition, FMin, FMax);  // the largest position may have moved
}

void TScrollBar::Loaded() {
  TCustomControl::Loaded();
  // The order matters: Max is fixed first, then the page against the range, then the position
  // against MaxPosition, which depends on both. No OnChange fires here.
  if (FMax < FMin) FMax = FMin;
  FPageSize = std::clamp(FPageSize, 0, FMax - FMin + 1);
  FPosition = std::clamp(FPosition, FMin, MaxPosition());
  Invalidate();
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::DoScroll(TScrollCode Code, int NewPos) {
  // The proposed position is clamped before OnScroll sees it, and SetParams clamps whatever the
  // handler leaves. scEndScroll only reports and never moves the position.
  int Pos = std::clamp(NewPos, FMin, MaxPosition());
  Scroll(Code, Pos);
  if (Code == scEndScroll) return;
  SetParams(Pos, FMin, FMax);
}

// ------------------------------------------------------------------- geometry

int TScrollBar::ButtonLength() const { return std::max(0, std::min(Thickness(), Length() / 2)); }

void TScrollBar::TrackSpan(int& Start, int& End) const {
  Start = ButtonLength();
  End = std::max(Start, Length() - ButtonLength());
}

bool TScrollBar::ThumbSpan(int& Start, int& End) const {
  int T0, T1;
  TrackSpan(T0, T1);
  const int Track = T1 - T0;
  const int MaxPos = MaxPosition();
  // There is no thumb when the position cannot move, when the bar is disabled, or when the thumb
  // would fill the whole track.
  if (MaxPos <= FMin || !FEnabled) return false;
  const std::int64_t Range = std::int64_t(FMax) - FMin + 1;
  // The thumb's share of the track matches PageSize over Range; with PageSize 0 the thumb is as
  // long as the bar is thick. It is never shorter than 8 px. The 64-bit products keep large ranges
  // from overflowing.
  int Len = FPageSize > 0 ? int(std::int64_t(Track) * FPageSize / Range) : Thickness();
  Len = std::max(Len, MinThumbLength);
  if (Len >= Track) return false;
  // For example, a track of 100 px with range 0..99 and page 25 gives Len 25 and MaxPos 75. At
  // position 75, Start is T0+75, so the thumb ends exactly at the track's end.
  Start = T0 + int(std::int64_t(Track - Len) * (FPosition - FMin) / (MaxPos - FMin));
  End = Start + Len;
  return true;
}

TRect TScrollBar::SpanRect(int Start, int End) const {
  return FKind == sbVertical ? Rect(0, Start, FWidth, End) : Rect(Start, 0, End, FHeight);
}

TRect TScrollBar::LineUpRect() const { return SpanRect(0, ButtonLength()); }

TRect TScrollBar::LineDownRect() const { return SpanRect(Length() - ButtonLength(), Length()); }

TRect TScrollBar::ThumbRect() const {
  int S, E;
  return ThumbSpan(S, E) ? SpanRect(S, E) : TRect{};
}

TScrollBar::TPart TScrollBar::PartAt(TPoint P) const {
  if (!PtInRect(ClientRect(), P)) return TPart::None;
  const int A = Along(P);
  if (A < ButtonLength()) return TPart::LineUp;
  if (A >= Length() - ButtonLength()) return TPart::LineDown;
  int S, E;
  // Without a thumb, clicks on the track hit nothing.
  if (!ThumbSpan(S, E)) return TPart::None;
  if (A < S) return TPart::PageUp;
  if (A >= E) return TPart::PageDown;
  return TPart::Thumb;
}

// ---------------------------------------------------------------------- painting

void TScrollBar::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Brush()->SetColor(FColor);
  C->FillRect(R);
  int S, E;
  const bool HasThumb = ThumbSpan(S, E);
  // The held part of the track darkens while the mouse is over it.
  if (HasThumb && FPressedOver && (FPressed == TPart::PageUp || FPressed == TPart::PageDown)) {
    int T0, T1;
    TrackSpan(T0, T1);
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(FPressed == TPart::PageUp ? SpanRect(T0, S) : SpanRect(E, T1));
  }
  const TColor Arrow = HasThumb ? clBtnText : clGrayText;
  // Forward points down on a vertical bar and right on a horizontal one. The triangle is 8 px wide
  // and 4 px deep around the button's centre; empty buttons on a very short bar are skipped.
  auto Button = [&](const TRect& B, bool Pressed, bool Forward) {
    if (B.Right <= B.Left || B.Bottom <= B.Top) return;
    C->Brush()->SetColor(Pressed ? clBtnShadow : clBtnFace);
    C->FillRect(B);
    detail::DrawFrame(C, B, clBtnShadow);
    const int CX = (B.Left + B.Right) / 2, CY = (B.Top + B.Bottom) / 2;
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(Arrow);
    C->Brush()->SetColor(Arrow);
    if (FKind == sbVertical) {
      if (Forward)
        C->Polygon({Point(CX - 4, CY - 2), Point(CX + 4, CY - 2), Point(CX, CY + 2)});
      else
        C->Polygon({Point(CX - 4, CY + 2), Point(CX + 4, CY + 2), Point(CX, CY - 2)});
    } else {
      if (Forward)
        C->Polygon({Point(CX - 2, CY - 4), Point(CX - 2, CY + 4), Point(CX + 2, CY)});
      else
        C->Polygon({Point(CX + 2, CY - 4), Point(CX + 2, CY + 4), Point(CX - 2, CY)});
    }
  };
  Button(LineUpRect(), FPressed == TPart::LineUp && FPressedOver, false);
  Button(LineDownRect(), FPressed == TPart::LineDown && FPressedOver, true);
  if (HasThumb) {
    const TRect T = SpanRect(S, E);
    C->Brush()->SetColor(FPressed == TPart::Thumb ? cl3DLight : clBtnFace);
    C->FillRect(T);
    detail::DrawFrame(C, T, clBtnShadow);
  }
}

// ------------------------------------------------------------------------ mouse

void TScrollBar::StepPressed() {
  switch (FPressed) {
    case TPart::LineUp:
      // Arrow steps apply only while the mouse is still over the held button, so sliding off
      // pauses the repeat without ending the press.
      if (FPressedOver) DoScroll(scLineUp, FPosition - FSmallChange);
      break;
    case TPart::LineDown:
      if (FPressedOver) DoScroll(scLineDown, FPosition + FSmallChange);
      break;
    case TPart::PageUp:
    case TPart::PageDown: {
      // Pages follow until the thumb reaches the mouse.
      int S, E;
      if (!ThumbSpan(S, E)) break;
      const int A = Along(FMousePos);
      if (FPressed == TPart::PageUp && A < S)
        DoScroll(scPageUp, FPosition - FLargeChange);
      else if (FPressed == TPart::PageDown && A >= E)
        DoScroll(scPageDown, FPosition + FLargeChange);
      break;
    }
    default:
      break;
  }
}

void TScrollBar::StopPressing() {
  if (FHandle) KillTimer(FHandle, RepeatTimer);
  FPressed = TPart::None;
  FPressedOver = false;
  Invalidate();
}

void TScrollBar::WMLButtonDown(TMessage& Message) {
  TCustomControl::WMLButtonDown(Message);  // captures the mouse
  FMousePos = LParamToPoint(Message.LParam);
  FPressed = PartAt(FMousePos);
  FPressedOver = FPressed != TPart::None;
  if (FPressed == TPart::Thumb) {
    int S, E;
    ThumbSpan(S, E);
    // The grab offset keeps the same point of the thumb under the mouse, so the thumb does not
    // jump to the pointer.
    FDragOffset = Along(FMousePos) - S;
  } else if (FPressed != TPart::None) {
    StepPressed();
    // FPressed is checked again because the handlers run by the step may have ended the press. The
    // longer first delay makes a single click give exactly one step.
    if (FHandle && FPressed != TPart::None) SetTimer(FHandle, RepeatTimer, RepeatDelay);
  }
  Invalidate();
}

// A double-click is handled as another press, so fast clicks keep stepping.
void TScrollBar::WMLButtonDblClk(TMessage& Message) { WMLButtonDown(Message); }

void TScrollBar::WMMouseMove(TMessage& Message) {
  FMousePos = LParamToPoint(Message.LParam);
  if (FPressed == TPart::Thumb) {
    int S, E, T0, T1;
    if (ThumbSpan(S, E)) {
      TrackSpan(T0, T1);
      // Free is the number of pixels the thumb can travel. Adding Free / 2 rounds to the nearest
      // position: with Free 50, a span of 100 positions and the thumb 25 px in, the result is
      // (2500 + 25) / 50 = 50.
      const int Free = (T1 - T0) - (E - S);
      const int Start = std::clamp(Along(FMousePos) - FDragOffset, T0, T0 + Free);
      const int Pos =
          FMin + (Free > 0 ? int((std::int64_t(Start - T0) * (MaxPosition() - FMin) + Free / 2) / Free) : 0);
      if (Pos != FPosition) DoScroll(scTrack, Pos);
    }
  } else if (FPressed == TPart::LineUp || FPressed == TPart::LineDown) {
    const bool Over = PartAt(FMousePos) == FPressed;
    if (Over != FPressedOver) {
      FPressedOver = Over;
      Invalidate();
    }
  } else if (FPressed != TPart::None) {
    int S, E;
    // A track press counts as over only while the mouse is still on the side of the thumb where
    // the press began.
    const bool Over = PtInRect(ClientRect(), FMousePos) && ThumbSpan(S, E) &&
                      (FPressed == TPart::PageUp ? Along(FMousePos) < S : Along(FMousePos) >= E);
    if (Over != FPressedOver) {
      FPressedOver = Over;
      Invalidate();
    }
  }
  TCustomControl::WMMouseMove(Message);
}

void TScrollBar::WMLButtonUp(TMessage& Message) {
  const TPart Was = FPressed;
  StopPressing();
  // Dropping the thumb reports the final position with scPosition; every held part then ends with
  // scEndScroll.
  if (Was == TPart::Thumb) DoScroll(scPosition, FPosition);
  if (Was != TPart::None) DoScroll(scEndScroll, FPosition);
  TCustomControl::WMLButtonUp(Message);
}

void TScrollBar::WMTimer(TMessage& Message) {
  if (Message.WParam != RepeatTimer) {
    TCustomControl::WMTimer(Message);
    return;
  }
  // A thumb drag is driven by mouse moves, not by repeats, so the timer stops for it just as it
  // does once the press has ended.
  if (FPressed == TPart::None || FPressed == TPart::Thumb) {
    KillTimer(FHandle, RepeatTimer);
    return;
  }
  // Setting the same timer again replaces the 400 ms first delay with the 50 ms repeat interval.
  SetTimer(FHandle, RepeatTimer, RepeatInterval);
  StepPressed();
}

void TScrollBar::WMCancelMode(TMessage& Message) {
  // Cancelling ends the press like a release, but a dragged thumb gets no scPosition.
  const bool Was = FPressed != TPart::None;
  StopPressing();
  if (Was) DoScroll(scEndScroll, FPosition);
  TCustomControl::WMCancelMode(Message);
}

}  // namespace vel::platform
