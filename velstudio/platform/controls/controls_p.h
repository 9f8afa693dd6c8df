// Private helpers shared by the sources of the standard and extra controls:
// the published properties they have in common and their frame drawing.
#pragma once

#include <algorithm>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/gfx/canvas.h"
#include "velstudio/platform/rtl/publish.h"

namespace vel::platform {

namespace detail {
// Published properties shared by the controls, in the order the classes list them.
void PublishAlignment(TPublisher& P);                             // Align, Anchors
void PublishAppearance(TPublisher& P, TColor DefaultColor);       // Color, Font, ParentColor, ParentFont
void PublishState(TPublisher& P);                                 // Enabled, PopupMenu, ShowHint, Visible
void PublishMouseEvents(TPublisher& P, bool WithDblClick);        // OnClick, OnDblClick, OnMouse...
void PublishFocusProperties(TPublisher& P, bool TabStopDefault);  // TabOrder, TabStop
void PublishKeyEvents(TPublisher& P);                             // OnEnter, OnExit, OnKey...
/// Draws a 1-pixel frame just inside R.
void DrawFrame(TCanvas* Canvas, const TRect& R, TColor Color);
/// Flat raised or sunken edge: TopLeft colour on the top and left, BottomRight on the others.
void DrawEdge3(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight);

/// The overlap of A and B (empty when they do not meet).
inline TRect Intersect(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}
inline bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
}  // namespace detail

}  // namespace vel::platform
