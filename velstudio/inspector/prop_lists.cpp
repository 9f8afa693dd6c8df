/*
 * Provides the inspector's property lists and the watching of the components they inspect.
 * TInspecWatch and TInspectedObjects use free notifications, so a destroyed component leaves the
 * based-object list and reaches ObjectGone. TObjInspecPropList builds one TObjInspecPropertyItem
 * per published property that all based objects share, attaches the property editors the inspector
 * takes, and keeps owner components for name lookups. TObjInspecPropListEx filters, translates and
 * writes the items as rows of a value list strings, with each row holding its item as the row
 * object, and nested lists of expanded rows write their rows directly beneath. Any path that frees
 * items first clears their row objects through DetachRows.
 */
#include "velstudio/inspector/prop_lists.h"

#include <unordered_set>

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/inspector/obj_inspect_p.h"
#include "velstudio/inspector/prop_value_text.h"
#include "velstudio/platform/controls/valedit.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TObjInspecList, "ObjInspect");
VEL_IMPLEMENT_CLASS(TObjInspecPropList, "ObjInspect");
VEL_IMPLEMENT_CLASS(TObjInspecPropListEx, "ObjInspect");
VEL_IMPLEMENT_CLASS(TObjInspecSetExpandList, "ObjInspect");
VEL_IMPLEMENT_CLASS(TVelDesignerSelections, "ObjInspect");

namespace detail {

VEL_IMPLEMENT_CLASS(TInspecWatch, "ObjInspect");
VEL_IMPLEMENT_CLASS(TInspectedObjects, "ObjInspect");

// ================================================================= TInspecWatch

TInspecWatch::TInspecWatch(std::function<void(TComponent*)> AOnGone)
    : TComponent(nullptr), FOnGone(std::move(AOnGone)) {}

void TInspecWatch::Watch(TComponent* AComponent) {
  if (AComponent) FreeNotification(AComponent);
}

void TInspecWatch::Unwatch(TComponent* AComponent) {
  if (AComponent) RemoveFreeNotification(AComponent);
}

// The base class runs first. A removal is reported only while the watcher itself is not being
// destroyed, so its own teardown calls no one back.
void TInspecWatch::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FOnGone && !ComponentState().Contains(csDestroying)) FOnGone(AComponent);
}

// ============================================================ TInspectedObjects

TInspectedObjects::TInspectedObjects()
    : TObjectList(false), FWatch(new TInspecWatch([this](TComponent* C) { Gone(C); })) {}

// Clear comes first so every watched component drops its free notification before the watcher is
// deleted.
TInspectedObjects::~TInspectedObjects() {
  Clear();
  delete FWatch;
}

void TInspectedObjects::Notify(void* Ptr, TListNotification Action) {
  // Which entries are watched is recorded when they come: an entry that
  // leaves may be an object that is gone already (a part of a destroyed
  // component), and is never looked at then.
  if (Action == lnAdded) {
    if (auto* C = dynamic_cast<TComponent*>(static_cast<TObject*>(Ptr))) {
      FWatch->Watch(C);
      FWatched.insert(Ptr);
    }
  } else if (Ptr != FLeaving && IndexOf(static_cast<TObject*>(Ptr)) < 0) {
    if (FWatched.erase(Ptr)) FWatch->Unwatch(static_cast<TComponent*>(static_cast<TObject*>(Ptr)));
  }
  TObjectList::Notify(Ptr, Action);
}

// TakeItems empties the list at once, so the entries taken here are unwatched by hand. Erase
// succeeds once per pointer, so a duplicated component is unwatched only once.
void TInspectedObjects::Clear() {
  std::vector<void*> Items = TakeItems();
  for (auto It = Items.rbegin(); It != Items.rend(); ++It)
    if (*It && FWatched.erase(*It)) FWatch->Unwatch(static_cast<TComponent*>(static_cast<TObject*>(*It)));
}

// Every copy of the pointer is removed, back to front so that earlier indexes stay valid. OnGone
// runs only after the list no longer holds the component.
void TInspectedObjects::Gone(TComponent* AComponent) {
  void* const Ptr = static_cast<TObject*>(AComponent);
  FLeaving = AComponent;
  for (int I = Count() - 1; I >= 0; --I)
    if (Get(I) == Ptr) TList::Delete(I);
  FLeaving = nullptr;
  FWatched.erase(Ptr);
  if (OnGone) OnGone(AComponent);
}

}  // namespace detail

