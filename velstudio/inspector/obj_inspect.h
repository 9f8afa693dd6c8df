// The object inspector control: a two-column value list editor whose left
// column shows property labels and whose right column shows and edits their
// values.
//
// Sections: TWynValueListEditor (the value list editor whose column line is
// dragged anywhere along it); TWynObjInspector (the inspector); TVelObjInspector.
//
// The inspector owns the top property list, which writes its rows. An edit is
// taken when the grid validates the row (Enter, a pick-list choice, leaving a
// changed row): the value is written to every inspected object, or through
// the row's property editor. Errors of conversions, translations and editors
// pass to the caller (the application's error handling when they come from
// input); the objects keep their values and the row keeps the typed text.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>

#include "velstudio/inspector/prop_lists.h"
#include "velstudio/platform/controls/valedit.h"

namespace vel {

// --------------------------------------------------------- TWynValueListEditor

/// \brief A value list editor without a title row whose value column fills
/// the width and whose column line can be dragged in any row.
///
/// Within three pixels of the line the cursor becomes crHSplit; a drag with
/// the left button moves the line by the mouse's horizontal steps.
class VEL_EXPORT TWynValueListEditor : public platform::TValueListEditor {
  VEL_CLASS(TWynValueListEditor, platform::TValueListEditor)
  explicit TWynValueListEditor(platform::TComponent* AOwner);

  /// Whether X (client coordinates) lies within three pixels of the column line.
  bool PosAtColLine(int X) const;
  void StartResizeCol(platform::TPoint P);
  /// Moves the line by P's horizontal distance from the last step (only while resizing).
  void ResizeColTo(platform::TPoint P);
  void EndResizeCol(platform::TPoint P);

  bool ColResizing() const { return FColResizing; }
  void SetColResizing(bool Value) { FColResizing = Value; }
  bool Resizing() const { return FResizing; }

 protected:
  void WMNCHitTest(platform::TMessage& Message) override;
  void WMLButtonDown(platform::TMessage& Message) override;
  void WMMouseMove(platform::TMessage& Message) override;
  void WMLButtonUp(platform::TMessage& Message) override;
  void WMCancelMode(platform::TMessage& Message) override;

  bool FColResizing = true;
  bool FResizing = false;
  platform::TPoint FLastResizePos;
  platform::TCursor FSavedCursor = platform::crDefault;
};

// ------------------------------------------------------------ TWynObjInspector

/// Fired after a property was changed through the inspector.
using TPropChangedEvent = platform::TEvent<platform::TObject*, const std::string&>;

/// \brief Shows and edits the published properties and events of the active
/// components: values typed in place, enumerations picked from value lists,
/// sets and sub-objects expanded by a double click, editor dialogs behind the
/// ellipsis button.
///
/// Created on a form, it shows that form's own properties until components
/// are set. Attached to a design center it reports every change to it.
class VEL_EXPORT TWynObjInspector : public TWynValueListEditor {
  VEL_CLASS(TWynObjInspector, TWynValueListEditor)
  VEL_PUBLISH(P);
  explicit TWynObjInspector(platform::TComponent* AOwner);
  ~TWynObjInspector() override;

  // The inspected components.
  /// The first inspected object when it is a component.
  platform::TComponent* GetActiveComponent() const;
  /// Shows Value alone (none: nothing; in the design state the rows are cleared).
  void SetActiveComponent(platform::TComponent* Value);
  /// The inspected objects (the list's own, owning nothing).
  platform::TObjectList* GetActiveComponents() const;
  /// Shows a copy of List; nothing when List is the inspector's own list.
  void SetActiveComponents(const platform::TObjectList* List);
  void AddActiveComponent(platform::TComponent* Component);
  void ClearActiveComponents() { SetActiveComponent(nullptr); }
  /// The class of the first inspected object.
  TClassInformation* GetClassInformation() const;

  // Owner components: the root of component references.
  platform::TComponent* GetOwnerComponent() const;
  void SetOwnerComponent(platform::TComponent* Value);
  platform::TComponentList* GetOwnerComponents() const;
  void SetOwnerComponents(const platform::TComponentList* List);
  void ClearOwnerComponents();

  // Rows.
  /// Rewrites every row and keeps the current row where it can.
  virtual void Refresh();
  /// Rewrites the values of the rows (not the labels).
  virtual void RefreshValues();
  /// Clears and rewrites the rows, then OnRefresh.
  virtual void RefreshOutput();
  virtual void StartFillList();
  virtual void EndFillList();
  /// Takes the value of row Index into the objects (or the row's editor) when it changed.
  void PropertyValueChanged(int Index);
  /// The current row (also remembered).
  int GetCurrItemIndex() const;
  /// Makes row Index current, clamped to the rows.
  void SetCurrItemIndex(int Index);
  void ReturnToOldPos() { SetCurrItemIndex(FOldPos); }
  /// The item of the current row; none for a set-element row or no row.
  TObjInspecPropertyItem* GetCurrPropItem() const;
  /// The first row of the item of that property; -1 when none.
  int GetPropRow(platform::PPropInfo PropInfo) const;
  /// The top property list.
  TObjInspecPropListEx* PropList() const { return FPropList.get(); }
  /// The inspector's list takes over the objects and items of List, which
  /// keeps none of its items; the rows are rewritten.
  void SetPropList(TObjInspecPropListEx* List);
  /// Whether the rows are being rebuilt.
  bool Filling() const { return FFilling > 0; }

