/*
 * Wraps platform type information in inspector objects and provides free helpers over it. SetPTI
 * stores a type and calls the virtual Update. In the base class Update caches the type data; the
 * derived classes run that base step first and then rebuild their own lists: ancestor names and a
 * name-sorted property list for a class, value names for an enumeration-like type. The objects own
 * these lists and rebuild them from scratch on each Update. TColor, TCursor and Boolean are
 * recognised by type name, case ignored, alongside real enumerations.
 */
#include "velstudio/inspector/wyn_rtti.h"

#include "velstudio/platform/rtl/component.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TRTTIInformation, "WynRTTI");
VEL_IMPLEMENT_CLASS(TClassInformation, "WynRTTI");
VEL_IMPLEMENT_CLASS(TEnumInformation, "WynRTTI");

namespace {

// A class type counts only when its type data names a class; null, other kinds and class types
// without one all give false.
bool IsClassType(PTypeInfo PTI) { return PTI && PTI->Kind == tkClass && GetTypeData(PTI)->ClassType; }

}  // namespace

// ================================================================ TRTTIInformation

void TRTTIInformation::SetPTI(PTypeInfo PTI) {
  FPTI = PTI;
  // Update is virtual, so a derived object refreshes its own lists here as well.
  Update();
}

void TRTTIInformation::Update() { FPTD = FPTI ? GetTypeData(FPTI) : nullptr; }

TTypeKind TRTTIInformation::GetTypeKind() const { return FPTI ? FPTI->Kind : tkUnknown; }

std::string TRTTIInformation::GetTypeName() const { return FPTI ? FPTI->Name : std::string(); }

std::string TRTTIInformation::GetTypeKindName() const {
  return FPTI ? GetEnumName(TypeInfo<TTypeKind>(), FPTI->Kind) : std::string();
}

// =============================================================== TClassInformation

TClassInformation::TClassInformation() : FParentClassNames(std::make_unique<TStringList>()) {}

TClassInformation::~TClassInformation() = default;

void TClassInformation::Update() {
  // The base step runs first so that GetPTD is current for the reads below.
  TRTTIInformation::Update();
  // With no type, this returns before clearing anything, so the previous ancestors and properties
  // stay.
  if (!PTI()) return;
  GetParentClassNames(GetPTD(), FParentClassNames.get());
  FPropList.clear();
  // The property list is cleared before the class check, so a type that is no class leaves it
  // empty; GetParentClassNames has already cleared the ancestors for such a type.
  if (!IsClassType(PTI())) return;
  const int Count = GetPTD()->PropCount;
  if (Count <= 0) return;
  // GetPropInfos writes PropCount entries into the buffer, so the buffer is sized to that count
  // first.
  FPropList.resize(std::size_t(Count));
  GetPropInfos(PTI(), FPropList.data());
  SortPropList(FPropList);
}

TClass TClassInformation::GetClassTypeRef() const { return GetPTD() ? GetPTD()->ClassType : nullptr; }

std::string TClassInformation::GetClassNameStr() const {
  const TClass C = GetClassTypeRef();
  return C ? C->ClassName() : std::string();
}

TClass TClassInformation::GetParentClass() const {
  const TClass C = GetClassTypeRef();
  return C ? C->ClassParent() : nullptr;
}

std::string TClassInformation::GetDefineUnit() const { return GetPTD() ? GetPTD()->UnitName : std::string(); }

std::size_t TClassInformation::GetClassSize() const {
  const TClass C = GetClassTypeRef();
  return C ? C->InstanceSize() : 0;
}

PPropInfo TClassInformation::PropAt(int I) const {
  if (I < 0 || I >= PropCount()) throw EListError("List index out of bounds (" + IntToStr(I) + ")");
  return FPropList[std::size_t(I)];
}

std::string TClassInformation::GetPropNameStr(int I) const { return PropAt(I)->Name; }

std::string TClassInformation::GetPropTypeStr(int I) const { return PropAt(I)->PropType->Name; }

// ================================================================ TEnumInformation

TEnumInformation::TEnumInformation() : FEnumNames(std::make_unique<TStringList>()) {}