namespace {

// The platform's own property editors: the inspector builds its rows from the
// items and keeps one of these only where it adds to the row (see ListAllPropEditors).
bool IsStandardEditorClass(TClass C) {
  // Compared by exact class, so a subclass of a standard editor counts as an application's own
  // editor.
  static const std::unordered_set<TClass> Standard{
      TIntegerProperty::StaticClass(),       TCharProperty::StaticClass(),  TEnumProperty::StaticClass(),
      TBoolProperty::StaticClass(),          TColorProperty::StaticClass(), TCursorProperty::StaticClass(),
      TInt64Property::StaticClass(),         TFloatProperty::StaticClass(), TStringProperty::StaticClass(),
      TComponentNameProperty::StaticClass(), TSetProperty::StaticClass(),   TSetElementProperty::StaticClass(),
      TClassProperty::StaticClass(),         TFontProperty::StaticClass(),  TStringsProperty::StaticClass(),
      TComponentProperty::StaticClass(),     TMethodProperty::StaticClass()};
  return Standard.count(C) > 0;
}

bool IsStandardEditor(const TInterfaceRef<IProperty>& Editor) {
  const auto* Obj = dynamic_cast<const TObject*>(Editor.Get());
  return Obj && IsStandardEditorClass(Obj->ClassType());
}

// Which editors the inspector takes: an application's own editor always; a
// standard one only where the row the items make lacks what it gives: the
// dialog of a sub-object (fonts, string lists) and the refusal to edit
// several objects at once (a component's Name). The others would only replace
// the item's text and pick list with their own.
bool InspectorTakesEditor(const TInterfaceRef<IProperty>& Editor) {
  // For example, TFontProperty (a dialog with multi-select, on a non-component class) is taken; a
  // plain TIntegerProperty is not; and an editor that lacks paMultiSelect, such as the one for a
  // component's Name, is taken.
  if (!Editor) return false;
  if (!IsStandardEditor(Editor)) return true;
  const TPropertyAttributes A = Editor->GetAttributes();
  if (!A.Contains(paMultiSelect)) return true;
  const PTypeInfo T = Editor->GetPropType();
  return A.Contains(paDialog) && T && T->Kind == tkClass && !IsComponentPTI(T);
}

bool IsEvent(const TObjInspecPropertyItem* Item) {
  const PTypeInfo T = Item->GetPropTypeInfoRef();
  return T && T->Kind == tkMethod;
}

void CopyNames(TStringList* Dest, const TStrings* Source) {
  // Passing the same list changes nothing, and a null source empties the destination.
  if (Source == Dest) return;
  if (Source)
    Dest->Assign(const_cast<TStrings*>(Source));
  else
    Dest->Clear();
}

}  // namespace

// =============================================================== TObjInspecList

TObjInspecList::TObjInspecList() = default;

TObjInspecList::~TObjInspecList() = default;

void TObjInspecList::AppendToStrings(TStrings*) {}

std::string TObjInspecList::IdentToLabel(PTypeInfo PTI, const std::string& Src, TTransRole Role) {
  std::string Dest = Src;
  // Without translation, or without a handler, the text passes through unchanged.
  if (FTranslate && FOnTranslateIdent) FOnTranslateIdent(this, PTI, Src, Role, Dest);
  return Dest;
}

std::string TObjInspecList::LabelToIdent(PTypeInfo PTI, const std::string& Src, TTransRole Role) {
  std::string Dest = Src;
  if (FTranslate && FOnTranslateToIdent) FOnTranslateToIdent(this, PTI, Src, Role, Dest);
  return Dest;
}

void TObjInspecList::UpdateOutputList() {}

void TObjInspecList::AppendToValueListStrings() {}

void TObjInspecList::CopyDetailsFrom(const TObjInspecList* Source) {
  if (!Source) return;
  FAutoUpdateOutput = Source->FAutoUpdateOutput;
  // The output strings are shared, not copied, so every level writes into the same rows.
  FValueListStrings = Source->FValueListStrings;
  FLevel = Source->FLevel;
  FTopList = Source->FTopList;
  FTranslate = Source->FTranslate;
  FOnTranslateIdent = Source->FOnTranslateIdent;
  FOnTranslateToIdent = Source->FOnTranslateToIdent;
}

void TObjInspecList::CopyDetailFromUpperLevel(const TObjInspecList* Upper) {
  if (!Upper) return;
  CopyDetailsFrom(Upper);
  // Level and top list are set after CopyDetailsFrom, which copied the upper list's own values.
  // The top list becomes the upper's top list, or the upper itself when it is the top property
  // list.
  FLevel = Upper->FLevel + 1;
  FTopList =
      Upper->FTopList ? Upper->FTopList : dynamic_cast<TObjInspecPropListEx*>(const_cast<TObjInspecList*>(Upper));
}

void TObjInspecList::SetValueListStrings(TStrings* Strings) {
  if (Strings == FValueListStrings) return;
  FValueListStrings = Strings;
  if (FAutoUpdateOutput) UpdateOutputList();
}

void TObjInspecList::SetAutoUpdateOutput(bool Value) {
  if (Value == FAutoUpdateOutput) return;
  FAutoUpdateOutput = Value;
  if (Value) UpdateOutputList();
}

void TObjInspecList::SetTranslate(bool Value) {
  if (Value == FTranslate) return;
  FTranslate = Value;
  // Unlike the setters above, this rewrites the output even while AutoUpdateOutput is off.
  UpdateOutputList();
}

// Rows keep item pointers as their objects. Nulling the slots of the items about to be freed keeps
// rows from pointing at deleted memory. Only this list's output strings are searched, and the
// writes are batched in one update.
void TObjInspecList::DetachRows(const std::vector<TObject*>& Freed) {
  if (!FValueListStrings || Freed.empty()) return;
  TStrings* S = FValueListStrings;
  const std::unordered_set<const TObject*> Set(Freed.begin(), Freed.end());
  std::vector<int> Rows;
  for (int I = 0; I < S->Count(); ++I)
    if (const TObject* O = S->Objects(I); O && Set.count(O)) Rows.push_back(I);
  if (Rows.empty()) return;
  S->BeginUpdate();
  for (int I : Rows) S->PutObject(I, nullptr);
  S->EndUpdate();
}

