/*
 * Implements the property details and the inspector's row items. TPropertyDetail resolves a
 * property info against one object or a shared object list, and sends every read and write through
 * the value text functions. TPropertyDetailEx keeps the value names of the property's type (or of
 * its set element type) in step on each Refresh. TObjInspecPropertyItem builds on that with a pick
 * list of identifiers, owner components for resolving component names, and a nested list for an
 * expanded row, and it asks the list it belongs to to rewrite its rows. TSetItemConst and
 * ChangeSetValueStr toggle one element of a set by editing the set's value text. The setters end
 * in the virtual Refresh, which for an item is RefreshEx(true).
 */
#include "velstudio/inspector/prop_items.h"

#include "velstudio/console/design_center.h"
#include "velstudio/inspector/prop_lists.h"
#include "velstudio/inspector/prop_value_text.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TPropertyDetail, "ObjInspect");
VEL_IMPLEMENT_CLASS(TPropertyDetailEx, "ObjInspect");
VEL_IMPLEMENT_CLASS(TObjInspecPropertyItem, "ObjInspect");
VEL_IMPLEMENT_CLASS(TSetItemConst, "ObjInspect");

namespace {

// Null tolerant, so callers can pass the type of a detail that has no property.
bool IsClassKind(PTypeInfo T) { return T && T->Kind == tkClass; }

// Whether the class type T is named TComponent or descends from a class of
// that name: the candidates of a component reference are found by name.
bool DescendsFromComponentByName(PTypeInfo T) {
  // Walks the ParentInfo chain, comparing names without regard to case. It gives false at TObject,
  // at a non-class or missing parent, or after 64 levels. For example, a class three levels below
  // TComponent returns true on the fourth step.
  for (int Depth = 0; T && T->Kind == tkClass && Depth < 64; ++Depth) {
    const std::string Name = UpperCase(T->Name);
    if (Name == "TOBJECT") return false;
    if (Name == "TCOMPONENT") return true;
    T = GetTypeData(T)->ParentInfo;
  }
  return false;
}

}  // namespace

// ============================================================== TPropertyDetail

TPropertyDetail::TPropertyDetail(TObject* AObject, std::string_view PropName)
    : FPropInfoRef(AObject ? GetPropInfo(AObject->ClassInfo(), PropName) : nullptr),
      FBasedObject(AObject),
      FClassInformation(std::make_unique<TClassInformation>()) {}

TPropertyDetail::TPropertyDetail(TObject* AObject, PPropInfo PropInfo)
    : FPropInfoRef(PropInfo), FBasedObject(AObject), FClassInformation(std::make_unique<TClassInformation>()) {}

// The list is referred to, not copied, so the detail sees later additions and removals made by the
// list's holder.
TPropertyDetail::TPropertyDetail(TObjectList* AObjects, PPropInfo PropInfo)
    : FPropInfoRef(PropInfo), FBasedObjects(AObjects), FClassInformation(std::make_unique<TClassInformation>()) {
  // FBasedObject caches the first entry as it is now; GetBasedObject ignores it while a list is
  // set, but SetBasedObject compares against it.
  if (AObjects && AObjects->Count() > 0) FBasedObject = AObjects->Items(0);
}

TPropertyDetail::~TPropertyDetail() = default;

TObject* TPropertyDetail::GetBasedObject() const {
  // A shared list changes under the detail: its first entry is read afresh.
  if (FBasedObjects) return FBasedObjects->Count() > 0 ? FBasedObjects->Items(0) : nullptr;
  return FBasedObject;
}

std::string TPropertyDetail::GetPropName() const { return FPropInfoRef ? FPropInfoRef->Name : std::string(); }

PTypeInfo TPropertyDetail::GetPropTypeInfoRef() const { return FPropInfoRef ? FPropInfoRef->PropType : nullptr; }

TClassInformation* TPropertyDetail::GetClassInformation() {
  // Built when read: nothing else needs it, and the objects may have changed since.
  RefreshClassInformation();
  return FClassInformation.get();
}

// With a list, the class is the nearest common class of its entries. An empty list, or one that
// gives no common class, leaves the previous description untouched. Without a list or an object,
// nothing changes either.
void TPropertyDetail::RefreshClassInformation() {
  if (FBasedObjects) {
    if (FBasedObjects->Count() == 0) return;
    if (const TClass C = GetObjectsParentClass(FBasedObjects)) FClassInformation->SetPTI(C->ClassInfo());
    return;
  }
  if (FBasedObject) FClassInformation->SetPTI(FBasedObject->ClassInfo());
}

