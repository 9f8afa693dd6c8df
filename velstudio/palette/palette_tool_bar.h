// The component palette: a tool bar with one push button per designable class
// of the current palette page, headed by a deselector button that stands for
// no class. Pressing a class button arms its class; the design center asks
// for it when the stage is clicked (GetCurrClass) and releases it after the
// insertion (DeselectComps).
//
// Built in three layers: TVelToolBar places buttons at positions,
// TVelPalleteToolBar makes them one group of check buttons, and
// TVelCompPalleteToolBar fills itself from a design class list.
#pragma once

#include "velstudio/export.h"

#include <string>

#include "velstudio/palette/design_class_list.h"
#include "velstudio/platform/controls/toolbar.h"

namespace vel {

/// \brief A tool bar that inserts, appends, prepends and removes buttons at positions.
class VEL_EXPORT TVelToolBar : public platform::TToolBar {
  VEL_CLASS(TVelToolBar, platform::TToolBar)
  explicit TVelToolBar(platform::TComponent* AOwner) : platform::TToolBar(AOwner) {}

  /// Puts Control on the bar at position Index: at the head for Index 0 or
  /// less (or an empty bar), in the place of the button at Index within the
  /// buttons, after the last button at or beyond the end.
  virtual void InsButton(platform::TControl* Control, int Index);
  /// InsButton at the end.
  virtual void AppendButton(platform::TControl* Control);
  /// InsButton at the head.
  virtual void AddButtonToHead(platform::TControl* Control);
  /// Frees the button at Index; EListError outside 0..ButtonCount-1.
  void RemoveButton(int Index);
  /// Frees every button.
  void Clear();

 protected:
  using platform::TToolBar::RemoveButton;
};

/// \brief A tool bar whose buttons form one group of check buttons while
/// Grouped is true: pressing one releases the others.
class VEL_EXPORT TVelPalleteToolBar : public TVelToolBar {
  VEL_CLASS(TVelPalleteToolBar, TVelToolBar)
  explicit TVelPalleteToolBar(platform::TComponent* AOwner) : TVelToolBar(AOwner) {}

  /// Places Control; a tool button becomes a grouped check button while Grouped.
  void InsButton(platform::TControl* Control, int Index) override;

  bool Grouped() const { return FGrouped; }
  /// A change regroups every button (GroupedAllToolButtons).
  void SetGrouped(bool Value);
  /// Makes every tool button of the bar a check button grouped as the bar is.
  void GroupedAllToolButtons();

 private:
  bool FGrouped = true;
};

/// \brief A palette button: it inserts components of ClassRef. It is never
/// streamed with its owner (the palette builds its buttons itself).
class VEL_EXPORT TVelClassToolBtn : public platform::TToolButton {
  VEL_CLASS(TVelClassToolBtn, platform::TToolButton)
  explicit TVelClassToolBtn(platform::TComponent* AOwner);

  /// The class the button inserts; none for the deselector button.
  platform::TClass ClassRef() const { return FClassRef; }
  void SetClassRef(platform::TClass Value) { FClassRef = Value; }

 private:
  platform::TClass FClassRef = nullptr;
};

/// \brief The component palette, filled from a design class list.
///
/// The buttons are rebuilt from scratch (UpdateButtons) whenever the page,
/// the deselector setting or the class list changes, and by Loaded and
/// Refresh; only a bar that has a parent builds buttons. The buttons are owned
/// by the bar's owner. The class list and its image list are plain
/// references: after changing the list the application calls Refresh, and it
/// clears the reference before it destroys the list.
class VEL_EXPORT TVelCompPalleteToolBar : public TVelPalleteToolBar {
  VEL_CLASS(TVelCompPalleteToolBar, TVelPalleteToolBar)
  VEL_PUBLISH(P);
  /// Takes DefDesignClassList as its class list.
  explicit TVelCompPalleteToolBar(platform::TComponent* AOwner);

  /// The page shown: the entries whose page name equals it exactly, or every
  /// entry while it equals PalleteAllStr.
  const std::string& Pallete() const { return FPallete; }
  void SetPallete(const std::string& Value);
  /// The page name that stands for every page.
  const std::string& PalleteAllStr() const { return FPalleteAllStr; }
  void SetPalleteAllStr(const std::string& Value);
  int DeselectorImageIndex() const { return FDeselectorImageIndex; }
  void SetDeselectorImageIndex(int Value);
  bool ShowDeselector() const { return FShowDeselector; }
  void SetShowDeselector(bool Value);

  TVelDesignClassList* ClassList() const { return FClassList; }
  /// Stores List (also when unchanged), takes its Images and rebuilds the buttons.
  void SetClassList(TVelDesignClassList* List);
  /// Takes the class list's Images again and rebuilds the buttons.
  void Refresh();
  /// Rebuilds the buttons: the deselector (when shown, and pressed), then one
  /// button per entry of the page in list order. Nothing without a parent.
  void UpdateButtons();
  /// Appends a class button for Info; nothing for none.
  void AddClassInfo(const TVelDesignClassInformation* Info);

  /// The deselector: the first button while ShowDeselector, else none.
  platform::TToolButton* GetDeselector() const;
  /// The first button, in bar order, that is down; none when none is.
  platform::TToolButton* GetSelectedButton() const;
  /// The class of the pressed class button; none when no class button is down.
  platform::TClass GetCurrClass() const;
  /// Returns to the no-class state: presses the deselector, or without one
  /// releases the pressed button.
  void DeselectComps();
  /// True when Pallete equals PalleteAllStr (exact comparison); Assign has no effect.
  bool IsPalleteAll(bool Assign = false) const;

 protected:
  void Loaded() override;

 private:
  bool IsPalleteStored() const { return !FPallete.empty(); }
  bool IsPalleteAllStrStored() const { return !FPalleteAllStr.empty(); }
  /// A button owned by the bar's owner.
  TVelClassToolBtn* NewButton();

  std::string FPallete;
  std::string FPalleteAllStr;
  int FDeselectorImageIndex = 0;
  bool FShowDeselector = true;
  TVelDesignClassList* FClassList = nullptr;
};

}  // namespace vel