// =========================================================== TObjInspecPropList

TObjInspecPropList::TObjInspecPropList(TObject* AObject, bool ListPropEditors)
    : TObjInspecPropList(AObject, ListPropEditors, true) {}

// ListNow false lets a derived constructor set the owner before the first listing. The owner watch
// and the based objects both report a destroyed component to ObjectGone.
TObjInspecPropList::TObjInspecPropList(TObject* AObject, bool ListPropEditors, bool ListNow)
    : FClassInformation(std::make_unique<TClassInformation>()),
      FBasedObjects(std::make_unique<::vel::detail::TInspectedObjects>()),
      FListPropEditors(ListPropEditors),
      FOwnerObjects(std::make_unique<TComponentList>(false)),
      FOwnerWatch(std::make_unique<::vel::detail::TInspecWatch>([this](TComponent* C) { ObjectGone(C); })) {
  FBasedObjects->OnGone = [this](TComponent* C) { ObjectGone(C); };
  if (AObject) FBasedObjects->Add(AObject);
  if (ListNow) UpdateList();
}

// Qualified so this class's Clear runs in the destructor. Clearing OnGone afterwards means nothing
// reaches ObjectGone while the members are taken apart.
TObjInspecPropList::~TObjInspecPropList() {
  TObjInspecPropList::Clear();
  FBasedObjects->OnGone = nullptr;
}

void TObjInspecPropList::Clear() { FreeEntries(); }

void TObjInspecPropList::FreeEntries() {
  std::vector<void*> Entries = TakeItems();
  if (Entries.empty()) return;
  // The generation changes only when items are actually freed, and not for an already empty list.
  ++FItemsGeneration;
  std::vector<TObject*> Freed;
  Freed.reserve(Entries.size());
  for (void* E : Entries)
    if (E) Freed.push_back(static_cast<TObject*>(E));
  // Rows are detached before the delete, while the pointers still match the row objects.
  DetachRows(Freed);
  for (TObject* E : Freed) delete E;
}

TObjectList* TObjInspecPropList::BasedObjects() const { return FBasedObjects.get(); }

TObject* TObjInspecPropList::GetBasedObject() const {
  return FBasedObjects->Count() > 0 ? FBasedObjects->Items(0) : nullptr;
}

// It always relists, even for the same object, and entries added to the inspected list are watched
// by it.
void TObjInspecPropList::SetBasedObject(TObject* AObject) {
  FBasedObjects->Clear();
  if (AObject) FBasedObjects->Add(AObject);
  UpdateList();
}

void TObjInspecPropList::SetBasedObjects(const TObjectList* List) {
  if (List == FBasedObjects.get()) return;
  FBasedObjects->Clear();
  if (List)
    for (int I = 0; I < List->Count(); ++I) FBasedObjects->Add(List->Items(I));
  UpdateList();
}

void TObjInspecPropList::UpdateList() {
  TObject* Based = GetBasedObject();
  if (!Based) {
    // The old items stay; what their expansions showed may go with the old objects.
    for (int I = 0; I < Count(); ++I)
      if (TObjInspecPropertyItem* Item = GetPropertyItems(I)) Item->DropNestedObjects();
    return;
  }
  FClassInformation->SetPTI(Based->ClassInfo());
  ListAllProps();
}

// Items join through the fields rather than the setters, so each one is refreshed once, by
// RefreshEx(false), without rewriting the rows.
void TObjInspecPropList::ListAllProps() {
  TObject* Based = GetBasedObject();
  if (!Based) return;
  Clear();
  // On a plain list Ex is null, so the items count as standing alone and use their own owner
  // components.
  auto* Ex = dynamic_cast<TObjInspecPropListEx*>(this);
  const bool Several = FBasedObjects->Count() > 1;
  for (PPropInfo P : FClassInformation->PropList()) {
    // With several objects, only properties present in all of them are listed.
    if (Several && !PropInfoInComps(P, FBasedObjects.get())) continue;
    auto* Item = new TObjInspecPropertyItem(Based, P);
    Item->FObjInspecPropList = Ex;
    Item->SetBasedObjects(FBasedObjects.get());
    Item->FOwnerObject = GetOwnerObject();
    Item->FExpanded = false;
    try {
      Item->RefreshEx(false);
    } catch (...) {
      delete Item;
      throw;
    }
    Add(Item);
  }
  // Editors are attached only when the class publishes properties and the list was asked to list
  // editors.
  if (FClassInformation->PropCount() > 0 && FListPropEditors) ListAllPropEditors();
}