TObject* TPropertyDetail::GetPropValueObject() const {
  if (!FPropInfoRef) return nullptr;
  // The list form gives the value only when all entries agree, as the header describes.
  if (FBasedObjects) return GetPropertyValueObj(FBasedObjects, FPropInfoRef);
  return FBasedObject ? GetPropertyValueObj(FBasedObject, FPropInfoRef) : nullptr;
}

std::string TPropertyDetail::GetPropValueStr() const {
  if (!FPropInfoRef) return std::string();
  if (FBasedObjects) return GetPropertyValueStr(FBasedObjects, FPropInfoRef);
  return FBasedObject ? GetPropertyValueStr(FBasedObject, FPropInfoRef) : std::string();
}

// An unchanged text returns before Refresh, so nothing is rebuilt or rewritten. Two or more
// entries use the list form, exactly one entry is written directly as a single object, and an
// empty list writes nothing but still refreshes.
void TPropertyDetail::SetPropValueStr(const std::string& Value) {
  if (Value == GetPropValueStr()) return;
  if (FPropInfoRef) {
    if (FBasedObjects) {
      if (FBasedObjects->Count() >= 2)
        SetPropertyValueStr(FBasedObjects, FPropInfoRef, Value);
      else if (FBasedObjects->Count() == 1)
        SetPropertyValueStr(FBasedObjects->Items(0), FPropInfoRef, Value);
    } else if (FBasedObject) {
      SetPropertyValueStr(FBasedObject, FPropInfoRef, Value);
    }
  }
  // Refresh is virtual: for a row item it rebuilds the pick list and may rewrite the inspector's
  // rows. If the write throws, it is never reached.
  Refresh();
}

void TPropertyDetail::SetPropValueObject(TObject* Value) {
  // Any property that is not class-typed, or no property at all, is left alone. No Refresh
  // follows, so callers such as TObjInspecPropertyItem::SetPropValueStr refresh themselves.
  if (!IsClassKind(GetPropTypeInfoRef())) return;
  if (FBasedObjects) {
    if (FBasedObjects->Count() >= 2)
      SetPropertyValueObj(FBasedObjects, FPropInfoRef, Value);
    else if (FBasedObjects->Count() == 1)
      SetPropertyValueObj(FBasedObjects->Items(0), FPropInfoRef, Value);
  } else if (FBasedObject) {
    SetPropertyValueObj(FBasedObject, FPropInfoRef, Value);
  }
}

void TPropertyDetail::SetBasedObject(TObject* AObject) {
  // It returns only when the cached object matches and, with a list, the list's first entry is
  // that object too.
  if (AObject == FBasedObject && (!FBasedObjects || GetBasedObject() == AObject)) return;
  FBasedObject = AObject;
  if (FBasedObjects) {
    // The list is the one shared by every item of a property list, so emptying and refilling it
    // changes the based objects of all of them.
    FBasedObjects->Clear();
    if (AObject) FBasedObjects->Add(AObject);
  }
  RefreshClassInformation();
}

// No class description or Refresh follows. A null or empty list keeps the previously cached
// object.
void TPropertyDetail::SetBasedObjects(TObjectList* AObjects) {
  if (AObjects == FBasedObjects) return;
  FBasedObjects = AObjects;
  if (AObjects && AObjects->Count() > 0) FBasedObject = AObjects->Items(0);
}

void TPropertyDetail::SetPropInfoRef(PPropInfo PropInfo) {
  if (PropInfo == FPropInfoRef) return;
  FPropInfoRef = PropInfo;
  Refresh();
}

// The name is looked up in the based object's class. An absent name stores no property and still
// refreshes, because the stored info changed.
void TPropertyDetail::SetPropName(std::string_view Name) {
  const TObject* Obj = GetBasedObject();
  SetPropInfoRef(Obj ? GetPropInfo(Obj->ClassInfo(), Name) : nullptr);
}

// ============================================================ TPropertyDetailEx

TPropertyDetailEx::TPropertyDetailEx(TObject* AObject, std::string_view PropName)
    : TPropertyDetail(AObject, PropName), FEnumInformation(std::make_unique<TEnumInformation>()) {
  // Qualified so the enumeration info is filled during construction. The derived RefreshEx is not
  // yet usable here.
  TPropertyDetailEx::Refresh();
}

