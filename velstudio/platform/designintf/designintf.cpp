/*
 * Implements the design-time pieces declared beside it: a selection list that forgets destroyed
 * components, the base and default component editors, and process-wide registries of component
 * editors, palette pages and action categories. The selection list holds raw pointers. Each
 * component added to it is also watched by a hidden TFreeWatch component, whose opRemove
 * notification erases that pointer from the list. TDefaultEditor::Edit enumerates the component's
 * event properties, ranks them by name and edits the best one. The registries are function-local
 * statics, and each registration call checks all its input before it changes anything.
 */
#include "velstudio/platform/designintf/designintf.h"

#include <algorithm>

#include "velstudio/platform/designintf/designintf_p.h"
#include "velstudio/platform/designintf/propedit.h"
#include "velstudio/platform/rtl/class_registry.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TDesignerSelections, "DesignIntf");
VEL_IMPLEMENT_CLASS(TComponentEditor, "DesignEditors");
VEL_IMPLEMENT_CLASS(TDefaultEditor, "DesignEditors");

namespace detail {

VEL_IMPLEMENT_CLASS(TFreeWatch, "DesignIntf");

// The watcher is made with no owner, so it belongs to no component tree; TDesignerSelections owns
// it through a unique_ptr, and it is destroyed with the list.
TFreeWatch::TFreeWatch(std::function<void(TComponent*)> AOnGone) : TComponent(nullptr), FOnGone(std::move(AOnGone)) {}

void TFreeWatch::Watch(TComponent* AComponent) {
  // FreeNotification asks the watched component to send opRemove to this watcher when it is
  // destroyed; a null pointer is skipped, so Add accepts any item.
  if (AComponent) FreeNotification(AComponent);
}

void TFreeWatch::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The callback runs only while the watcher itself is not being destroyed, so no removal reaches
  // Gone once the owning selection list is tearing the watcher down.
  if (Operation == opRemove && FOnGone && !ComponentState().Contains(csDestroying)) FOnGone(AComponent);
}

}  // namespace detail

// ============================================================ TDesignerSelections

TDesignerSelections::TDesignerSelections()
    : FWatch(std::make_unique<detail::TFreeWatch>([this](TComponent* C) { Gone(C); })) {}

TDesignerSelections::~TDesignerSelections() = default;

int TDesignerSelections::Add(TPersistent* Item) {
  FItems.push_back(Item);
  // Only components can send free notifications; any other persistent item is not watched and
  // stays in the list until something else removes it.
  if (auto* C = dynamic_cast<TComponent*>(Item)) FWatch->Watch(C);
  return int(FItems.size()) - 1;
}

// Compares pointer identity in order, so a list holding A then B does not equal one holding B then
// A.
bool TDesignerSelections::Equals(IDesignerSelections* List) {
  if (!List || List->Count() != Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (List->Get(I) != FItems[size_t(I)]) return false;
  return true;
}

TPersistent* TDesignerSelections::Get(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[size_t(Index)];
}

// std::erase removes every occurrence, so a component added twice leaves no dangling copy behind.
void TDesignerSelections::Gone(TComponent* Component) { std::erase(FItems, static_cast<TPersistent*>(Component)); }

// =============================================================== TComponentEditor

TComponentEditor* TComponentEditorClassRec::Create(TComponent* AComponent, IDesigner* ADesigner) const {
  return FNew(AComponent, ADesigner);
}

TComponentEditor::TComponentEditor(TComponent* AComponent, IDesigner* ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner) {}

void TComponentEditor::Edit() {
  // With the base class's zero verbs this does nothing; only a subclass that reports verbs gets a
  // double-click action.
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int) {}
std::string TComponentEditor::GetVerb(int) { return {}; }
int TComponentEditor::GetVerbCount() { return 0; }
void TComponentEditor::PrepareItem(int, IMenuItem*) {}
void TComponentEditor::Copy() {}

bool TComponentEditor::IsInInlined() {
  // Walks up the owner chain; the component counts as inlined when it or any of its owners has
  // csInline.
  for (TComponent* C = FComponent; C; C = C->Owner())
    if (C->ComponentState().Contains(csInline)) return true;
  return false;
}

// ================================================================= TDefaultEditor

TDefaultEditor::~TDefaultEditor() = default;

namespace {
// The events a double click prefers, best last.
int EventRank(const std::string& Name) {
  // OnCreate ranks 3, OnChange 2, OnClick 1 and any other name 0, compared ignoring case.
  if (SameText(Name, "OnCreate")) return 3;
  if (SameText(Name, "OnChange")) return 2;
  if (SameText(Name, "OnClick")) return 1;
  return 0;
}
}  // namespace

void TDefaultEditor::EditProperty(const TInterfaceRef<IProperty>& Prop, bool&) {
  // The first event seen is kept as the fallback when no event name ranks above zero.
  if (!FFirst) FFirst = Prop;
  const int Rank = EventRank(Prop->GetName());
  // A candidate must rank strictly higher, so among equal ranks the earliest event wins; for
  // OnClick, OnChange, OnClick the best ends as OnChange with rank 2.
  if (Rank > FBestRank) {
    FBestRank = Rank;
    FBest = Prop;
  }
}

void TDefaultEditor::Edit() {
  if (!Component()) return;
  // Cleared so that no property from an earlier Edit on the same editor is picked.
  FFirst.Reset();
  FBest.Reset();
  FBestRank = 0;
  // The selection list is reference counted, so it is held in a TInterfaceRef and destroyed when
  // Selection goes out of scope.
  TInterfaceRef<TDesignerSelections> Selection(new TDesignerSelections());
  Selection->Add(Component());
  bool Continue = true;
  GetComponentProperties(Selection.Get(), tkMethods, Designer(), [&](const TInterfaceRef<IProperty>& Prop) {
    // Once an override sets Continue to false, later properties are still enumerated but ignored.
    if (Continue) EditProperty(Prop, Continue);
  });
  TInterfaceRef<IProperty> Target = FBest ? FBest : FFirst;
  // Both members are released before editing; Target alone keeps the chosen property alive for the
  // call.
  FFirst.Reset();
  FBest.Reset();
  if (Target) Target->Edit();
}

// ======================================================= component-editor registry

namespace {

TClassRegistry<TComponentEditorClass>& ComponentEditors() {
  // Built on first use, so registrations made during static initialization find the registry
  // already constructed.
  static TClassRegistry<TComponentEditorClass> Registry;
  return Registry;
}

void CheckComponentClass(TClass AClass, const char* What) {
  if (!AClass) throw EArgumentException(std::string(What) + ": no class given");
  if (!AClass->InheritsFrom(TComponent::StaticClass()))
    throw EArgumentException(std::string(What) + ": " + AClass->ClassName() + " is not a component class");
}

}  // namespace

void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass) {
  CheckComponentClass(ComponentClass, "RegisterComponentEditor");
  if (!EditorClass) throw EArgumentException("RegisterComponentEditor: no editor class given");
  ComponentEditors().Add(ComponentClass, EditorClass);
}