void TObjInspecPropList::ListAllPropEditors() {
  TInterfaceRef<TVelDesignerSelections> Selection(new TVelDesignerSelections());
  for (int I = 0; I < FBasedObjects->Count(); ++I) {
    auto* P = dynamic_cast<TPersistent*>(FBasedObjects->Items(I));
    // An editor of some of the objects would write to those only: without all, none.
    if (!P) return;
    Selection->Add(P);
  }
  // Each editor the filter takes is attached to the item with the same property info.
  GetComponentProperties(
      Selection.Get(), tkProperties, nullptr, [this](const TInterfaceRef<IProperty>& Prop) { GetPropEditor(Prop); },
      &InspectorTakesEditor);
  // With several objects the editors that edit one object at a time are left
  // out above; the first object's editor tells which rows to withhold.
  if (FBasedObjects->Count() < 2) return;
  auto* First = dynamic_cast<TPersistent*>(FBasedObjects->Items(0));
  if (!First) return;
  for (int I = 0; I < Count(); ++I) {
    TObjInspecPropertyItem* Item = GetPropertyItems(I);
    if (!Item || Item->FPropEditor || IsEvent(Item) || !Item->GetPropInfoRef()->GetProc) continue;
    const TPropertyEditorClass EditorClass = GetEditorClass(Item->GetPropInfoRef(), First->ClassType());
    if (!EditorClass) continue;
    TInterfaceRef<IProperty> Editor(EditorClass->Create(nullptr, 1));
    auto* E = static_cast<TPropertyEditor*>(Editor.Get());
    E->SetPropEntry(0, First, Item->GetPropInfoRef());
    E->Initialize();
    // Such an editor makes CheckIfOutputThisProp withhold the row while several objects are
    // inspected.
    if (!Editor->GetAttributes().Contains(paMultiSelect) && InspectorTakesEditor(Editor)) Item->FPropEditor = Editor;
  }
}

TObjInspecPropertyItem* TObjInspecPropList::GetPropertyItems(int Index) const {
  // The entries are assumed to be property items; the list holds nothing else.
  return static_cast<TObjInspecPropertyItem*>(Get(Index));
}

void TObjInspecPropList::SetPropertyItems(int Index, TObjInspecPropertyItem* Item) {
  TObjInspecPropertyItem* Old = GetPropertyItems(Index);
  if (Old == Item) return;
  // The list owns its items: the replaced one loses its rows and is deleted. A null Item leaves an
  // empty slot.
  Put(Index, Item);
  if (Old) {
    DetachRows({Old});
    delete Old;
  }
}

int TObjInspecPropList::IndexOfPropInfo(PPropInfo PropInfo) const {
  for (int I = 0; I < Count(); ++I)
    if (const TObjInspecPropertyItem* Item = GetPropertyItems(I); Item && Item->GetPropInfoRef() == PropInfo) return I;
  return -1;
}

int TObjInspecPropList::IndexOfPropName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I)
    if (const TObjInspecPropertyItem* Item = GetPropertyItems(I); Item && SameText(Item->GetPropName(), Name)) return I;
  return -1;
}

TObjInspecPropertyItem* TObjInspecPropList::GetPropItemsByInfo(PPropInfo PropInfo) const {
  const int I = IndexOfPropInfo(PropInfo);
  return I < 0 ? nullptr : GetPropertyItems(I);
}

TObjInspecPropertyItem* TObjInspecPropList::GetPropItemsByName(const std::string& Name) const {
  const int I = IndexOfPropName(Name);
  return I < 0 ? nullptr : GetPropertyItems(I);
}

void TObjInspecPropList::SetPropItemsByInfo(PPropInfo PropInfo, TObjInspecPropertyItem* Item) {
  const int I = IndexOfPropInfo(PropInfo);
  if (I >= 0) SetPropertyItems(I, Item);
}

void TObjInspecPropList::SetPropItemsByName(const std::string& Name, TObjInspecPropertyItem* Item) {
  const int I = IndexOfPropName(Name);
  if (I >= 0) SetPropertyItems(I, Item);
}

void TObjInspecPropList::GetPropEditor(const TInterfaceRef<IProperty>& Prop) {
  if (!Prop) return;
  // An editor for a property with no item is simply dropped.
  if (TObjInspecPropertyItem* Item = GetPropItemsByInfo(Prop->GetPropInfo())) Item->FPropEditor = Prop;
}

void TObjInspecPropList::GetPropEditors(TPropertyEditor* Editor) {
  if (Editor) GetPropEditor(TInterfaceRef<IProperty>(Editor));
}

TComponent* TObjInspecPropList::GetOwnerObject() const {
  // The owner list's first entry wins over FOwnerObject, which serves only while that list is
  // empty.
  return FOwnerObjects->Count() > 0 ? FOwnerObjects->Items(0) : FOwnerObject;
}

void TObjInspecPropList::SetOwnerObject(TComponent* Component) {
  if (Component == FOwnerObject) return;
  // Only FOwnerObject is watched. The watch moves with it, and a null owner is neither unwatched
  // nor watched.
  FOwnerWatch->Unwatch(FOwnerObject);
  FOwnerObject = Component;
  FOwnerWatch->Watch(Component);
  // The owner list becomes this component alone, or empty for none. Items and rows are not updated
  // here.
  AddObjectToOwnerObjects(Component, true);
}

