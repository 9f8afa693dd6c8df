/*
 * TWynDesigner keeps its design manager and a separate stage reference, each as the only entry of
 * a component list, and nearly every answer starts from Designer(), so each method first copes
 * with having no manager. Selection queries and commands go to the manager's selection or to its
 * console center, copy and cut go through the shared component clipboard, and component names
 * resolve relative to the design stage. Creation names a new component uniquely on the manager's
 * stage before it is inserted into an owner.
 */
#include "velstudio/console/wyn_designintf_impls.h"

#include "velstudio/console/design_center.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TWynDesigner, "WynDesignIntfImpls");

namespace {

// An empty list, as after its entry was removed, yields none, which every caller treats as having
// no manager or stage.
TComponent* OnlyEntry(const TComponentList& List) { return List.Count() > 0 ? List.Items(0) : nullptr; }

// Clearing first keeps the list at most one entry long; a null Value leaves it empty, so lookups
// fall back as if nothing had been set.
void SetOnlyEntry(TComponentList& List, TComponent* Value) {
  List.Clear();
  if (Value) List.Add(Value);
}

}  // namespace

TWynDesigner::TWynDesigner(TVelDesignManager* Manager)
    : FManager(std::make_unique<TComponentList>(false)), FStage(std::make_unique<TComponentList>(false)) {
  // A null Manager leaves FManager empty, and Designer() then answers none.
  SetDesigner(Manager);
}

TWynDesigner::~TWynDesigner() = default;

TVelDesignManager* TWynDesigner::Designer() const { return static_cast<TVelDesignManager*>(OnlyEntry(*FManager)); }

void TWynDesigner::SetDesigner(TVelDesignManager* Value) { SetOnlyEntry(*FManager, Value); }

// With a manager its stage wins, and a stage given to SetDesignStage is ignored until no manager
// is left.
TComponent* TWynDesigner::GetDesignStage() const {
  if (TVelDesignManager* Manager = Designer()) return Manager->DesignStage();
  return OnlyEntry(*FStage);
}

void TWynDesigner::SetDesignStage(TComponent* Value) { SetOnlyEntry(*FStage, Value); }

TComponentList* TWynDesigner::SelectedComps() const {
  TVelDesignManager* Manager = Designer();
  return Manager ? Manager->SelectedComps() : nullptr;
}

TMethod TWynDesigner::CreateMethod(const std::string&, PTypeData) { return {}; }

std::string TWynDesigner::GetMethodName(const TMethod&) { return {}; }

void TWynDesigner::GetMethods(PTypeData, const TGetStrProc&) {}

std::string TWynDesigner::GetPathAndBaseExeName() { return Application()->ExeName(); }

// Null entries of the selection are skipped; without a target list or a manager nothing is added.
void TWynDesigner::GetSelections(IDesignerSelections* List) {
  TComponentList* Selected = SelectedComps();
  if (!List || !Selected) return;
  for (int I = 0; I < Selected->Count(); ++I)
    if (TComponent* C = Selected->Items(I)) List->Add(C);
}

bool TWynDesigner::MethodExists(const std::string&) { return false; }

void TWynDesigner::RenameMethod(const std::string&, const std::string&) {}

// Replaces the center's selection, not the manager's, with Instance; a null or non-component
// Instance just clears it, and without a center nothing changes.
void TWynDesigner::SelectComponent(TPersistent* Instance) {
  TVelDesignManager* Manager = Designer();
  TVelDesignCenter* Center = Manager ? Manager->ConsoleCenter() : nullptr;
  if (!Center) return;
  Center->SelCompList()->Clear();
  if (auto* Component = dynamic_cast<TComponent*>(Instance)) Center->SelCompList()->Add(Component);
}

void TWynDesigner::SetSelections(IDesignerSelections*) {}

void TWynDesigner::ShowMethod(const std::string&) {}

void TWynDesigner::GetComponentNames(PTypeData, const TGetStrProc&) {}

// Dotted names are resolved against the current design stage, so the answer changes when the
// manager or stage changes.
TComponent* TWynDesigner::GetComponent(const std::string& Name) { return NSNameToComp(Name, GetDesignStage()); }

std::string TWynDesigner::GetComponentName(TComponent* Component) {
  // A null component gets an empty name instead of a lookup.
  if (!Component) return {};
  return CompToNSName(Component, Component->Owner(), GetDesignStage());
}

TPersistent* TWynDesigner::GetObject(const std::string& Name) { return GetComponent(Name); }

std::string TWynDesigner::GetObjectName(TPersistent*) { return {}; }

void TWynDesigner::GetObjectNames(PTypeData, const TGetStrProc&) {}

bool TWynDesigner::MethodFromAncestor(const TMethod&) { return false; }

