// Snapping while the selection is dragged or resized: to the stage's grid and
// to the edges and centre lines of the other controls of the same parent, with
// a thin guide line shown for each match until the drag ends.
//
// Positions are snapped in the client coordinates of the dragged controls'
// parent, so Left and Top (and, for a resize, the moved edges) land on
// multiples of the grid sizes. A guide match within GuideDistance pixels wins
// over the grid on its axis; of several candidates the nearest wins.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <vector>

#include "velstudio/designer/messages.h"
#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/list.h"

namespace vel {

class TVelDesignManager;
class TVelSizer;

/// One alignment guide, in the client coordinates of the design stage: a
/// vertical line at X = Pos from Y = From to Y = To (inclusive) when
/// Vertical, else a horizontal line at Y = Pos from X = From to X = To.
struct TVelGuide {
  bool Vertical = true;
  int Pos = 0;
  int From = 0;
  int To = 0;
  bool operator==(const TVelGuide&) const = default;
};

/// \brief The thin window that shows one guide above the stage's controls;
/// it never takes the mouse.
class VEL_EXPORT TVelGuideLine : public platform::TCustomControl, public IVelDesign {
  VEL_CLASS(TVelGuideLine, platform::TCustomControl)
  explicit TVelGuideLine(platform::TComponent* AOwner);

 protected:
  void Paint() override;
  void WMNCHitTest(platform::TMessage& Message) override;
};

/// \brief Snaps the moves and resizes of a design manager's sizers and shows
/// the alignment guides of the drag under way.
///
/// A drag session starts with the first step of a move sender (or of a
/// resized sizer) and ends with EndDrag, or when the sizer goes.
class VEL_EXPORT TVelSnapper : public platform::TComponent {
  VEL_CLASS(TVelSnapper, platform::TComponent)
  /// The distance in pixels within which an edge or centre line snaps to another's.
  static constexpr int GuideDistance = 5;
  /// The colour of the guide lines.
  static constexpr platform::TColor GuideColor = platform::clFuchsia;

  explicit TVelSnapper(TVelDesignManager* Manager);
  ~TVelSnapper() override;

  /// True when the manager snaps to the grid or to guides.
  bool Active() const;
  /// True while a drag session runs (also after snapping was switched off
  /// during it: its last step lets the controls catch up with the mouse).
  bool Dragging() const { return FSender != nullptr; }
  /// The step a move sender takes for a mouse step of Raw pixels. Snapping
  /// keeps what it held back, so the controls follow the mouse again once
  /// snapping lets go; with Suspended (Alt held) they follow it exactly.
  platform::TPoint SnapMoveStep(TVelSizer* Sender, platform::TPoint Raw, bool Suspended);
  /// Snaps the moved edges (Edge, a WMSZ_ code) of the rectangle a resized
  /// sizer is offered, in screen coordinates.
  platform::TRect SnapSize(TVelSizer* Sender, const platform::TRect& Proposed, platform::WPARAM Edge, bool Suspended);
  /// The step of a key move in direction Dir (one of the four unit steps):
  /// to the next grid line in that direction while snapping to the grid,
  /// else Dir itself.
  platform::TPoint KeyStep(TVelSizer* Sender, platform::TPoint Dir, bool Suspended) const;
  /// Ends the drag session of Sender (nothing for another sizer): its guides go.
  void EndDrag(const TVelSizer* Sender);

  /// The guides shown now.
  const std::vector<TVelGuide>& Guides() const { return FGuides; }
  /// The windows that show them (in the order of Guides).
  int GuideLineCount() const { return FLines->Count(); }
  TVelGuideLine* GuideLines(int Index) const { return static_cast<TVelGuideLine*>(FLines->Items(Index)); }

 protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  // A candidate line: a position on one axis and the candidate it belongs to.
  struct TLine {
    int Pos;
    int Index;
    bool operator<(const TLine& Other) const { return Pos < Other.Pos; }
  };

  TVelDesignManager* FManager;
  // The sizer of the session under way; cleared when it is destroyed.
  TVelSizer* FSender = nullptr;
  // The session's parent and where its client origin lies in the sizers' parent.
  platform::TPoint FOrigin{};
  // The selection's bounds around the sender's control: Left/Top/Right/Bottom
  // offsets from the sender's control rectangle.
  platform::TRect FSelectionOffsets{};
  // The other controls of the parent, and their lines sorted by position.
  std::vector<platform::TRect> FCandidates;
  std::vector<TLine> FXLines;
  std::vector<TLine> FYLines;
  // What snapping has held back of the mouse's way so far.
  platform::TPoint FResidue{};
  std::vector<TVelGuide> FGuides;
  std::unique_ptr<platform::TComponentList> FLines;

  /// Starts a session for Sender unless it runs one already.
  void Begin(TVelSizer* Sender);
  /// The sender's control rectangle for sizer bounds R, in the parent's client coordinates.
  platform::TRect ControlRectOf(const platform::TRect& SizerBounds) const;
  /// The nearest candidate line to any of Lines within GuideDistance: the
  /// distance to it, or false when none is that near.
  bool NearestLine(const std::vector<TLine>& Candidates, std::initializer_list<int> Lines, int& Delta) const;
  /// Collects the guides of every line of Lines that a candidate matches
  /// exactly; Span is the selection's extent along the other axis.
  void AddGuides(bool Vertical, std::initializer_list<int> Lines, int SpanFrom, int SpanTo);
  void ShowGuides();
  void ClearGuides();
};

}  // namespace vel