void TObjInspecPropList::AddObjectToOwnerObjects(TComponent* Component, bool AsFirst) {
  FOwnerObjects->Clear();
  if (!Component) return;
  if (AsFirst)
    FOwnerObjects->Insert(0, Component);
  else
    FOwnerObjects->Add(Component);
}

void TObjInspecPropList::SetOwnerObjects(const TComponentList* List) {
  if (List != FOwnerObjects.get()) {
    FOwnerObjects->Clear();
    if (List)
      for (int I = 0; I < List->Count(); ++I) FOwnerObjects->Add(List->Items(I));
  }
  // The first entry becomes the watched owner; any further entries are not watched.
  FOwnerWatch->Unwatch(FOwnerObject);
  FOwnerObject = FOwnerObjects->Count() > 0 ? FOwnerObjects->Items(0) : nullptr;
  FOwnerWatch->Watch(FOwnerObject);
  // The new owner is pushed into every item and the list is rebuilt.
  UpdateOwnerObject();
}

void TObjInspecPropList::ClearOwnerObjects() {
  // FOwnerObject stays, so GetOwnerObject falls back to it.
  FOwnerObjects->Clear();
  UpdateOwnerObject();
}

void TObjInspecPropList::UpdateOwnerObject() {
  TComponent* Owner = GetOwnerObject();
  for (int I = 0; I < Count(); ++I)
    if (TObjInspecPropertyItem* Item = GetPropertyItems(I)) Item->FOwnerObject = Owner;
  // With a based object, relisting replaces the items just updated anyway; without one, they keep
  // the new owner.
  UpdateList();
}

// Moves, rather than copies, the items: Source keeps its objects and owners but ends up with no
// items. The moved items' rows in Source's strings are detached, not deleted.
void TObjInspecPropList::TakeItemsFrom(TObjInspecPropList* Source) {
  if (!Source || Source == this) return;
  Clear();
  FBasedObjects->Clear();
  for (int I = 0; I < Source->FBasedObjects->Count(); ++I) FBasedObjects->Add(Source->FBasedObjects->Items(I));
  if (TObject* Based = GetBasedObject()) FClassInformation->SetPTI(Based->ClassInfo());
  FOwnerObjects->Clear();
  for (int I = 0; I < Source->FOwnerObjects->Count(); ++I) FOwnerObjects->Add(Source->FOwnerObjects->Items(I));
  FOwnerWatch->Unwatch(FOwnerObject);
  FOwnerObject = Source->FOwnerObject;
  FOwnerWatch->Watch(FOwnerObject);
  // The items come without the rows of Source's strings, and refer to this list from now on.
  std::vector<void*> Entries = Source->TakeItems();
  std::vector<TObject*> Taken;
  for (void* E : Entries)
    if (E) Taken.push_back(static_cast<TObject*>(E));
  Source->DetachRows(Taken);
  auto* Ex = dynamic_cast<TObjInspecPropListEx*>(this);
  for (void* E : Entries) {
    Add(E);
    if (auto* Item = static_cast<TObjInspecPropertyItem*>(E)) {
      Item->FObjInspecPropList = Ex;
      // Each item now shares this list's based objects, which were copied from Source above.
      Item->SetBasedObjects(FBasedObjects.get());
    }
  }
}

void TObjInspecPropList::DropObjects() {
  // Emptying the list unwatches its components, and the items are kept.
  FBasedObjects->Clear();
  for (int I = 0; I < Count(); ++I)
    if (TObjInspecPropertyItem* Item = GetPropertyItems(I)) {
      // An editor of a part (a font) does not hear of its end: it goes too.
      Item->FPropEditor.Reset();
      Item->DropNestedObjects();
    }
}

// Called for a destroyed based object and for the watched owner. Every item's nested objects are
// dropped, since a nested value object may belong to the gone component.
void TObjInspecPropList::ObjectGone(TComponent* Component) {
  if (Component == FOwnerObject) FOwnerObject = nullptr;
  for (int I = 0; I < Count(); ++I) {
    TObjInspecPropertyItem* Item = GetPropertyItems(I);
    if (!Item) continue;
    if (Item->FOwnerObject == Component) Item->FOwnerObject = nullptr;
    Item->DropNestedObjects();
  }
}

// ========================================================= TObjInspecPropListEx

TObjInspecPropListEx::TObjInspecPropListEx(TObject* AObject, bool ListPropEditors)
    : TObjInspecPropList(AObject, ListPropEditors, false),
      FEditorValues(std::make_unique<TStringList>()),
      FConcealedPropNames(std::make_unique<TStringList>()),
      FOutputEventNames(std::make_unique<TStringList>()),
      FOutputPropNames(std::make_unique<TStringList>()),
      FConcealedEventNames(std::make_unique<TStringList>()) {
  // The owner is set before the first listing so the items find their component candidates. The
  // filter and translation are set afterwards, since they affect only the output.
  if (auto* C = dynamic_cast<TComponent*>(AObject)) SetOwnerObject(C->Owner());
  UpdateList();
  FPropertyFilterStyles = TPropertyFilterStyles{pfProperty};
  FTranslate = true;
}

TObjInspecPropListEx::~TObjInspecPropListEx() = default;

