// Actions: commands that menu items, buttons and tool buttons share, with the
// state (caption, enabled, checked ...) their clients show, and action lists
// that group them.
//
// Sections: types; TBasicAction and its links; TContainedAction;
// TCustomAction and TAction; TActionLink; action lists.
//
// A client (a control, a menu item, a tool button) holds an action link to
// its action. Assigning the action copies the action's state into the client;
// from then on every change of the action reaches the client through the
// link, and clicking the client runs the action's Execute. Actions linked to
// visible controls are brought up to date (Update) whenever the application
// goes idle, and those of a popup menu's items before the menu shows.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/controls/shortcuts.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/publish.h"

namespace vel::platform {

class TBasicAction;
class TCustomActionList;
class TCustomImageList;

// ----------------------------------------------------------------------- types

/// A help topic number.
enum THelpContext : std::int32_t {};
VEL_EXPORT PTypeInfo VelTypeInfo(THelpContext*);
enum THelpType { htKeyword, htContext };
VEL_ENUM(THelpType, "Classes", htKeyword, htContext);

/// An action to run or update; Handled tells whether the handler took care of it.
using TActionEvent = TEvent<TBasicAction*, bool&>;
VEL_EVENT_TYPE(TActionEvent, "ActnList", "Action: TBasicAction; var Handled: Boolean");
/// A hint about to be shown; the handler may change it or forbid it.
using THintEvent = TEvent<std::string&, bool&>;
VEL_EVENT_TYPE(THintEvent, "Controls", "var HintStr: string; var CanShow: Boolean");

// -------------------------------------------------------- TBasicAction, links

/// \brief The tie between a client and its action: the action tells the link
/// of its changes, the client runs and updates the action through it.
class VEL_EXPORT TBasicActionLink : public TObject {
  VEL_CLASS(TBasicActionLink, TObject)
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  /// Leaves the action's list of links.
  ~TBasicActionLink() override;

  TObject* Client() const { return FClient; }
  TBasicAction* Action() const { return FAction; }
  /// Links to another action (none unlinks).
  virtual void SetAction(TBasicAction* Value);
  /// Runs the action's Execute for AComponent (the client that was used).
  virtual bool Execute(TComponent* AComponent = nullptr);
  /// Runs the action's Update; an error in it is dealt with as SafeUpdate says.
  virtual bool Update();

  /// Fired when the action tells its links that it changed.
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void Change();

  TObject* FClient;
  TBasicAction* FAction = nullptr;
};

/// \brief The root of the actions: a component with OnExecute and OnUpdate,
/// and the links of its clients.
class VEL_EXPORT TBasicAction : public TComponent {
  VEL_CLASS(TBasicAction, TComponent)
  explicit TBasicAction(TComponent* AOwner);
  /// Unlinks every client first: their Action reads none from then on.
  ~TBasicAction() override;

  /// Fires OnExecute; true when a handler ran.
  virtual bool Execute();
  /// Fires OnUpdate; true when a handler ran.
  virtual bool Update();
  /// Whether the action works on Target (an active control or form); the base
  /// handles no target.
  virtual bool HandlesTarget(TObject* Target);
  /// Brings the action up to date for a target it handles.
  virtual void UpdateTarget(TObject* Target);
  /// Works on a target it handles.
  virtual void ExecuteTarget(TObject* Target);
  /// Update, with an error raised inside it swallowed and handed to
  /// UpdateFailed (a custom action disables itself); false after an error.
  bool SafeUpdate();

  /// The client whose use started the running Execute (none outside one).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);
  /// The links of the clients, in the order they were made.
  int ClientCount() const { return int(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients.at(std::size_t(Index)); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  /// Fired after any of the action's properties changed.
  TNotifyEvent OnChange;

 protected:
  friend class TBasicActionLink;
  /// Tells the links (and OnChange) that the action changed.
  virtual void Change();
  /// An error escaped Update; the base does nothing.
  virtual void UpdateFailed() {}
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);

  std::vector<TBasicActionLink*> FClients;

 private:
  TComponent* FActionComponent = nullptr;
};

/// The class reference of an action class.
using TBasicActionClass = TClass;

// --------------------------------------------------------------- TContainedAction

/// \brief An action that may belong to an action list, under a category.
///
/// Execute and Update ask the action list first (its OnExecute / OnUpdate),
/// then the application (OnActionExecute / OnActionUpdate, then the active
/// control and form as targets), then the action's own handler.
class VEL_EXPORT TContainedAction : public TBasicAction {
  VEL_CLASS(TContainedAction, TBasicAction)
  explicit TContainedAction(TComponent* AOwner);
  /// Leaves its action list.
  ~TContainedAction() override;

  bool Execute() override;
  bool Update() override;

  TCustomActionList* ActionList() const { return FActionList; }
  /// Moves the action to the end of another list (none takes it out).
  void SetActionList(TCustomActionList* Value);
  /// The position in the action list, -1 without one.
  int Index() const;
  void SetIndex(int Value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value);