  // Settings.
  TPropertyFilterStyles PropertyFilterStyles() const { return FPropList->PropertyFilterStyles(); }
  virtual void SetPropertyFilterStyles(TPropertyFilterStyles Value);
  bool AutoUpdateOutput() const { return FPropList->AutoUpdateOutput(); }
  void SetAutoUpdateOutput(bool Value) { FPropList->SetAutoUpdateOutput(Value); }
  platform::TStringList* OutputPropNames() const { return FPropList->OutputPropNames(); }
  void SetOutputPropNames(platform::TStringList* Value) { FPropList->SetOutputPropNames(Value); }
  platform::TStringList* ConcealedPropNames() const { return FPropList->ConcealedPropNames(); }
  virtual void SetConcealedPropNames(platform::TStringList* Value);
  platform::TStringList* OutputEventNames() const { return FPropList->OutputEventNames(); }
  virtual void SetOutputEventNames(platform::TStringList* Value);
  platform::TStringList* ConcealedEventNames() const { return FPropList->ConcealedEventNames(); }
  void SetConcealedEventNames(platform::TStringList* Value) { FPropList->SetConcealedEventNames(Value); }
  bool Translate() const { return FPropList->Translate(); }
  virtual void SetTranslate(bool Value);
  TRttiTranslateEvent OnTranslateIdent() const { return FPropList->OnTranslateIdent(); }
  void SetOnTranslateIdent(const TRttiTranslateEvent& Value) { FPropList->SetOnTranslateIdent(Value); }
  TRttiTranslateEvent OnTranslateToIdent() const { return FPropList->OnTranslateToIdent(); }
  void SetOnTranslateToIdent(const TRttiTranslateEvent& Value) { FPropList->SetOnTranslateToIdent(Value); }

  // The design center.
  platform::TComponent* ConsoleCenter() const { return FConsoleCenter; }
  /// Attaches the center (none detaches); outside the design state the
  /// center's selection becomes the inspected components.
  void SetConsoleCenter(platform::TComponent* Center);
  bool Dirty() const { return FDirty; }
  void SetDirty(bool Value) { FDirty = Value; }

  // Handlers an application may attach to an in-place editor of its own.
  void InplaceEditorOnKeyPress(platform::TObject* Sender, char& Key);
  void InplaceEditorOnChange(platform::TObject* Sender);
  /// The OnKeyDown handler the inspector installs: Enter validates the row.
  void SelfKeyDown(platform::TObject* Sender, platform::WORD& Key, platform::TShiftState Shift);
  /// The OnEditButtonClick handler the inspector installs: the row's editor dialog.
  virtual void EditButtonClick(platform::TObject* Sender);

  platform::TNotifyEvent OnChangeActiveComponent;
  platform::TNotifyEvent OnChangeOwnerComponent;
  platform::TNotifyEvent OnRefresh;
  TPropChangedEvent OnPropNameChanged;

  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void Loaded() override;

 protected:
  friend class TObjInspecPropListEx;
  /// After the inspected or owner components changed: Refresh.
  virtual void RelateComponentChanged();
  void DoOnValidate() override;
  void KeyDown(platform::WORD& Key, platform::TShiftState Shift) override;
  void WMLButtonDown(platform::TMessage& Message) override;
  void WMLButtonDblClk(platform::TMessage& Message) override;
  void WndProc(platform::TMessage& Message) override;
  /// Asks for the rows to be rebuilt from the message loop (an inspected component was destroyed).
  void PostRebuild();

 private:
  std::unique_ptr<TObjInspecPropListEx> FPropList;
  int FFilling = 0;
  mutable int FOldPos = 0;
  platform::TComponent* FConsoleCenter = nullptr;
  bool FDirty = false;
  bool FRebuildPosted = false;
  unsigned FRebuildGeneration = 0;  // the items' generation when the rebuild was posted
};

// ------------------------------------------------------------ TVelObjInspector

/// \brief The object inspector as registered for the component palette.
class VEL_EXPORT TVelObjInspector : public TWynObjInspector {
  VEL_CLASS(TVelObjInspector, TWynObjInspector)
  using TWynObjInspector::TWynObjInspector;
};

}  // namespace vel

namespace vel::platform {
VEL_EVENT_TYPE(::vel::TPropChangedEvent, "ObjInspect", "Sender: TObject; const PropName: string");
}