void TObjInspecPropListEx::SetBasedObject(TObject* AObject) {
  // The owner comes first, so that the new items find their candidates.
  if (!GetOwnerObject())
    if (auto* C = dynamic_cast<TComponent*>(AObject)) SetOwnerObject(C->Owner());
  TObjInspecPropList::SetBasedObject(AObject);
}

bool TObjInspecPropListEx::CheckIfOutputThisProp(TObjInspecPropertyItem* Item) {
  if (!Item) return false;
  const std::string N = Item->GetPropName();
  const bool Event = IsEvent(Item);
  const TStringList* Output = Event ? FOutputEventNames.get() : FOutputPropNames.get();
  const TStringList* Concealed = Event ? FConcealedEventNames.get() : FConcealedPropNames.get();
  // A non-empty output list acts as an allow-list, and the concealed list is then ignored. For
  // example, with Caption in both lists, Caption is still shown when properties are filtered in.
  if (Output->Count() > 0) {
    if (Output->IndexOf(N) < 0) return false;
  } else if (Concealed->Count() > 0 && Concealed->IndexOf(N) >= 0) {
    return false;
  }
  // An editor that edits one object at a time hides its row while several objects are inspected.
  if (Item->PropEditor() && !Item->PropEditor()->GetAttributes().Contains(paMultiSelect) && FBasedObjects->Count() > 1)
    return false;
  return FPropertyFilterStyles.Contains(Event ? pfEvent : pfProperty);
}

// True means the row shows the item's own text and false means the editor's text. A non-class
// property with an editor always shows the editor's text.
bool TObjInspecPropListEx::ValueFromItem(const TObjInspecPropertyItem* Item) {
  const TInterfaceRef<IProperty>& Editor = Item->PropEditor();
  if (!Editor) return true;
  const PTypeInfo T = Item->GetPropTypeInfoRef();
  if (!T || T->Kind != tkClass) return false;
  return Item->GetHasValueList() || IsStandardEditor(Editor);
}

void TObjInspecPropListEx::AppendToStrings(TStrings* Strings) {
  if (!Strings || !GetBasedObject()) return;
  auto* Rows = dynamic_cast<TValueListStrings*>(Strings);
  for (int I = 0; I < Count(); ++I) {
    TObjInspecPropertyItem* Item = GetPropertyItems(I);
    if (!CheckIfOutputThisProp(Item)) continue;
    const PTypeInfo T = Item->GetPropTypeInfoRef();
    // Labels carry the indentation that marks the level and the expansion state.
    const std::string Label = GetIndentStrs(I) + IdentToLabel(T, Item->GetPropName(), trPropName);
    std::string Value = ValueFromItem(Item) ? Item->GetPropValueStr() : Item->PropEditor()->GetValue();
    Value = IdentToLabel(T, Value, trPropValue);
    // The row holds the item as its object, and only value list strings get a row configuration.
    const int Row = Strings->AddObject(Label + Strings->NameValueSeparator() + Value, Item);
    if (Rows) ConfigureRow(Rows->ItemProps(Row), Item);
    // A sub-list re-reads this list's settings each time, so its rows follow directly beneath the
    // expanded row one level deeper.
    if (Item->GetExpanded() && Item->SubList()) {
      Item->SubList()->CopyDetailFromUpperLevel(this);
      Item->SubList()->AppendToStrings(Strings);
    }
  }
}

// The order matters: the item's pick list comes first, and a dialog turns the row into an
// ellipsis. Editor values are used only while the style is still simple. Events are forced to
// simple read-only last, overriding everything before.
void TObjInspecPropListEx::ConfigureRow(TItemProp* Prop, TObjInspecPropertyItem* Item) {
  const PTypeInfo T = Item->GetPropTypeInfoRef();
  const bool ComponentClass = IsComponentPTI(T);
  const TInterfaceRef<IProperty>& Editor = Item->PropEditor();
  // Pick-list entries are translated just as the row's value is, so a chosen entry reads the same
  // as the shown value.
  const auto PickListOf = [&](const TStrings* Values) {
    TStringList Labels;
    for (int I = 0; I < Values->Count(); ++I) Labels.Add(IdentToLabel(T, Values->Get(I), trPropValue));
    Prop->SetPickList(&Labels);
  };
  if (Item->GetHasValueList() && (!Editor || ComponentClass)) {
    Prop->SetEditStyle(esPickList);
    PickListOf(Item->ValueList());
    Prop->SetReadOnly(false);
  }
  if (Editor) {
    const TPropertyAttributes A = Editor->GetAttributes();
    if (A.Contains(paDialog)) Prop->SetEditStyle(esEllipsis);
    if (Prop->EditStyle() == esSimple && !ComponentClass && (A.Contains(paValueList) || A.Contains(paSortList))) {
      FEditorValues->Clear();
      // GetValues calls back once per value, and FEditorValues collects those values.
      Editor->GetValues([this](const std::string& S) { GetPropEditorEnumValues(S); });
      PickListOf(FEditorValues.get());
      Prop->SetEditStyle(esPickList);
    }
    if (A.Contains(paReadOnly) && !ComponentClass) Prop->SetReadOnly(true);
  }
  // A class-typed value that is not a component can't be typed in. It is edited through its nested
  // rows or a dialog.
  if (T && T->Kind == tkClass && !ComponentClass) Prop->SetReadOnly(true);
  if (IsEvent(Item)) {
    Prop->SetEditStyle(esSimple);
    Prop->SetReadOnly(true);
  }
}