  // Streamed as a child of its action list.
  bool HasParent() const override { return FActionList != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

// ---------------------------------------------------- TCustomAction and TAction

/// \brief An action with the state its clients show: caption, enabled,
/// checked, visible, hint, image, help and shortcuts.
///
/// Execute first brings the action up to date; a disabled action then runs
/// nothing (and returns false). AutoCheck flips Checked before the handlers
/// run. Among the actions of one list with the same GroupIndex (above 0), one
/// checked action unchecks the others.
class VEL_EXPORT TCustomAction : public TContainedAction {
  VEL_CLASS(TCustomAction, TContainedAction)
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  bool Execute() override;
  /// Runs Execute when the action is enabled (after its Update) and visible;
  /// true when a handler ran. Used for the action's shortcuts.
  virtual bool HandleShortCut();
  /// Fires OnHint; false when it forbids the hint. The application asks it
  /// before it shows the hint of a control linked to the action.
  virtual bool DoHint(std::string& HintStr);
  /// True when ShortCut or one of SecondaryShortCuts is Value.
  bool HasShortCut(TShortCut Value) const;

  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value);
  const std::string& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const std::string& Value);
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  /// More shortcuts of the action, made on first use.
  TShortCutList* SecondaryShortCuts();
  void SetSecondaryShortCuts(TShortCutList* Value);
  bool IsSecondaryShortCutsStored() const { return FSecondaryShortCuts && FSecondaryShortCuts->Count() > 0; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  THintEvent OnHint;

  /// Declares the published properties of an action that its clients show and
  /// use (AutoCheck, Caption, Checked, Enabled, GroupIndex, HelpContext,
  /// HelpKeyword, HelpType, Hint, ImageIndex, ShortCut, SecondaryShortCuts,
  /// Visible, OnExecute, OnHint, OnUpdate); TAction and the actions of
  /// applications that derive from TCustomAction publish with it.
  static void PublishActionProperties(TPublisher& P);

 protected:
  void UpdateFailed() override;

 private:
  template <class F>
  void ForEachLink(F&& Fn);
  void UncheckGroup();

  bool FAutoCheck = false;
  std::string FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  THelpContext FHelpContext{};
  std::string FHelpKeyword;
  THelpType FHelpType = htKeyword;
  std::string FHint;
  int FImageIndex = -1;
  TShortCut FShortCut{};
  TShortCutList* FSecondaryShortCuts = nullptr;
  bool FVisible = true;
  bool FChecking = false;
};

/// \brief The action an application places on its forms.
class VEL_EXPORT TAction : public TCustomAction {
  VEL_CLASS(TAction, TCustomAction)
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  VEL_PUBLISH(P) {
    P.Property("Category", &TAction::Category, &TAction::SetCategory);
    PublishActionProperties(P);
  }
};

// ------------------------------------------------------------------ TActionLink

/// \brief The link of a client that shows an action's state. Each property
/// follows the action while it is linked: while the client still shows what
/// the action had (a client given a value of its own keeps it). Clients
/// override the setters of the properties they show.
class VEL_EXPORT TActionLink : public TBasicActionLink {
  VEL_CLASS(TActionLink, TBasicActionLink)
  explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}

  /// The action as a custom action, or none.
  TCustomAction* CustomAction() const;

  virtual bool IsCaptionLinked() const { return CustomAction() != nullptr; }
  virtual bool IsCheckedLinked() const { return CustomAction() != nullptr; }
  virtual bool IsEnabledLinked() const { return CustomAction() != nullptr; }
  virtual bool IsHintLinked() const { return CustomAction() != nullptr; }
  virtual bool IsImageIndexLinked() const { return CustomAction() != nullptr; }
  virtual bool IsVisibleLinked() const { return CustomAction() != nullptr; }
  virtual bool IsShortCutLinked() const { return CustomAction() != nullptr; }

 protected:
  friend class TCustomAction;
  // Called by the action before it takes the new value.
  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}
  virtual void SetShortCut(TShortCut) {}
};

// ---------------------------------------------------------------- action lists

/// \brief A list of actions, in categories. The list does not own its actions
/// (their owner does); a destroyed action leaves it by itself.
class VEL_EXPORT TCustomActionList : public TComponent {
  VEL_CLASS(TCustomActionList, TComponent)
  explicit TCustomActionList(TComponent* AOwner);
  /// Lets go of its actions, which then belong to no list.
  ~TCustomActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  /// The action at Index (EListError outside the list).
  TContainedAction* Actions(int Index) const;
  int IndexOfAction(const TContainedAction* Action) const;
  /// The distinct categories of the actions, in the order they first appear.
  std::vector<std::string> Categories() const;
  /// The actions of a category (letter case ignored), in list order.
  std::vector<TContainedAction*> ActionsInCategory(const std::string& Category) const;

  /// Fires OnExecute for Action; true when the handler set Handled.
  virtual bool ExecuteAction(TBasicAction* Action);
  /// Fires OnUpdate for Action; true when the handler set Handled.
  virtual bool UpdateAction(TBasicAction* Action);
  /// Runs the first action whose ShortCut or SecondaryShortCuts is ShortCut
  /// and that is enabled after its update; true when one ran.
  virtual bool IsShortCut(TShortCut ShortCut);
  /// Updates every action of the list.
  void UpdateActions();

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  /// Fired when actions join or leave the list or change their category.
  TNotifyEvent OnChange;

 protected:
  friend class TContainedAction;
  virtual void AddAction(TContainedAction* Action);
  virtual void RemoveAction(TContainedAction* Action);
  virtual void Change();

 private:
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
};

/// \brief The action list an application places on its forms.
class VEL_EXPORT TActionList : public TCustomActionList {
  VEL_CLASS(TActionList, TCustomActionList)
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
  VEL_PUBLISH(P);
};

}  // namespace vel::platform