TPropertyDetailEx::TPropertyDetailEx(TObject* AObject, PPropInfo PropInfo)
    : TPropertyDetail(AObject, PropInfo), FEnumInformation(std::make_unique<TEnumInformation>()) {
  TPropertyDetailEx::Refresh();
}

TPropertyDetailEx::~TPropertyDetailEx() = default;

// Enumeration-like types describe themselves, while sets describe their element type so element
// rows can name their members. Any other kind keeps whatever was described last. SetPTI runs only
// when the type differs, so repeated refreshes do not rebuild the names.
void TPropertyDetailEx::Refresh() {
  const PTypeInfo T = GetPropTypeInfoRef();
  if (!T) return;
  if (TEnumInformation::IsEnumExType(T)) {
    if (FEnumInformation->PTI() != T) FEnumInformation->SetPTI(T);
  } else if (T->Kind == tkSet) {
    const PTypeInfo Element = GetTypeData(T)->CompType;
    if (FEnumInformation->PTI() != Element) FEnumInformation->SetPTI(Element);
  }
}

// ======================================================= TObjInspecPropertyItem

TObjInspecPropertyItem::TObjInspecPropertyItem(TObject* AObject, std::string_view PropName)
    : TPropertyDetailEx(AObject, PropName) {
  Init();
}

TObjInspecPropertyItem::TObjInspecPropertyItem(TObject* AObject, PPropInfo PropInfo)
    : TPropertyDetailEx(AObject, PropInfo) {
  Init();
}

// The component list is built with false, the same argument the inspected-object list passes for
// owning none of its entries.
void TObjInspecPropertyItem::Init() {
  FValueList = std::make_unique<TStringList>();
  FOwnerObjects = std::make_unique<TComponentList>(false);
  FExpanded = false;
  // FObjInspecPropList is still null here, so RefreshEx cannot reach any rows.
  RefreshEx(true);  // alone yet: no rows to rewrite
}

TObjInspecPropertyItem::~TObjInspecPropertyItem() {
  // The nested list goes first: a set expansion list holds this item as its based property and
  // reads it while clearing.
  FSubList.reset();
  FPropEditor.Reset();
}

bool TObjInspecPropertyItem::GetExpandable() const {
  const PTypeInfo T = GetPropTypeInfoRef();
  if (!T) return false;
  // A class property expands only while it refers to an object, and a set always does.
  if (T->Kind == tkClass) return GetPropValueObject() != nullptr;
  return T->Kind == tkSet;
}

bool TObjInspecPropertyItem::GetHasValueList() const {
  const PTypeInfo T = GetPropTypeInfoRef();
  if (!T) return false;
  if (TEnumInformation::IsEnumExType(T)) return true;
  // Candidates are gathered from an owner's components, so without an owner a component-typed
  // property offers no list.
  return IsClassKind(T) && DescendsFromComponentByName(T) && GetOwnerObject();
}

TComponent* TObjInspecPropertyItem::GetOwnerObject() const {
  // Inside a list, the list's owner overrides the item's own FOwnerObject.
  if (FObjInspecPropList) return FObjInspecPropList->GetOwnerObject();
  // Alone, the owner lives in the item's own owner list, which forgets a destroyed component.
  if (FOwnerObject && FOwnerObjects->IndexOf(FOwnerObject) >= 0) return FOwnerObject;
  return FOwnerObjects->Count() > 0 ? FOwnerObjects->Items(0) : nullptr;
}

TComponentList* TObjInspecPropertyItem::GetOwnerObjects() const {
  return FObjInspecPropList ? FObjInspecPropList->OwnerObjects() : FOwnerObjects.get();
}

std::string TObjInspecPropertyItem::GetPropValueStr() const {
  const PTypeInfo T = GetPropTypeInfoRef();
  // A component value is named relative to the based component's owner. A non-component object
  // falls through to the plain value text.
  if (IsClassKind(T)) {
    if (auto* Value = dynamic_cast<TComponent*>(GetPropValueObject())) {
      const auto* Based = dynamic_cast<const TComponent*>(GetBasedObject());
      return CompToNSName(Value, Value->Owner(), Based ? Based->Owner() : nullptr);
    }
  } else if (T && T->Kind == tkMethod) {
    return HandlerName();
  }
  return TPropertyDetailEx::GetPropValueStr();
}

