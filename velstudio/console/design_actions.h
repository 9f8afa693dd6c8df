// The design actions: every design command as a platform action, so that an
// application can put it on its menus, tool bars and shortcuts and have it
// enabled and disabled by its own rule.
//
// Each action works through the design center in ConsoleCenter: the edit
// commands (copy, cut, paste, select all, delete) call the center, the
// commands on selected controls (z-order, flipping, and alignment, size and
// scale through their dialogs) call the center's design manager. An action is
// enabled while the center and its manager are enabled and the manager's
// design stage is visible; most also need a selection. A disabled action runs
// no command, whether it was started by a click, a shortcut or code. Every
// action but select all marks the design dirty when it runs.
#pragma once

#include "velstudio/export.h"

#include <string>

#include "velstudio/platform/controls/actnlist.h"

namespace vel {

class TVelDesignCenter;

/// \brief The base of the design actions: the center they work through and
/// the enabling rule.
class VEL_EXPORT TVelDesignAction : public platform::TCustomAction {
  VEL_CLASS(TVelDesignAction, platform::TCustomAction)
  VEL_PUBLISH(P);
  explicit TVelDesignAction(platform::TComponent* AOwner);

  /// The center the action works through; none after the center is destroyed.
  TVelDesignCenter* ConsoleCenter() const { return FConsoleCenter; }
  /// A plain reference: the center is not told.
  void SetConsoleCenter(TVelDesignCenter* Value);

  /// Brings Enabled up to date for a target the action handles (these
  /// actions declare none): it stays true only with a center and a visible
  /// design stage.
  void UpdateTarget(platform::TObject* Target) override;
  /// Sets Enabled to JudgeEnabled; handled, so OnUpdate does not fire.
  bool Update() override;
  /// True when the center is set and enabled, it has an enabled design
  /// manager and that manager a visible design stage. An error while these are
  /// read gives false.
  virtual bool JudgeEnabled();
  /// The platform's step (it brings the action up to date and fires
  /// OnExecute when enabled), then the center is marked dirty. True when
  /// the action was enabled (it ran) or an OnExecute handler ran.
  bool Execute() override;

  /// Sets the caption again from the resource string the class was made
  /// with (and the hint, where the class shows one), so that a translation
  /// put in force since shows.
  void LoadResCaption();

  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 protected:
  /// The caption comes from the resource string Caption; with HintToo the
  /// hint is the caption twice ("caption|caption").
  void SetResCaption(std::string (*Caption)(), bool HintToo);
  /// Brings the action up to date and tells whether it is enabled now.
  bool CanRun();

 private:
  TVelDesignCenter* FConsoleCenter = nullptr;
  std::string (*FResCaption)() = nullptr;
  bool FHintToo = false;
};

/// \brief The base of the edit commands.
class VEL_EXPORT TVelDesignEditAction : public TVelDesignAction {
  VEL_CLASS(TVelDesignEditAction, TVelDesignAction)
  explicit TVelDesignEditAction(platform::TComponent* AOwner) : TVelDesignAction(AOwner) {}
};

/// \brief The base of the component commands.
class VEL_EXPORT TVelDesignCompAction : public TVelDesignAction {
  VEL_CLASS(TVelDesignCompAction, TVelDesignAction)
  explicit TVelDesignCompAction(platform::TComponent* AOwner) : TVelDesignAction(AOwner) {}
};

/// \brief The base of the commands on selected controls: they need a
/// selection. Execute runs the command, then the base step.
class VEL_EXPORT TVelDesignSelCtrlAction : public TVelDesignCompAction {
  VEL_CLASS(TVelDesignSelCtrlAction, TVelDesignCompAction)
  explicit TVelDesignSelCtrlAction(platform::TComponent* AOwner) : TVelDesignCompAction(AOwner) {}
  /// The base rule and at least one selected component.
  bool JudgeEnabled() override;
};

/// \brief Copies the selection to the clipboard.
class VEL_EXPORT TVelDesignEditCopy : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditCopy, TVelDesignEditAction)
  explicit TVelDesignEditCopy(platform::TComponent* AOwner);
  /// The base rule, a selection, and the design stage not first in it.
  bool JudgeEnabled() override;
  /// Also needs a selection.
  void UpdateTarget(platform::TObject* Target) override;
  bool Execute() override;
};

