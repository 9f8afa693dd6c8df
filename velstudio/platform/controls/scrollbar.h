// The scroll bar: a horizontal or vertical bar with two arrow buttons, a
// track and a thumb, driven by clicks, held buttons and thumb dragging.
#pragma once

#include "velstudio/export.h"

#include "velstudio/platform/controls/controls.h"

namespace vel::platform {

enum TScrollBarKind { sbHorizontal, sbVertical };
VEL_ENUM(TScrollBarKind, "Forms", sbHorizontal, sbVertical);

/// What the user did: a line or a page up or down, a thumb drag step
/// (scTrack), the thumb dropped (scPosition), the ends, or the end of a
/// scrolling action (scEndScroll, after the button is released).
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
VEL_ENUM(TScrollCode, "StdCtrls", scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
         scEndScroll);

using TScrollEvent = TEvent<TObject*, TScrollCode, int&>;
VEL_EVENT_TYPE(TScrollEvent, "StdCtrls", "Sender: TObject; ScrollCode: TScrollCode; var ScrollPos: Integer");

/// The thickness of a scroll bar in pixels (the width of a vertical one).
constexpr int ScrollBarSize = 16;

/// \brief A scroll bar.
///
/// Position runs from Min to MaxPosition: Max when PageSize is 0, otherwise
/// Max - PageSize + 1, so that a page of PageSize units starting at Position
/// ends at Max. User input calls Scroll (OnScroll may correct the position),
/// then moves the thumb; every change of Position fires OnChange. Holding an
/// arrow or the track repeats the step. The bar never takes the focus.
class VEL_EXPORT TScrollBar : public TCustomControl {
  VEL_CLASS(TScrollBar, TCustomControl)
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  /// Changing the kind swaps width and height.
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  /// Sets the range and the position at once; the position is clamped to the
  /// range. EInvalidOperation when AMax < AMin.
  void SetParams(int APosition, int AMin, int AMax);
  /// The units one page shows (0: the thumb has a fixed size); clamped to the range.
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value < 1 ? 1 : Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value < 1 ? 1 : Value; }
  int MaxPosition() const;

  /// The parts of the bar, in client coordinates (empty when the bar is too short for them).
  TRect LineUpRect() const;
  TRect LineDownRect() const;
  TRect ThumbRect() const;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  VEL_PUBLISH(P);

 protected:
  enum class TPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  /// Fires OnScroll; the handler may change ScrollPos.
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
  /// Fires OnChange.
  virtual void Change();
  void Loaded() override;
  void Paint() override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;

  /// Runs a user scroll: Scroll, then the new position.
  void DoScroll(TScrollCode Code, int NewPos);
  /// One step of the held part (a line, or a page towards the mouse).
  void StepPressed();
  void StopPressing();
  TPart PartAt(TPoint P) const;
  /// Length of the bar along its axis, and the thickness across it.
  int Length() const { return FKind == sbVertical ? FHeight : FWidth; }
  int Thickness() const { return FKind == sbVertical ? FWidth : FHeight; }
  int ButtonLength() const;
  /// The track between the buttons, along the axis: [Start, End).
  void TrackSpan(int& Start, int& End) const;
  /// The thumb along the axis: [Start, End); false when there is no thumb.
  bool ThumbSpan(int& Start, int& End) const;
  /// A span along the axis as a rectangle across the whole thickness.
  TRect SpanRect(int Start, int End) const;
  int Along(TPoint P) const { return FKind == sbVertical ? P.Y : P.X; }

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
  TPart FPressed = TPart::None;  // the part the left button holds
  bool FPressedOver = false;     // the mouse is over the held part
  TPoint FMousePos;              // last mouse position while a part is held
  int FDragOffset = 0;           // from the thumb's start to the mouse, while dragging it
};

}  // namespace vel::platform
