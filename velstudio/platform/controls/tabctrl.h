// The tab control: a row of tabs above a page.
#pragma once

#include "velstudio/export.h"

#include <vector>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace vel::platform {

/// The user is about to select another tab; AllowChange false keeps the current one.
using TTabChangingEvent = TEvent<TObject*, bool&>;
VEL_EVENT_TYPE(TTabChangingEvent, "ComCtrls", "Sender: TObject; var AllowChange: Boolean");

/// \brief A row of tabs, one per string of Tabs, above a page that holds the
/// child controls (aligned children fill the page, not the tabs).
///
/// The user selects a tab with the mouse, or with Ctrl+Tab, Ctrl+Shift+Tab
/// and the arrow keys while the control has the focus; CanChange (OnChanging)
/// may refuse, and Change (OnChange) follows a selection the user made.
/// Setting TabIndex in code calls neither. Tabs that do not fit scroll with
/// two arrow buttons at the right end of the row.
class VEL_EXPORT TTabControl : public TCustomControl {
  VEL_CLASS(TTabControl, TCustomControl)
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  /// The captions of the tabs ("&" marks an accelerator).
  TStrings* Tabs() const { return FTabs; }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  /// The selected tab, -1 for none. Setting it does not call Change; a value
  /// outside the tabs selects none. When the first tab is added to an empty
  /// control it becomes the selected one.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);

  /// The tab at a point of the client area, -1 when none is there.
  int IndexOfTabAt(int X, int Y) const;
  /// The rectangle of a tab as it is shown (empty when it is scrolled out of sight).
  TRect TabRect(int Index) const;
  /// The page below the tabs, inside its frame.
  TRect DisplayRect() const;
  /// The height of the row of tabs.
  int TabHeight() const;
  /// The first tab shown (the ones before it are scrolled out to the left).
  int FirstVisibleTab() const { return FFirstTab; }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  VEL_PUBLISH(P);

 protected:
  /// Asked before the user's selection takes effect: fires OnChanging.
  virtual bool CanChange();
  /// Follows a selection the user made: fires OnChange.
  virtual void Change();
  void Loaded() override;
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

 private:
  struct TTabLayout {
    std::vector<TRect> Rects;  // every tab's place on an unscrolled row
    bool Scrolls = false;
  };
  TTabLayout Layout() const;
  /// Measures the captions again when they or the font changed.
  void Measure() const;
  /// The tabs' room on the row: the width without the scroll arrows when they show.
  int RowRight(bool Scrolls) const;
  TRect ArrowRect(int Which) const;
  void TabsChanged(TObject* Sender);
  /// Selects Index for the user: CanChange, the selection, Change.
  void SelectByUser(int Index);
  void MakeTabVisible(int Index);
  void Scroll(int Delta);

  TStringList* FTabs;
  int FTabIndex = -1;
  int FFirstTab = 0;
  int FTabCount = 0;  // the number of tabs when they last changed
  mutable bool FMeasured = false;
  mutable std::vector<int> FTextWidths;
  mutable int FTextHeight = 0;
};

}  // namespace vel::platform