TEnumInformation::~TEnumInformation() = default;

void TEnumInformation::Update() {
  TRTTIInformation::Update();
  // Runs even without a type, because ListEnumValuesEx clears the list before it returns on none.
  ListEnumValuesEx(PTI(), FEnumNames.get());
}

std::int64_t TEnumInformation::GetMinValue() const { return GetPTD() ? GetPTD()->MinValue : 0; }

std::int64_t TEnumInformation::GetMaxValue() const { return GetPTD() ? GetPTD()->MaxValue : 0; }

PTypeInfo TEnumInformation::GetBasedTypeInfo() const { return GetPTD() ? GetPTD()->BaseType : nullptr; }

void TEnumInformation::AddToEnumNames(const std::string& S) { FEnumNames->Add(S); }

void TEnumInformation::ListEnumValuesEx(PTypeInfo PTI, TStrings* Strings) {
  Strings->Clear();
  if (!PTI) return;
  const auto Add = [Strings](const std::string& S) { Strings->Add(S); };
  // The names are checked before the kind, so these three types use their own value lists instead
  // of enumeration identifiers.
  if (SameText(PTI->Name, "TColor")) {
    GetColorValues(Add);
  } else if (SameText(PTI->Name, "TCursor")) {
    GetCursorValues(Add);
  } else if (SameText(PTI->Name, "Boolean")) {
    Strings->Add("False");
    Strings->Add("True");
  } else {
    ListEnumValues(PTI, Strings);
  }
}

bool TEnumInformation::IsEnumExType(PTypeInfo PTI) {
  if (!PTI) return false;
  if (PTI->Kind == tkEnumeration) return true;
  return SameText(PTI->Name, "TColor") || SameText(PTI->Name, "TCursor") || SameText(PTI->Name, "Boolean");
}

// ================================================================ free functions

bool SetObjStrProp(TObject* Obj, std::string_view PropName, const std::string& Value) {
  PPropInfo P = GetPropInfo(Obj, PropName);
  if (!P) return false;
  SetStrProp(Obj, P, Value);
  return true;
}

bool IsComponentPTI(PTypeInfo PTI) {
  return IsClassType(PTI) && GetTypeData(PTI)->ClassType->InheritsFrom(TComponent::StaticClass());
}

void ListEnumValues(PTypeInfo PTI, TStrings* Strings) {
  Strings->Clear();
  // Only enumerations have a name per value; an integer type's range would be
  // billions of numbers.
  if (!PTI || PTI->Kind != tkEnumeration) return;
  const TTypeData* D = GetTypeData(PTI);
  Strings->BeginUpdate();
  for (std::int64_t V = D->MinValue; V <= D->MaxValue; ++V) Strings->Add(GetEnumName(PTI, V));
  Strings->EndUpdate();
}

void GetParentClassNames(const TTypeData* PTD, TStrings* Strings) {
  Strings->Clear();
  if (!PTD || !PTD->ClassType) return;
  // The walk starts at the parent, so the class's own name is not listed.
  for (TClass C = PTD->ClassType->ClassParent(); C; C = C->ClassParent()) Strings->Add(C->ClassName());
}

void GetClassPropertyNames(PTypeInfo PTI, TStrings* Strings) {
  Strings->Clear();
  if (!IsClassType(PTI)) return;
  std::vector<PPropInfo> List = GetPropList(PTI);
  SortPropList(List);
  for (PPropInfo P : List) Strings->Add(P->Name);
}

bool PropInfoInComps(PPropInfo PropInfo, const TObjectList* Objects) {
  if (!PropInfo) return false;
  if (!Objects) return true;
  // A set of this one kind, so an object's property counts only when both its name and its kind
  // match.
  const TTypeKinds Kind{PropInfo->PropType->Kind};
  for (int I = 0; I < Objects->Count(); ++I) {
    const TObject* Obj = Objects->Items(I);
    if (Obj && !GetPropInfo(Obj->ClassInfo(), PropInfo->Name, Kind)) return false;
  }
  return true;
}

}  // namespace vel