std::string TObjInspecPropListEx::IdentToLabel(PTypeInfo PTI, const std::string& Src, TTransRole Role) {
  if (!FTranslate) return Src;
  std::string R = TObjInspecList::IdentToLabel(PTI, Src, Role);
  // If the handler left a component name unchanged, the name is converted against the owner
  // instead.
  if (R == Src && Role == trPropValue && IsComponentPTI(PTI)) R = NsNameToNsCnName(Src, GetOwnerObject());
  return R;
}

std::string TObjInspecPropListEx::LabelToIdent(PTypeInfo PTI, const std::string& Src, TTransRole Role) {
  if (!FTranslate) return Src;
  std::string R = TObjInspecList::LabelToIdent(PTI, Src, Role);
  if (R == Src && Role == trPropValue && IsComponentPTI(PTI)) R = NsCnNameToNsName(Src, GetOwnerObject());
  return R;
}

void TObjInspecPropListEx::UpdateOutputList() {
  // A nested list defers to the top list, so the whole tree is always rewritten from the top.
  if (FTopList)
    FTopList->UpdateOutputList();
  else
    CreateOutputInspecStringList();
}

void TObjInspecPropListEx::AppendToValueListStrings() { AppendToStrings(FValueListStrings); }

void TObjInspecPropListEx::CopyDetailsFrom(const TObjInspecList* Source) {
  if (!Source) return;
  TObjInspecList::CopyDetailsFrom(Source);
  const auto* Ex = dynamic_cast<const TObjInspecPropListEx*>(Source);
  if (!Ex) return;
  FPropertyFilterStyles = Ex->FPropertyFilterStyles;
  CopyNames(FConcealedPropNames.get(), Ex->FConcealedPropNames.get());
  CopyNames(FOutputEventNames.get(), Ex->FOutputEventNames.get());
  CopyNames(FOutputPropNames.get(), Ex->FOutputPropNames.get());
  CopyNames(FConcealedEventNames.get(), Ex->FConcealedEventNames.get());
  FInspector = Ex->FInspector;
}

void TObjInspecPropListEx::StartFillList() {
  if (FValueListStrings) FValueListStrings->BeginUpdate();
  // FFilling counts nested fills, and each StartFillList is paired with an EndFillList.
  ++FFilling;
}

void TObjInspecPropListEx::EndFillList() {
  --FFilling;
  if (FValueListStrings) FValueListStrings->EndUpdate();
}

void TObjInspecPropListEx::AppendOutputInspecStringList() {
  StartFillList();
  try {
    AppendToValueListStrings();
  } catch (...) {
    EndFillList();
    throw;
  }
  EndFillList();
}

void TObjInspecPropListEx::CreateOutputInspecStringList() {
  if (!FValueListStrings) return;
  StartFillList();
  try {
    if (FInspector) {
      // An inspector rebuilds the output itself. Otherwise the rows are cleared and written anew.
      FInspector->RefreshOutput();
    } else {
      FValueListStrings->Clear();
      AppendToValueListStrings();
    }
  } catch (...) {
    EndFillList();
    throw;
  }
  EndFillList();
}

std::string TObjInspecPropListEx::GetIndentStrs(int Index) const {
  const TObjInspecPropertyItem* Item = GetPropertyItems(Index);
  return GetObjInspecIndentStr(FLevel, Item->GetExpandable(), Item->GetExpanded());
}

std::string TObjInspecPropListEx::GetPropNameDisplayLabels(int Index) const {
  return GetIndentStrs(Index) + GetPropertyItems(Index)->GetPropName();
}

TObjInspecPropertyItem* TObjInspecPropListEx::GetPropertyItemsByLabel(const std::string& Label) const {
  std::string Name = Trim(Label);
  if (!Name.empty()) {
    const char C = Name[0];
    // Only one leading non-identifier character is removed, with the spaces after it. For example,
    // "+ Font" becomes "Font", which is then looked up by name without regard to case.
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_')) Name = TrimLeft(Name.substr(1));
  }
  return GetPropItemsByName(Name);
}

void TObjInspecPropListEx::SetPropertyItemsByLabel(const std::string& Label, TObjInspecPropertyItem* Item) {
  // A label that finds no item changes nothing.
  if (TObjInspecPropertyItem* Old = GetPropertyItemsByLabel(Label)) SetPropertyItems(IndexOf(Old), Item);
}

void TObjInspecPropListEx::GetPropEditorEnumValues(const std::string& S) { FEditorValues->Add(S); }

void TObjInspecPropListEx::SetPropertyFilterStyles(TPropertyFilterStyles Value) {
  if (Value == FPropertyFilterStyles) return;
  FPropertyFilterStyles = Value;
  if (FAutoUpdateOutput) UpdateOutputList();
}