TInterfaceRef<IComponentEditor> GetComponentEditor(TComponent* Component, IDesigner* Designer) {
  if (!Component) return nullptr;
  const TComponentEditorClass* EditorClass = ComponentEditors().Find(Component->ClassType());
  if (!EditorClass) return nullptr;
  // The new editor is wrapped at once, so the returned reference is the one that keeps it alive.
  return TInterfaceRef<IComponentEditor>((*EditorClass)->Create(Component, Designer));
}

// ============================================== palette pages and action categories

namespace {

struct TGroup {
  std::string Name;
  std::vector<TClass> Classes;
  TComponentClass Resource = nullptr;
};

std::vector<TGroup>& Pages() {
  static std::vector<TGroup> List;
  return List;
}

std::vector<TGroup>& Categories() {
  static std::vector<TGroup> List;
  return List;
}

TGroup* FindGroup(std::vector<TGroup>& Groups, const std::string& Name) {
  for (TGroup& G : Groups)
    if (SameText(G.Name, Name)) return &G;
  return nullptr;
}

void CheckGroup(const std::string& Name, const std::vector<TClass>& Classes, const char* What) {
  if (Name.empty()) throw EArgumentException(std::string(What) + ": empty name");
  for (TClass C : Classes) CheckComponentClass(C, What);
}

TGroup& AddToGroup(std::vector<TGroup>& Groups, const std::string& Name, const std::vector<TClass>& Classes) {
  TGroup* G = FindGroup(Groups, Name);
  if (!G) {
    // A new group goes at the end, which gives pages and categories in the order of their first
    // registration.
    Groups.push_back({Name, {}, nullptr});
    G = &Groups.back();
  }
  for (TClass C : Classes)
    if (std::find(G->Classes.begin(), G->Classes.end(), C) == G->Classes.end()) G->Classes.push_back(C);
  return *G;
}

std::vector<std::string> GroupNames(const std::vector<TGroup>& Groups) {
  std::vector<std::string> Names;
  for (const TGroup& G : Groups) Names.push_back(G.Name);
  return Names;
}

}  // namespace

void RegisterComponents(const std::string& Page, std::initializer_list<TComponentClass> Classes) {
  RegisterComponents(Page, std::vector<TComponentClass>(Classes));
}

void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes) {
  // Everything is checked first, so that a bad entry registers nothing.
  CheckGroup(Page, Classes, "RegisterComponents");
  // Runs only after CheckGroup has passed for every class.
  for (TClass C : Classes) RegisterClass(C);
  AddToGroup(Pages(), Page, Classes);
}

void RegisterActions(const std::string& Category, std::initializer_list<TClass> Classes, TComponentClass Resource) {
  RegisterActions(Category, std::vector<TClass>(Classes), Resource);
}

void RegisterActions(const std::string& Category, const std::vector<TClass>& Classes, TComponentClass Resource) {
  CheckGroup(Category, Classes, "RegisterActions");
  // The resource is checked before any class is registered, so a bad resource also registers
  // nothing.
  if (Resource) CheckComponentClass(Resource, "RegisterActions");
  for (TClass C : Classes) RegisterClass(C);
  TGroup& G = AddToGroup(Categories(), Category, Classes);
  // A later registration that gives a resource replaces the earlier one; a null Resource leaves it
  // unchanged.
  if (Resource) G.Resource = Resource;
}

std::vector<std::string> GetComponentPages() { return GroupNames(Pages()); }

std::vector<TComponentClass> GetPageComponents(const std::string& Page) {
  const TGroup* G = FindGroup(Pages(), Page);
  // Returns a copy, so callers cannot change the registry through the result.
  return G ? G->Classes : std::vector<TComponentClass>{};
}

std::vector<std::string> GetActionCategories() { return GroupNames(Categories()); }

std::vector<TClass> GetCategoryActions(const std::string& Category) {
  const TGroup* G = FindGroup(Categories(), Category);
  return G ? G->Classes : std::vector<TClass>{};
}

TComponentClass GetCategoryResource(const std::string& Category) {
  const TGroup* G = FindGroup(Categories(), Category);
  return G ? G->Resource : nullptr;
}

}  // namespace vel::platform