// Each object is asked for its own method property of the same name. An unreadable or unassigned
// one gives an empty name.
std::string TObjInspecPropertyItem::HandlerName() const {
  const PPropInfo P = GetPropInfoRef();
  // The name of one object's handler: a published method of the object or of one of its owners.
  const auto NameOf = [P](const TObject* Obj) -> std::string {
    const PPropInfo Own = Obj ? GetPropInfo(Obj->ClassInfo(), P->Name, TTypeKinds{tkMethod}) : nullptr;
    if (!Own || !Own->GetProc) return std::string();
    const TMethod M = GetMethodProp(Obj, Own);
    if (!M) return std::string();
    // The code address is matched against the published methods of the object, then of its owner,
    // its owner's owner and so on. The first name found wins.
    for (const TObject* C = Obj; C;) {
      if (std::string Name = C->MethodName(M.Code); !Name.empty()) return Name;
      const auto* Comp = dynamic_cast<const TComponent*>(C);
      C = Comp ? Comp->Owner() : nullptr;
    }
    return std::string();
  };
  if (!P) return std::string();
  const TObjectList* Objects = GetBasedObjects();
  if (!Objects) return NameOf(GetBasedObject());
  std::string Result;
  bool First = true;
  // Null entries are skipped, and an empty list gives an empty name. For example, two buttons both
  // handled by Button1Click give that name, while one with a handler named X and one with none
  // give empty.
  for (int I = 0; I < Objects->Count(); ++I) {
    const TObject* Obj = Objects->Items(I);
    if (!Obj) continue;
    std::string Name = NameOf(Obj);
    if (First) {
      Result = std::move(Name);
      First = false;
    } else if (Name != Result) {
      return std::string();
    }
  }
  return Result;
}

void TObjInspecPropertyItem::SetPropValueStr(const std::string& Value) {
  // The base write already refreshes. The name lookup below runs only when the text still does not
  // read as Value afterwards.
  TPropertyDetailEx::SetPropValueStr(Value);
  if (GetPropValueStr() == Value || !IsComponentPTI(GetPropTypeInfoRef())) return;
  // A blank text clears the reference. Otherwise the text is resolved as a dotted name against the
  // owner, and a name that finds nothing also writes null.
  TComponent* Found = Trim(Value).empty() ? nullptr : NSNameToComp(Value, GetOwnerObject());
  SetPropValueObject(Found);
  Refresh();
}

void TObjInspecPropertyItem::RefreshEx(bool UpdateOutput) {
  TPropertyDetailEx::Refresh();
  const PTypeInfo T = GetPropTypeInfoRef();
  if (GetHasValueList()) {
    FValueList->BeginUpdate();
    FValueList->Clear();
    TComponent* Owner = GetOwnerObject();
    // A class type with an owner takes the component branch below even when the type also counts
    // as enumeration-like.
    if (TEnumInformation::IsEnumExType(T) && !(IsClassKind(T) && Owner)) {
      FValueList->Assign(const_cast<TStringList*>(GetEnumInformation()->EnumNames()));
    } else if (IsClassKind(T) && Owner) {
      // Candidates must inherit from the property's declared class, not be design controls, and
      // have a non-blank name. For a property of type TDataSource on a form holding DataSource1
      // and Button1, only DataSource1 is offered.
      const TClass Wanted = GetTypeData(T)->ClassType;
      const auto Candidate = [Wanted](const TComponent* K) {
        return K->InheritsFrom(Wanted) && !IsVelDesignCtrl(K) && !Trim(K->Name()).empty();
      };
      for (int I = 0; I < Owner->ComponentCount(); ++I)
        if (TComponent* K = Owner->Components(I); Candidate(K)) FValueList->Add(CompToNSName(K, Owner, Owner));
      // Components of the other owner components follow, named with no base. The current owner is
      // skipped, since its components were already added.
      if (const TComponentList* Owners = GetOwnerObjects()) {
        for (int J = 0; J < Owners->Count(); ++J) {
          TComponent* X = Owners->Items(J);
          if (!X || X == Owner) continue;
          for (int I = 0; I < X->ComponentCount(); ++I)
            if (TComponent* K = X->Components(I); Candidate(K)) FValueList->Add(CompToNSName(K, X, nullptr));
        }
      }
    }
    FValueList->EndUpdate();
  }
  // Each refresh of an expanded row throws the nested list away and builds it afresh, so it
  // follows the property's current value object. A null FObjInspecPropList gives a nested list
  // with its default settings.
  if (GetExpanded()) {
    if (IsClassKind(T)) {
      FSubList.reset();
      auto Sub = std::make_unique<TObjInspecPropListEx>(GetPropValueObject(), true);
      Sub->CopyDetailFromUpperLevel(FObjInspecPropList);
      FSubList = std::move(Sub);
    } else if (T->Kind == tkSet) {
      FSubList.reset();
      auto Sub = std::make_unique<TObjInspecSetExpandList>(this);
      Sub->CopyDetailsFromUpperLevel(FObjInspecPropList);
      FSubList = std::move(Sub);
    }
  }
  // ListAllProps passes false, so building a whole list does not rewrite the rows once for every
  // item.
  if (UpdateOutput && FObjInspecPropList && FObjInspecPropList->AutoUpdateOutput())
    FObjInspecPropList->UpdateOutputList();
}