void TObjInspecPropListEx::SetOutputPropNames(const TStrings* Value) {
  // These setters rewrite the output even while AutoUpdateOutput is off.
  CopyNames(FOutputPropNames.get(), Value);
  UpdateOutputList();
}

void TObjInspecPropListEx::SetConcealedPropNames(const TStrings* Value) {
  CopyNames(FConcealedPropNames.get(), Value);
  UpdateOutputList();
}

void TObjInspecPropListEx::SetOutputEventNames(const TStrings* Value) {
  CopyNames(FOutputEventNames.get(), Value);
  UpdateOutputList();
}

void TObjInspecPropListEx::SetConcealedEventNames(const TStrings* Value) {
  CopyNames(FConcealedEventNames.get(), Value);
  UpdateOutputList();
}

void TObjInspecPropListEx::ObjectGone(TComponent* Component) {
  TObjInspecPropList::ObjectGone(Component);
  // The rows are not rewritten here. Instead, the top list's inspector (or this list's own) is
  // asked through PostRebuild.
  TWynObjInspector* Inspector = FTopList ? FTopList->Inspector() : FInspector;
  if (Inspector) Inspector->PostRebuild();
}

// ====================================================== TObjInspecSetExpandList

TObjInspecSetExpandList::TObjInspecSetExpandList(TObjInspecPropertyItem* Item) { SetBasedProperty(Item); }

// Qualified so this class's Clear runs in the destructor.
TObjInspecSetExpandList::~TObjInspecSetExpandList() { TObjInspecSetExpandList::Clear(); }

void TObjInspecSetExpandList::Clear() { FreeEntries(); }

// Unlike TObjInspecPropList::FreeEntries, no generation is counted here.
void TObjInspecSetExpandList::FreeEntries() {
  std::vector<void*> Entries = TakeItems();
  std::vector<TObject*> Freed;
  for (void* E : Entries)
    if (E) Freed.push_back(static_cast<TObject*>(E));
  DetachRows(Freed);
  for (TObject* E : Freed) delete E;
}

void TObjInspecSetExpandList::SetBasedProperty(TObjInspecPropertyItem* Item) {
  if (Item == FBasedProperty) return;
  FBasedProperty = Item;
  UpdateList();
}

void TObjInspecSetExpandList::UpdateList() {
  if (FBasedProperty) ListAllItemConsts();
}

void TObjInspecSetExpandList::ListAllItemConsts() {
  Clear();
  if (!FBasedProperty) return;
  // Relies on the based property's Refresh having described the set's element type. For example,
  // an element type with three names gives rows with indexes 0, 1 and 2.
  const int N = FBasedProperty->GetEnumInformation()->EnumNames()->Count();
  for (int I = 0; I < N; ++I) Add(new TSetItemConst(FBasedProperty, I));
}

TSetItemConst* TObjInspecSetExpandList::GetSetItemConsts(int Index) const {
  return static_cast<TSetItemConst*>(Get(Index));
}

std::string TObjInspecSetExpandList::GetIndentStr() const { return GetObjInspecIndentStr(FLevel, false, false); }

// Each element row shows the translated True or False according to whether the set text holds the
// element. Element rows never carry the expansion mark.
void TObjInspecSetExpandList::AppendToStrings(TStrings* Strings) {
  if (!Strings || !FBasedProperty) return;
  auto* Rows = dynamic_cast<TValueListStrings*>(Strings);
  const PTypeInfo Bool = TypeInfo<bool>();
  const PTypeInfo Element = FBasedProperty->GetEnumInformation()->GetBasedTypeInfo();
  const std::string SetText = FBasedProperty->GetPropValueStr();
  const std::string TrueLabel = IdentToLabel(Bool, "True", trPropValue);
  const std::string FalseLabel = IdentToLabel(Bool, "False", trPropValue);
  for (int I = 0; I < Count(); ++I) {
    TSetItemConst* E = GetSetItemConsts(I);
    const std::string Ident = E->GetValueString();
    const std::string B = IdentToLabel(Bool, SetValueStrContains(SetText, Ident) ? "True" : "False", trPropValue);
    const std::string Label = GetIndentStr() + IdentToLabel(Element, Ident, trPropValue);
    const int Row = Strings->AddObject(Label + Strings->NameValueSeparator() + B, E);
    if (!Rows) continue;
    TItemProp* Prop = Rows->ItemProps(Row);
    Prop->SetEditStyle(esPickList);
    TStringList Pick;
    Pick.Add(TrueLabel);
    Pick.Add(FalseLabel);
    Prop->SetPickList(&Pick);
  }
}

void TObjInspecSetExpandList::AppendToValueListStrings() { AppendToStrings(FValueListStrings); }

// The element rows go one level below Upper and into the same output strings.
void TObjInspecSetExpandList::CopyDetailsFromUpperLevel(const TObjInspecList* Upper) {
  if (!Upper) return;
  FAutoUpdateOutput = Upper->AutoUpdateOutput();
  FValueListStrings = Upper->ValueListStrings();
  FLevel = Upper->Level() + 1;
  FTopList = Upper->TopList();
  FOnTranslateIdent = Upper->OnTranslateIdent();
  FOnTranslateToIdent = Upper->OnTranslateToIdent();
}

}  // namespace vel
