/*
 * Implements the out-of-line parts of the object model: the class records of the two root classes,
 * the walk up a class's parent chain, and the checks a class reference makes before running a
 * stored constructor. It also holds the destroying delete, which runs BeforeDestruction before the
 * destructors, and the release that frees an interfaced object at a count of zero. Last comes a
 * process-wide registry that maps class names, compared without regard to ASCII case, to class
 * references.
 */
#include "velstudio/platform/rtl/object.h"

#include <map>

namespace vel::platform {

constinit const TClassRec TObject::ClassRecord = MakeClassRec<TObject>("TObject", "System");
constinit const TClassRec TInterfacedObject::ClassRecord =
    MakeClassRec<TInterfacedObject>("TInterfacedObject", "System");

bool TClassRec::InheritsFrom(TClass AClass) const {
  // Walks FParent from this record up to the root, whose parent is null, so a class counts as
  // inheriting from itself.
  for (TClass C = this; C; C = C->FParent)
    if (C == AClass) return true;
  return false;
}

TObject* TClassRec::Create() const {
  if (!FNewObject) throw EInvalidOperation("Cannot create an instance of class " + ClassName());
  return FNewObject();
}

TComponent* TClassRec::CreateComponent(TComponent* AOwner) const {
  if (!FNewComponent) throw EInvalidOperation("Class " + ClassName() + " is not a constructible component class");
  return FNewComponent(AOwner);
}

TObject* TClassRec::CreateItem(TCollection* ACollection) const {
  if (!FNewItem) throw EInvalidOperation("Class " + ClassName() + " is not a constructible collection item class");
  return FNewItem(ACollection);
}

TObject::~TObject() = default;

void TObject::operator delete(TObject* Obj, std::destroying_delete_t) {
  // The complete object's address must be taken while its dynamic type is intact.
  void* Block = dynamic_cast<void*>(Obj);
  Obj->BeforeDestruction();
  Obj->~TObject();
  ::operator delete(Block);
}

int TInterfacedObject::_Release() {
  const int R = --FRefCount;
  // Deletion goes through the destroying delete, and R is a local copy, so returning it afterwards
  // reads nothing from the freed object.
  if (R == 0) delete this;
  return R;
}

// --------------------------------------------------------------- registry

namespace {

struct TAsciiLess {
  bool operator()(std::string_view A, std::string_view B) const { return CompareText(A, B) < 0; }
};

// The process's class registry: upper/lower case of a name do not matter.
std::map<std::string, TClass, TAsciiLess>& ClassRegistry() {
  static std::map<std::string, TClass, TAsciiLess> Registry;
  return Registry;
}

}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  auto& Reg = ClassRegistry();
  // emplace leaves the map unchanged when the name is taken, so registering the same record again
  // is accepted and only a different record under that name throws.
  auto [It, Inserted] = Reg.emplace(AClass->ClassName(), AClass);
  if (!Inserted && It->second != AClass) throw EFilerError("A class named " + AClass->ClassName() + " already exists");
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass C : Classes) RegisterClass(C);
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  auto& Reg = ClassRegistry();
  auto It = Reg.find(AClass->ClassName());
  // The entry is erased only when it holds this exact record, so unregistering one class never
  // removes another class registered under the same name.
  if (It != Reg.end() && It->second == AClass) Reg.erase(It);
}

TClass GetClass(std::string_view ClassName) {
  auto& Reg = ClassRegistry();
  auto It = Reg.find(std::string(ClassName));
  return It == Reg.end() ? nullptr : It->second;
}

TClass FindClass(std::string_view ClassName) {
  TClass C = GetClass(ClassName);
  if (!C) throw EClassNotFound("Class " + std::string(ClassName) + " not found");
  return C;
}

}  // namespace vel::platform