void TObjInspecPropertyItem::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  // Expanding builds the nested list through Refresh. Collapsing keeps the old one, since
  // GetExpanded is then false and nothing replaces it.
  FExpanded = Value;
  Refresh();
}

void TObjInspecPropertyItem::SetObjInspecPropList(TObjInspecPropListEx* List) {
  if (List == FObjInspecPropList) return;
  FObjInspecPropList = List;
  Refresh();
}

void TObjInspecPropertyItem::SetOwnerObject(TComponent* Component) {
  if (Component == FOwnerObject) return;
  FOwnerObject = Component;
  // While the item belongs to a list, only FOwnerObject changes; the list's owners still win in
  // GetOwnerObject.
  if (!FObjInspecPropList) {
    FOwnerObjects->Clear();
    if (Component) FOwnerObjects->Add(Component);
  }
  Refresh();
}

void TObjInspecPropertyItem::SetOwnerObjects(const TComponentList* List) {
  if (FObjInspecPropList) return;
  // Passing the item's own list skips the copy, but the owner is still re-read from it and the
  // item refreshes.
  if (List != FOwnerObjects.get()) {
    FOwnerObjects->Clear();
    if (List)
      for (int I = 0; I < List->Count(); ++I) FOwnerObjects->Add(List->Items(I));
  }
  FOwnerObject = FOwnerObjects->Count() > 0 ? FOwnerObjects->Items(0) : nullptr;
  Refresh();
}

void TObjInspecPropertyItem::SetValueList(TStrings* List) {
  // The next RefreshEx of an item with a value list overwrites what is assigned here.
  if (List)
    FValueList->Assign(List);
  else
    FValueList->Clear();
}

void TObjInspecPropertyItem::DropNestedObjects() {
  // Only nested property lists hold objects; a set expansion list is left as it is.
  if (auto* Sub = dynamic_cast<TObjInspecPropList*>(FSubList.get())) Sub->DropObjects();
}

// ================================================================ TSetItemConst

TEnumInformation* TSetItemConst::GetEnumInformation() const {
  return FBasedProperty ? FBasedProperty->GetEnumInformation() : nullptr;
}

std::string TSetItemConst::GetValueString() const {
  const TEnumInformation* Info = GetEnumInformation();
  // An index outside the element names, or a detail without a set, gives an empty identifier,
  // which ChangeSetValueStr refuses.
  if (!Info || FEnumIndex < 0 || FEnumIndex >= Info->EnumNames()->Count()) return std::string();
  return Info->EnumNames()->Get(FEnumIndex);
}

bool ChangeSetValueStr(TSetItemConst* Item, bool Include) {
  if (!Item || !Item->BasedProperty()) return false;
  TPropertyDetailEx* Set = Item->BasedProperty();
  std::string S = Set->GetPropValueStr();
  const std::string E = Item->GetValueString();
  if (E.empty()) return false;
  // For example, with the element already in the set, Include true returns false and nothing is
  // written. Include false removes the element and writes the shorter text through the detail's
  // virtual SetPropValueStr, which refreshes.
  const bool Contained = SetValueStrContains(S, E);
  if (Include == Contained) return false;
  S = Include ? AddToSetValueStr(S, E) : RemoveFromSetValueStr(S, E);
  Set->SetPropValueStr(S);
  return true;
}

}  // namespace vel