TComponent* TWynDesigner::CreateComponent(TComponentClass ComponentClass, TComponent* Parent, int Left, int Top,
                                          int Width, int Height) {
  TVelDesignManager* Manager = Designer();
  TWinControl* Stage = Manager ? Manager->DesignStage() : nullptr;
  // Without a manager, a stage or a class nothing is created and none is returned; only a class
  // that fails the checks raises.
  if (!Stage || !ComponentClass) return nullptr;
  if (!ComponentClass->InheritsFrom(TComponent::StaticClass()) || !ComponentClass->CanCreateComponent())
    throw EArgumentException(ComponentClass->ClassName() + " is not a component class that can be created");
  // The name is taken before the instance exists, unique among the stage's components.
  const std::string Name = GetCompUniqueID(ComponentClass, Stage);
  // Owned by this function until an owner takes it.
  std::unique_ptr<TComponent> Instance(ComponentClass->CreateComponent(nullptr));
  Instance->SetName(Name);
  // Only controls are placed: they always go onto the stage, whatever Parent is, and take the
  // given bounds.
  if (auto* Control = dynamic_cast<TControl*>(Instance.get())) {
    Control->SetParent(Stage);
    Control->SetTop(Top);
    Control->SetLeft(Left);
    Control->SetWidth(Width);
    Control->SetHeight(Height);
    Control->Show();
  }
  // Parent only chooses the owner; with no Parent the stage owns the new component.
  TComponent* Owner = Parent ? Parent : Stage;
  // If InsertComponent raises, the unique_ptr still frees the instance; release() hands it over
  // only after the owner holds it.
  Owner->InsertComponent(Instance.get());
  return Instance.release();
}

TComponent* TWynDesigner::CreateCurrentComponent(TComponent*, const TRect&) { return nullptr; }

bool TWynDesigner::IsComponentLinkable(TComponent*) { return true; }

// Every control counts as hidden, and only non-visual components are shown.
bool TWynDesigner::IsComponentHidden(TComponent* Component) { return dynamic_cast<TControl*>(Component) != nullptr; }

void TWynDesigner::MakeComponentLinkable(TComponent*) {}

void TWynDesigner::Revert(TPersistent*, PPropInfo) {}

void TWynDesigner::GetProjectModules(const TGetModuleProc&) {}

TPoint TWynDesigner::GetScrollRanges(const TPoint&) { return TPoint{0, 0}; }

// Opens the editor of the root, the first selected component, rather than of the argument; without
// a selection nothing happens.
void TWynDesigner::Edit(TComponent*) {
  TComponent* Root = GetRoot();
  if (!Root) return;
  if (TInterfaceRef<IComponentEditor> Editor = GetComponentEditor(Root, this)) Editor->Edit();
}

void TWynDesigner::ChainCall(const std::string&, const std::string&, const std::string&, PTypeData) {}

void TWynDesigner::CopySelection() {
  // The manager's selection is copied without child controls.
  if (TComponentList* Selected = SelectedComps()) WynClipboard()->SetComponents(Selected, false);
}

void TWynDesigner::CutSelection() {
  TVelDesignManager* Manager = Designer();
  if (!Manager) return;
  // The copy holds what the deletion removes: the center's selection when the
  // manager reports to a center (it may differ from the manager's after
  // SelectComponent), else the manager's own.
  TVelDesignCenter* Center = Manager->ConsoleCenter();
  TComponentList* Doomed = Center ? Center->SelCompList() : Manager->SelectedComps();
  // A copy that fails raises before anything is deleted.
  WynClipboard()->SetComponents(Doomed, false);
  Manager->DelSelectedControls();
}

void TWynDesigner::DeleteSelection(bool) {
  if (TVelDesignManager* Manager = Designer()) Manager->DelSelectedControls();
}

void TWynDesigner::ClearSelection() {
  if (TVelDesignManager* Manager = Designer()) Manager->DeselectAll();
}

void TWynDesigner::NoSelection() { ClearSelection(); }

void TWynDesigner::ModuleFileNames(std::string&, std::string&, std::string&) {}

std::string TWynDesigner::GetRootClassName() {
  TComponent* Root = GetRoot();
  return Root ? Root->ClassName() : std::string();
}

std::string TWynDesigner::UniqueName(const std::string& BaseName) { return GetUniqueName(BaseName, GetDesignStage()); }

// The first component of the manager's selection serves as root, so GetRootClassName and Edit
// change with the selection.
TComponent* TWynDesigner::GetRoot() {
  TComponentList* Selected = SelectedComps();
  return Selected && Selected->Count() > 0 ? Selected->Items(0) : nullptr;
}

TModalResult TWynDesigner::ModalEdit(char, IActivatable*) { return mrNone; }

void TWynDesigner::SelectItemName(const std::string&) {}

TComponent* TWynDesigner::FindRootAncestor(const std::string&) { return nullptr; }

}  // namespace vel
