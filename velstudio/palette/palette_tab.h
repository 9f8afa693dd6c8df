// The page tabs of the component palette: one tab per palette page of the
// tool bar's class list; choosing a tab shows that page on the tool bar.
#pragma once

#include "velstudio/export.h"

#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/controls/tabctrl.h"

namespace vel {

/// \brief Tabs that switch the page of a palette tool bar.
///
/// The tabs are the distinct non-empty page names of the tool bar's class
/// list, in the order of their first appearance. A tab the user chooses
/// becomes the tool bar's Pallete; refilling the tabs selects the first one
/// without changing the tool bar's page.
class VEL_EXPORT TVelCompPalleteTab : public platform::TTabControl {
  VEL_CLASS(TVelCompPalleteTab, platform::TTabControl)
  VEL_PUBLISH(P);
  explicit TVelCompPalleteTab(platform::TComponent* AOwner);
  ~TVelCompPalleteTab() override;

  bool AutoFillTabs() const { return FAutoFillTabs; }
  /// Turning it on refills the tabs (not while the form is read: the tabs
  /// and the selected one are read with it).
  void SetAutoFillTabs(bool Value);
  TVelCompPalleteToolBar* PalleteToolBar() const { return FPalleteToolBar; }
  /// A new tool bar refills the tabs while AutoFillTabs is on (not while the form is read).
  void SetPalleteToolBar(TVelCompPalleteToolBar* Value);

  /// Refills the tabs (whatever AutoFillTabs says), then refreshes the tool bar.
  void Refresh();
  /// Replaces the tabs with the page names of the tool bar's class list and
  /// selects the first; nothing without a tool bar or without a class list.
  void UpdateTabs();
  /// Gives the tool bar the page of the selected tab; nothing without a
  /// tool bar or without a selected tab.
  void UpdateToolBarPallete();

  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 protected:
  /// The platform's step (OnChange), then the tool bar's page follows the
  /// chosen tab unless the tabs are being refilled.
  void Change() override;
  void Loaded() override;

 private:
  bool FAutoFillTabs = false;
  TVelCompPalleteToolBar* FPalleteToolBar = nullptr;
  bool FFillingTabs = false;
};

}  // namespace vel