/// \brief Copies the selection, then deletes it (the design stage stays).
class VEL_EXPORT TVelDesignEditCut : public TVelDesignEditCopy {
  VEL_CLASS(TVelDesignEditCut, TVelDesignEditCopy)
  explicit TVelDesignEditCut(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Pastes the clipboard's components.
class VEL_EXPORT TVelDesignEditPaste : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditPaste, TVelDesignEditAction)
  explicit TVelDesignEditPaste(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Selects every control of the stage. It neither fires OnExecute nor
/// marks the design dirty; Execute answers whether it selected.
class VEL_EXPORT TVelDesignEditSelAll : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditSelAll, TVelDesignEditAction)
  explicit TVelDesignEditSelAll(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Deletes the selection (the design stage stays).
class VEL_EXPORT TVelDesignEditDelSel : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditDelSel, TVelDesignEditAction)
  explicit TVelDesignEditDelSel(platform::TComponent* AOwner);
  /// The base rule, a selection, and the design stage not first in it.
  bool JudgeEnabled() override;
  bool Execute() override;
};

/// \brief Takes back the last design command (Ctrl+Z).
class VEL_EXPORT TVelDesignEditUndo : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditUndo, TVelDesignEditAction)
  explicit TVelDesignEditUndo(platform::TComponent* AOwner);
  /// The base rule and a step to undo.
  bool JudgeEnabled() override;
  /// The base step, then the center's Undo; true when that ran.
  bool Execute() override;
};

/// \brief Repeats the last design command taken back (Ctrl+Shift+Z, Ctrl+Y).
class VEL_EXPORT TVelDesignEditRedo : public TVelDesignEditAction {
  VEL_CLASS(TVelDesignEditRedo, TVelDesignEditAction)
  explicit TVelDesignEditRedo(platform::TComponent* AOwner);
  /// The base rule and a step to redo.
  bool JudgeEnabled() override;
  /// The base step, then the center's Redo; true when that ran.
  bool Execute() override;
};

/// \brief Brings the selected controls to the front.
class VEL_EXPORT TVelDesignSelCtrlBringToFront : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlBringToFront, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlBringToFront(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Sends the selected controls to the back.
class VEL_EXPORT TVelDesignSelCtrlSendToBack : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlSendToBack, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlSendToBack(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Mirrors the children of the selected containers.
class VEL_EXPORT TVelDesignSelCtrlFlipSelChildren : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlFlipSelChildren, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlFlipSelChildren(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Mirrors every control of the stage.
class VEL_EXPORT TVelDesignSelCtrlFlipAllChildren : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlFlipAllChildren, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlFlipAllChildren(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Aligns the selected controls as the alignment dialog says.
class VEL_EXPORT TVelDesignSelCtrlPositionAlign : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlPositionAlign, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlPositionAlign(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Sizes the selected controls as the size dialog says.
class VEL_EXPORT TVelDesignSelCtrlPositionSize : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlPositionSize, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlPositionSize(platform::TComponent* AOwner);
  bool Execute() override;
};

/// \brief Scales the controls as the scale dialog says; a factor of zero or
/// less scales nothing.
class VEL_EXPORT TVelDesignSelCtrlPositionScale : public TVelDesignSelCtrlAction {
  VEL_CLASS(TVelDesignSelCtrlPositionScale, TVelDesignSelCtrlAction)
  explicit TVelDesignSelCtrlPositionScale(platform::TComponent* AOwner);
  bool Execute() override;
};

}  // namespace vel
