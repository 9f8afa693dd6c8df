// The component level of the binary form: TWriter writes whole components
// through their published properties; TReader reads them back, creating the
// classes through the class registry, resolving references after the whole
// image and calling Loaded.
#include <memory>
#include <unordered_set>
#include <utility>

#include "velstudio/platform/rtl/collection.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel::platform {

namespace {

// True for bool itself and for a type whose base type is bool, so such enumerations are written as
// vaTrue/vaFalse and read back with ReadBoolean rather than as identifiers.
bool IsBooleanType(PTypeInfo T) {
  const TTypeData* D = GetTypeData(T);
  return T == TypeInfo<bool>() || (D->BaseType && D->BaseType == TypeInfo<bool>());
}

// Splits the comma-separated text of a set property into identifiers and drops empty pieces:
// "A,,B," gives {"A","B"}, and "" gives an empty list, which is written as vaSet followed only by
// the empty terminator.
std::vector<std::string> SplitIdents(const std::string& Text) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t Comma = Text.find(',', Start);
    if (Comma == std::string::npos) Comma = Text.size();
    if (Comma > Start) R.push_back(Text.substr(Start, Comma - Start));
    Start = Comma + 1;
  }
  return R;
}

// Encodes C in one, two or three UTF-8 bytes for tkWChar properties. For example, 0xE9 takes the
// two-byte branch: 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
std::string EncodeUtf8(std::uint32_t C) {
  std::string S;
  if (C < 0x80) {
    S += char(C);
  } else if (C < 0x800) {
    S += char(0xC0 | (C >> 6));
    S += char(0x80 | (C & 0x3F));
  } else {
    S += char(0xE0 | (C >> 12));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  }
  return S;
}

// The single code point of S (up to three UTF-8 bytes), or -1.
std::int64_t DecodeSingleUtf8(const std::string& S) {
  // Used on read to turn a tkWChar string back into its ordinal; any length other than 1 to 3
  // bytes, or a bad lead or continuation byte, gives -1.
  const auto* B = reinterpret_cast<const unsigned char*>(S.data());
  if (S.size() == 1 && B[0] < 0x80) return B[0];
  if (S.size() == 2 && (B[0] & 0xE0) == 0xC0 && (B[1] & 0xC0) == 0x80) {
    std::int64_t C = ((B[0] & 0x1F) << 6) | (B[1] & 0x3F);
    // Overlong forms are refused: "\xC1\x81" decodes to 0x41, which is below 0x80, so it gives -1
    // rather than 'A'.
    return C >= 0x80 ? C : -1;
  }
  if (S.size() == 3 && (B[0] & 0xF0) == 0xE0 && (B[1] & 0xC0) == 0x80 && (B[2] & 0xC0) == 0x80) {
    std::int64_t C = ((B[0] & 0x0F) << 12) | ((B[1] & 0x3F) << 6) | (B[2] & 0x3F);
    return C >= 0x800 ? C : -1;
  }
  return -1;
}

// Whether the property's value equals the ancestor's (the ancestor being of the same class).
bool SameAsAncestor(const TObject* Instance, const TObject* Ancestor, PPropInfo P) {
  // An ancestor that lacks the property's declaring class has no such property, so the value
  // counts as different and is written.
  if (!Ancestor || !Ancestor->InheritsFrom(P->DeclaringClass)) return false;
  switch (P->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
      // Sets compare here as their ordinal bit pattern, the same way as integers and enumerations.
      return GetOrdProp(Instance, P) == GetOrdProp(Ancestor, P);
    case tkInt64:
      return GetInt64Prop(Instance, P) == GetInt64Prop(Ancestor, P);
    case tkFloat:
      // Floats are compared exactly, so a NaN never equals the ancestor's NaN and is always
      // written.
      return GetFloatProp(Instance, P) == GetFloatProp(Ancestor, P);
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(Instance, P) == GetStrProp(Ancestor, P);
    // Classes, methods and other kinds never count as equal; WriteProperty does not call this for
    // tkClass or tkMethod, which handle their own comparison.
    default:
      return false;
  }
}

// Restores a writer's or reader's field when the scope ends, however it ends.
template <class T>
class TRestore {
 public:
  // The old value is moved out before the new one is assigned, and the destructor moves it back,
  // so the field is restored during exception unwinding too. Nested restores of the same field
  // undo in reverse order.
  TRestore(T& Ref, T Value) : FRef(Ref), FOld(std::move(Ref)) { FRef = std::move(Value); }
  ~TRestore() { FRef = std::move(FOld); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FRef;
  T FOld;
};

// The image of a collection as the writer writes it (references and handlers named from LookupRoot).
std::string CollectionImage(TCollection* Collection, TComponent* LookupRoot) {
  // A fresh writer with no ancestor writes the whole collection, so two images differ exactly when
  // the writer would write the two collections differently. Root and lookup root make references
  // and handler names relative to LookupRoot.
  TMemoryStream S;
  TWriter W(&S);
  W.SetRoot(LookupRoot);
  W.SetLookupRoot(LookupRoot);
  W.WriteCollection(Collection);
  return std::string(reinterpret_cast<const char*>(S.Memory()), std::size_t(S.Size()));
}

// Whether two collections would be written alike; no collection counts as an empty one.
bool SameCollections(TCollection* A, TComponent* ARoot, TCollection* B, TComponent* BRoot) {
  // A missing collection counts as empty. A null A against a B of 2 items compares 0 with 2 and
  // gives false; null against an empty collection gives true.
  if (!A || !B) return (A ? A->Count() : 0) == (B ? B->Count() : 0);
  // The count check avoids building both images when the item counts already differ.
  if (A->Count() != B->Count()) return false;
  return CollectionImage(A, ARoot) == CollectionImage(B, BRoot);
}

// Every object that lives inside Obj and goes with it: the items of a
// collection and the sub-objects published by the objects met (components excepted).
void CollectContents(TObject* Obj, std::unordered_set<const TObject*>& Seen) {
  // The insert result guards against visiting an object twice, which also stops cycles between
  // sub-objects.
  if (!Obj || !Seen.insert(Obj).second) return;
  if (auto* Coll = dynamic_cast<TCollection*>(Obj))
    for (int I = 0; I < Coll->Count(); ++I) CollectContents(Coll->Items(I), Seen);
  for (PPropInfo P : GetPropList(Obj)) {
    // Only readable class-typed properties are followed. Components are skipped because they are
    // not part of the object they are referenced from.
    if (P->PropType->Kind != tkClass || !P->GetProc) continue;
    TObject* Sub = GetObjectProp(Obj, P);
    if (Sub && !dynamic_cast<TComponent*>(Sub)) CollectContents(Sub, Seen);
  }
}

}  // namespace

// ------------------------------------------------------------------ TWriter

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  SetRoot(Root);
  SetLookupRoot(Root);
  SetAncestor(AAncestor);
  // FRootAncestor is what children are looked up in to decide whether they are inherited; it is
  // cleared again when the image is done.
  TRestore<TComponent*> RootAncestor(FRootAncestor, AAncestor);
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  // csWriting is set for the whole write and cleared on exit, even when writing throws.
  struct TWriting {
    TComponent* C;
    explicit TWriting(TComponent* AC) : C(AC) { C->SetStreamingState(csWriting, true); }
    ~TWriting() { C->SetStreamingState(csWriting, false); }
  } Writing(Component);
  // The ancestor set by the parent's child callback is taken and reset here, so it applies to this
  // component only and not to its own children.
  TComponent* Inherited = std::exchange(FChildAncestor, nullptr);
  // When WriteComponent is called without WriteDescendent, the first component written becomes
  // both root and lookup root.
  if (!FRoot) SetRoot(Component);
  if (!FLookupRoot) SetLookupRoot(Component);
  const std::string ClassName = Component->ClassName();
  // A length byte of $F0 or more would be read back as a prefix byte, so longer class names cannot
  // be written.
  if (ClassName.size() > MaxClassNameLength)
    throw EWriteError("Class name " + ClassName + " is too long for a component image");
  // Inherited children get only the ffInherited prefix; no child position is written.
  if (Inherited) WritePrefix({ffInherited}, 0);
  WriteStr(ClassName);
  WriteStr(Component->Name());
  {
    TRestore<std::string> Path(FPropPath, std::string());
    // The ancestor's values are the defaults only for the component it stands for.
    TRestore<TPersistent*> Anc(FAncestor, Component == FRoot ? FAncestor : Inherited);
    WriteProperties(Component);
  }
  WriteListEnd();
  if (!FIgnoreChildren) {
    // While children are written, FAncestor is null at this level; each child's WriteComponent
    // then picks its own ancestor from FChildAncestor.
    TRestore<TPersistent*> Anc(FAncestor, nullptr);
    Component->GetChildren(
        [this](TComponent* Child) {
          if (Child->ComponentStyle().Contains(csTransient)) return;
          // A child the ancestor has too (same name, same class) is written as inherited.
          TComponent* Anc =
              FRootAncestor && !Child->Name().empty() ? FRootAncestor->FindComponent(Child->Name()) : nullptr;
          FChildAncestor = Anc && Anc->ClassType() == Child->ClassType() ? Anc : nullptr;
          WriteComponent(Child);
        },
        FRoot);
  }
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  // Published properties come first, then DefineProperties adds its data after them in the same
  // property list.
  for (PPropInfo P : GetPropList(Instance)) WriteProperty(Instance, P);
  Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* P) {
  // Properties that cannot be read, or that are not stored, are never written.
  if (!P->GetProc || !IsStoredProp(Instance, P)) return;
  const PTypeInfo T = P->PropType;
  const TTypeKind Kind = T->Kind;
  // Everything but a sub-object is read back through its setter.
  if (Kind != tkClass && !P->SetProc) return;
  if (Kind != tkClass && Kind != tkMethod) {
    // Scalars are skipped when they equal the ancestor's value or, with no ancestor, the property
    // default. Class and method properties decide for themselves below.
    if (FAncestor ? SameAsAncestor(Instance, FAncestor, P) : IsDefaultPropValue(Instance, P)) return;
  }
  switch (Kind) {
    case tkInteger: {
      const std::int64_t V = GetOrdProp(Instance, P);
      std::string Ident;
      // A color or cursor with a known identifier is written as vaIdent, and any other value as a
      // plain integer; ReadPropValue accepts both forms.
      if ((T == TypeInfo<TColor>() && ColorToIdent(std::int32_t(V), Ident)) ||
          (T == TypeInfo<TCursor>() && CursorToIdent(std::int32_t(V), Ident))) {
        WritePropName(P->Name);
        WriteIdent(Ident);
      } else {
        WritePropName(P->Name);
        WriteInteger(V);
      }
      break;
    }
    case tkChar:
      WritePropName(P->Name);
      // A tkChar is written as a one-byte string; the reader refuses any other length for it.
      WriteString(std::string(1, char(GetOrdProp(Instance, P))));
      break;
    case tkWChar:
      WritePropName(P->Name);
      WriteString(EncodeUtf8(std::uint32_t(GetOrdProp(Instance, P))));
      break;
    case tkEnumeration:
      WritePropName(P->Name);
      // Boolean enumerations use their own tags; other enumerations use the value's identifier.
      if (IsBooleanType(T))
        WriteBoolean(GetOrdProp(Instance, P) != 0);
      else
        WriteIdent(GetEnumProp(Instance, P));
      break;
    case tkSet:
      WritePropName(P->Name);
      WriteSet(SplitIdents(GetSetProp(Instance, P)));
      break;
    case tkFloat:
      WritePropName(P->Name);
      WriteFloat(GetFloatProp(Instance, P));
      break;
    case tkString:
    case tkLString:
    case tkWString:
      WritePropName(P->Name);
      WriteString(GetStrProp(Instance, P));
      break;
    case tkInt64:
      WritePropName(P->Name);
      WriteInteger(GetInt64Prop(Instance, P));
      break;
    case tkMethod: {
      const TMethod M = GetMethodProp(Instance, P);
      // A handler is left out when it is unset, when there is no lookup root to name it from, or
      // when events are ignored.
      if (!M || !FLookupRoot || FIgnoreEvents) return;
      const std::string Name = FLookupRoot->MethodName(M.Code);
      if (Name.empty()) return;  // a handler that is no published method of the root does not stream
      WritePropName(P->Name);
      WriteIdent(Name);
      break;
    }
    case tkClass: {
      TObject* Obj = GetObjectProp(Instance, P);
      if (!Obj) return;
      auto* Comp = dynamic_cast<TComponent*>(Obj);
      // A component that is not a subcomponent is written as a reference by name. Subcomponents
      // fall through and are written as nested objects with their own properties.
      if (Comp && !Comp->ComponentStyle().Contains(csSubComponent)) {
        // A read-only reference, or one to an unnamed component, cannot be read back, so it is not
        // written.
        if (!P->SetProc || Comp->Name().empty()) return;
        std::string Ref = Comp->Name();
        // A target owned outside the lookup root is qualified with its owner's name, for example
        // "Other.Table1", which ResolveFixups splits at the dot.
        if (Comp != FLookupRoot && Comp->Owner() != FLookupRoot && Comp->Owner())
          Ref = Comp->Owner()->Name() + "." + Ref;
        WritePropName(P->Name);
        WriteIdent(Ref);
        return;
      }
      if (auto* Coll = dynamic_cast<TCollection*>(Obj)) {
        // Against an ancestor the collection is written when it differs; on
        // its own, when it has items.
        const bool HasAncestor = FAncestor && FAncestor->InheritsFrom(P->DeclaringClass);
        if (HasAncestor ? SameCollections(Coll, FLookupRoot, dynamic_cast<TCollection*>(GetObjectProp(FAncestor, P)),
                                          FRootAncestor ? FRootAncestor : dynamic_cast<TComponent*>(FAncestor))
                        : Coll->Count() == 0)
          return;
        WritePropName(P->Name);
        WriteCollection(Coll);
        return;
      }
      if (auto* Strings = dynamic_cast<TStrings*>(Obj)) {
        // Empty string lists are not written, so reading leaves the list as it is.
        if (Strings->Count() == 0) return;
        // The ".Strings" suffix is what ReadProperty recognises to fill the list with these lines.
        WritePropName(P->Name + ".Strings");
        WriteListBegin();
        for (int I = 0; I < Strings->Count(); ++I) WriteString(Strings->Strings(I));
        WriteListEnd();
        return;
      }
      if (auto* Sub = dynamic_cast<TPersistent*>(Obj)) {
        // A sub-object's properties carry the path prefix, so a Font's Size is written as
        // "Font.Size". The null ancestor makes the sub-object compare against its class defaults.
        TRestore<std::string> Path(FPropPath, FPropPath + P->Name + ".");
        TRestore<TPersistent*> Anc(FAncestor, nullptr);
        WriteProperties(Sub);
      }
      break;
    }
    default:
      break;
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  // Item properties are named from the item itself and have no ancestor.
  TRestore<std::string> Path(FPropPath, std::string());
  TRestore<TPersistent*> Anc(FAncestor, nullptr);
  WriteValue(vaCollection);
  // A null collection still writes vaCollection and the closing vaNull, the same bytes as an empty
  // collection.
  if (Value) {
    for (int I = 0; I < Value->Count(); ++I) {
      WriteListBegin();
      WriteProperties(Value->Items(I));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// ------------------------------------------------------------------ TReader

void TReader::PropertyError(const std::string& Message) {
  // Messages read "Error reading <component>.<property>: ..."; ReadProperty looks for this prefix
  // so that it does not wrap a message twice.
  throw EReadError("Error reading " + FCompName + "." + FPropName + ": " + Message);
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  // These lists live on this call's stack and are installed through TRestore, so FLoaded and
  // FCreated point to them only while this read runs.
  TComponentList Loaded, Created;
  TRestore<TComponentList*> L(FLoaded, &Loaded);
  TRestore<TComponentList*> C(FCreated, &Created);
  FFixups.clear();
  // The caller's root is remembered so the cleanup can reset its flags without destroying it.
  TComponent* Given = Root;
  try {
    ReadSignature();
    TFilerFlags Flags;
    int ChildPos = 0;
    ReadPrefix(Flags, ChildPos);
    const std::string ClassName = ReadStr();
    const std::string Name = ReadStr();
    if (!Root) {
      TClass Class = FindClass(ClassName);
      if (!Class->InheritsFrom(TComponent::StaticClass()) || !Class->CanCreateComponent())
        throw EReadError("Class " + ClassName + " is not a component class that can be created");
      // A root created from the image's class has no owner; it is added to Created so that it is
      // destroyed if the read fails.
      Root = Class->CreateComponent(nullptr);
      Created.Add(Root);
    }
    // Both flags are set before any property is read, so setters see that the component is being
    // loaded.
    Root->SetStreamingState(csLoading, true);
    Root->SetStreamingState(csReading, true);
    Loaded.Add(Root);
    // An instance already owned next to a component of the stored name keeps its own name.
    const bool Clash =
        Root->Owner() && Root->Owner()->FindComponent(Name) && Root->Owner()->FindComponent(Name) != Root;
    // The comparison ignores case, so a root named "form1" is not renamed to "Form1".
    if (!Clash && !SameText(Root->Name(), Name)) {
      try {
        Root->SetName(Name);
      } catch (const EComponentError& E) {
        throw EReadError("Error reading " + ClassName + ": " + E.what());
      }
    }
    SetRoot(Root);
    SetLookupRoot(Root);
    // Children read into this image are owned by the root unless the caller set an owner; the
    // previous owner is restored afterwards.
    TRestore<TComponent*> O(FOwner, FOwner ? FOwner : Root);
    if (FParent) Root->SetParentComponent(FParent);
    ReadComponentData(Root);
    // References are resolved only after every component exists, so a property may name a
    // component that appears later in the image.
    ResolveFixups();
    // csReading is cleared for every component first, then Loaded runs in reading order, and only
    // then is csLoading cleared.
    for (int I = 0; I < Loaded.Count(); ++I) Loaded.Items(I)->SetStreamingState(csReading, false);
    for (int I = 0; I < Loaded.Count(); ++I) Loaded.Items(I)->Loaded();
    // Loaded of a class that does not chain to the base leaves no loading state behind.
    for (int I = 0; I < Loaded.Count(); ++I) Loaded.Items(I)->SetStreamingState(csLoading, false);
  } catch (...) {
    FFixups.clear();
    // Children first: they were created after the components that own or parent them.
    for (int I = Created.Count() - 1; I >= 0; --I) {
      // Destroying a component can destroy others it owns, which drop out of Created, so the list
      // can shrink below I; this check skips those indices.
      if (I >= Created.Count()) continue;
      TComponent* Comp = Created.Items(I);
      delete Comp;
    }
    // What is left was there before the read: the given root and the inherited components.
    for (int I = 0; I < Loaded.Count(); ++I) {
      Loaded.Items(I)->SetStreamingState(csReading, false);
      Loaded.Items(I)->SetStreamingState(csLoading, false);
    }
    if (Given) {
      Given->SetStreamingState(csReading, false);
      Given->SetStreamingState(csLoading, false);
    }
    // Root and lookup root may point to a component just deleted, so both are cleared.
    SetRoot(nullptr);
    SetLookupRoot(nullptr);
    // Whatever a component refused while it was read counts as damaged data.
    try {
      throw;
    } catch (const EFilerError&) {
      throw;
    } catch (const Exception& E) {
      throw EReadError(std::string("Error reading component: ") + E.what());
    }
  }
  return Root;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  // Depth is checked before anything is read, so an image nesting more than MaxNesting children
  // fails at the offset where the next one starts.
  if (FDepth >= MaxNesting) throw EReadError("Components nested too deeply at offset " + std::to_string(Position()));
  TRestore<int> Depth(FDepth, FDepth + 1);
  TFilerFlags Flags;
  int ChildPos = 0;
  ReadPrefix(Flags, ChildPos);
  const std::int64_t ClassAt = Position();
  const std::string ClassName = ReadStr();
  const std::string Name = ReadStr();
  if (!Component && Flags.Contains(ffInherited)) {
    // The component comes from an ancestor: it exists already and is only read into.
    Component = FOwner && !Name.empty() ? FOwner->FindComponent(Name) : nullptr;
    if (!Component)
      throw EReadError("Ancestor for '" + Name + "' not found (image at offset " + std::to_string(ClassAt) + ")");
    // Read once at most: a second image of it could make it a child of itself.
    if (FLoaded && FLoaded->IndexOf(Component) >= 0)
      throw EReadError("Component " + Name + " appears twice in the image (offset " + std::to_string(ClassAt) + ")");
    TClass Stored = Component->ClassType();
    while (Stored && !SameText(Stored->ClassNameView(), ClassName)) Stored = Stored->ClassParent();
    if (!Stored)
      throw EReadError("Inherited component " + Name + " is a " + Component->ClassName() + ", not a " + ClassName);
    Component->SetStreamingState(csLoading, true);
    Component->SetStreamingState(csReading, true);
  } else if (!Component) {
    TClass Class = FindClass(ClassName);
    if (!Class->InheritsFrom(TComponent::StaticClass()) || !Class->CanCreateComponent())
      throw EReadError("Class " + ClassName + " at offset " + std::to_string(ClassAt) +
                       " is not a component class that can be created");
    // New components are owned by FOwner and recorded in FCreated so that a failed root read
    // destroys them.
    Component = Class->CreateComponent(FOwner);
    if (FCreated) FCreated->Add(Component);
    Component->SetStreamingState(csLoading, true);
    Component->SetStreamingState(csReading, true);
    try {
      Component->SetName(Name);
    } catch (const EComponentError& E) {
      throw EReadError("Error reading " + ClassName + " " + Name + ": " + E.what());
    }
  } else {
    Component->SetStreamingState(csLoading, true);
    Component->SetStreamingState(csReading, true);
  }
  // Only the first entry is recorded, so each component gets Loaded once.
  if (FLoaded && FLoaded->IndexOf(Component) < 0) FLoaded->Add(Component);
  // The parent is set before the component's properties are read.
  if (FParent) Component->SetParentComponent(FParent);
  if (Flags.Contains(ffInline)) {
    // A nested root: names inside it resolve against it, and it owns what is read inside it.
    Component->SetStreamingState(csInline, true);
    TRestore<TComponent*> Owner(FOwner, Component);
    TRestore<TComponent*> Lookup(FLookupRoot, Component);
    ReadComponentData(Component);
  } else {
    ReadComponentData(Component);
  }
  // The child order is applied after the component's data is read, and only when there is a parent
  // to reorder within.
  if (Flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(Component, ChildPos);
  return Component;
}

void TReader::ReadComponentData(TComponent* Instance) {
  {
    // Errors name the component, or its class when it has no name yet.
    TRestore<std::string> Comp(FCompName, Instance->Name().empty() ? Instance->ClassName() : Instance->Name());
    while (!EndOfList()) ReadProperty(Instance);
    ReadListEnd();
  }
  // Children read below this component get it as their parent; FParent is restored when the
  // children are done.
  TRestore<TComponent*> P(FParent, Instance);
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

void TReader::ReadProperty(TPersistent* Instance) {
  const std::string Path = ReadStr();
  SetPropName(Path);
  // An empty name is refused before any lookup.
  if (Path.empty()) PropertyError("Property name is empty");
  TPersistent* Obj = Instance;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t Dot = Path.find('.', Start);
    const std::string Part = Path.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start);
    // Each dotted part is looked up on the object reached so far: for "Font.Size", Size is looked
    // up on the Font object.
    PPropInfo P = GetPropInfo(Obj, Part);
    if (Dot == std::string::npos) {
      if (!P) {
        // Data the object declares with DefineProperty; the reader clears the name once it is read.
        SetPropName(Part);
        try {
          Obj->DefineProperties(this);
        } catch (const EReadError& E) {
          SetPropName(Path);
          const std::string Msg = E.what();
          // A message that already carries the "Error reading" prefix is passed on as it is rather
          // than wrapped again.
          if (Msg.rfind("Error reading ", 0) == 0) throw;
          PropertyError(Msg);
        } catch (const Exception& E) {
          SetPropName(Path);
          PropertyError(E.what());
        }
        const bool Unread = !PropName().empty();
        SetPropName(Path);
        // If no defined property claimed the name, its value was not consumed, so the read has to
        // stop here.
        if (Unread) PropertyError("Property " + Part + " does not exist");
        return;
      }
      try {
        ReadPropValue(Obj, P);
      } catch (const EReadError& E) {
        const std::string Msg = E.what();
        if (Msg.rfind("Error reading ", 0) == 0) throw;
        PropertyError(Msg);
      } catch (const EPropertyError& E) {
        PropertyError(E.what());
      } catch (const EConvertError& E) {
        PropertyError(E.what());
      } catch (const Exception& E) {
        // A setter that refuses the value (EInvalidOperation, EListError ...).
        PropertyError(E.what());
      }
      return;
    }
    // A step into a sub-object; "Strings" after a string list is its list of lines.
    if (!P) PropertyError("Property " + Part + " does not exist");
    if (P->PropType->Kind != tkClass) PropertyError("Property " + Part + " is not an object");
    auto* Sub = dynamic_cast<TPersistent*>(GetObjectProp(Obj, P));
    // A component reference cannot be stepped into here, and neither can a missing object.
    if (!Sub || dynamic_cast<TComponent*>(Sub)) PropertyError("Property " + Part + " has no object to read into");
    Start = Dot + 1;
    // For "Lines.Strings", every line is read before Clear, so a damaged list raises the error
    // with the old lines still in place.
    if (auto* Strings = dynamic_cast<TStrings*>(Sub); Strings && SameText(Path.substr(Start), "Strings")) {
      try {
        std::vector<std::string> Lines;
        ReadListBegin();
        while (!EndOfList()) Lines.push_back(ReadString());
        ReadListEnd();
        Strings->BeginUpdate();
        Strings->Clear();
        for (auto& Line : Lines) Strings->Add(Line);
        Strings->EndUpdate();
      } catch (const EReadError& E) {
        PropertyError(E.what());
      }
      return;
    }
    Obj = Sub;
  }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* P) {
  const PTypeInfo T = P->PropType;
  // Class properties may be read-only because collections and sub-objects are filled in place.
  if (T->Kind != tkClass && !P->SetProc) PropertyError("Property " + P->Name + " is read-only");
  switch (T->Kind) {
    case tkInteger: {
      // An identifier is only taken for TColor and TCursor; anything else must be an integer tag.
      if (NextValue() == vaIdent && (T == TypeInfo<TColor>() || T == TypeInfo<TCursor>())) {
        const std::string Ident = ReadIdent();
        std::int32_t V = 0;
        if (!(T == TypeInfo<TColor>() ? IdentToColor(Ident, V) : IdentToCursor(Ident, V)))
          PropertyError("Invalid property value " + Ident);
        SetOrdProp(Instance, P, V);
      } else {
        SetOrdProp(Instance, P, ReadInt64());
      }
      break;
    }
    case tkChar:
    case tkWChar: {
      std::int64_t V;
      const TValueType Next = NextValue();
      if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32) {
        V = ReadInteger();
      } else {
        const std::string S = ReadString();
        // For a tkChar, "A" gives 65, while the two-byte "\xC3\xA9" gives -1 and an error. For a
        // tkWChar, the same bytes decode to 0xE9.
        V = T->Kind == tkChar ? (S.size() == 1 ? std::uint8_t(S[0]) : -1) : DecodeSingleUtf8(S);
        if (V < 0) PropertyError("Invalid property value: not a single character");
      }
      SetOrdProp(Instance, P, V);
      break;
    }
    case tkEnumeration:
      if (IsBooleanType(T)) {
        SetOrdProp(Instance, P, ReadBoolean() ? 1 : 0);
      } else {
        const std::string Ident = ReadIdent();
        const std::int64_t V = GetEnumValue(T, Ident);
        const TTypeData* D = GetTypeData(T);
        // An identifier whose value lies outside the type's MinValue..MaxValue is refused rather
        // than stored.
        if (V < D->MinValue || V > D->MaxValue) PropertyError("Invalid property value " + Ident);
        SetOrdProp(Instance, P, V);
      }
      break;
    case tkSet: {
      std::string Text;
      // The identifiers are joined as "A,B", the text that StringToSet parses into the ordinal.
      for (const std::string& S : ReadSet()) Text += (Text.empty() ? "" : ",") + S;
      SetOrdProp(Instance, P, std::int64_t(StringToSet(T, Text)));
      break;
    }
    case tkFloat:
      SetFloatProp(Instance, P, ReadFloat());
      break;
    case tkString:
    case tkLString:
    case tkWString:
      SetStrProp(Instance, P, ReadString());
      break;
    case tkInt64:
      SetInt64Prop(Instance, P, ReadInt64());
      break;
    case tkMethod: {
      // With events ignored, the handler's value is consumed and discarded so the property list
      // stays aligned.
      if (FIgnoreEvents) {
        SkipValue();
        break;
      }
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, P, TMethod{});
        break;
      }
      const std::string Name = ReadIdent();
      // Inside an inline component a handler may also be a method of the outer root.
      TComponent* Holder = FLookupRoot;
      // A handler is looked up first in the lookup root and then in the outer root, so inline
      // components can use the outer root's methods.
      const void* Code = Holder ? Holder->MethodAddress(Name) : nullptr;
      if (!Code && FRoot && FRoot != FLookupRoot) {
        Holder = FRoot;
        Code = Holder->MethodAddress(Name);
      }
      if (!Code) PropertyError("Method " + Name + " not found in " + (FLookupRoot ? FLookupRoot->ClassName() : ""));
      // A handler of another signature would be called with the wrong arguments.
      const std::type_info* Want = GetTypeData(T)->EventTypeId;
      const std::type_info* Have = MethodEventTypeId(Holder->ClassType(), Name);
      // The signatures are only compared when both event types are known; if either is missing,
      // the handler is accepted.
      if (Want && Have && *Want != *Have)
        PropertyError("Invalid property value: method " + Name + " of " + Holder->ClassName() +
                      " does not match the event type " + T->Name);
      TMethod M;
      M.Code = Code;
      // The handler is bound to the component that declares the method.
      M.Data = Holder;
      SetMethodProp(Instance, P, M);
      break;
    }
    case tkClass: {
      const TClass PropClass = GetObjectPropClass(P);
      // Collections are refilled in place through the getter, so no setter is needed.
      if (PropClass->InheritsFrom(TCollection::StaticClass()) || NextValue() == vaCollection) {
        auto* Coll = P->GetProc ? dynamic_cast<TCollection*>(GetObjectProp(Instance, P)) : nullptr;
        if (!Coll) PropertyError("Property " + P->Name + " holds no collection to read into");
        ReadCollection(Coll);
        break;
      }
      if (!P->SetProc || !PropClass->InheritsFrom(TComponent::StaticClass()))
        PropertyError("Property " + P->Name + " takes no value of its own");
      if (NextValue() == vaNil) {
        ReadValue();
        SetObjectProp(Instance, P, nullptr);
        break;
      }
      // References are stored as fixups with the component name and the lookup root, and are
      // resolved only after the whole image is read.
      FFixups.push_back(TFixup{Instance, P, ReadIdent(), FCompName, FLookupRoot});
      break;
    }
    default:
      PropertyError("Property " + P->Name + " cannot be read");
  }
}

void TReader::ResolveFixups() {
  // The list is moved out, so FFixups is empty while setters run during resolution.
  std::vector<TFixup> Fixups = std::move(FFixups);
  FFixups.clear();
  auto Find = [](TComponent* Root, const std::string& Name) -> TComponent* {
    if (!Root) return nullptr;
    // A name can refer to the root itself as well as to a component it owns.
    return SameText(Name, Root->Name()) ? Root : Root->FindComponent(Name);
  };
  for (const TFixup& F : Fixups) {
    TComponent* Target = nullptr;
    TComponent* Root = F.LookupRoot ? F.LookupRoot : FRoot;
    const std::size_t Dot = F.Name.find('.');
    if (Dot == std::string::npos) {
      Target = Find(Root, F.Name);
      // Inside an inline component a name may also be one of the outer root's.
      if (!Target && Root != FRoot) Target = Find(FRoot, F.Name);
    } else {
      const std::string First = F.Name.substr(0, Dot);
      const std::string Rest = F.Name.substr(Dot + 1);
      TComponent* Holder = Find(Root, First);
      if (!Holder && Root != FRoot) Holder = Find(FRoot, First);
      if (!Holder && FRoot->Owner()) Holder = FRoot->Owner()->FindComponent(First);
      if (Holder) Target = Holder->FindComponent(Rest);
    }
    // Once a handler exists it decides: a null result, or a component of the wrong class, leaves
    // the property unset instead of failing.
    if (!Target && OnUnresolvedReference) {
      Target = OnUnresolvedReference(F.Name);
      if (Target && Target->InheritsFrom(GetObjectPropClass(F.PropInfo))) SetObjectProp(F.Instance, F.PropInfo, Target);
      continue;
    }
    if (!Target || !Target->InheritsFrom(GetObjectPropClass(F.PropInfo)))
      throw EReadError("Error reading " + F.Context + "." + F.PropInfo->Name + ": Invalid reference " + F.Name +
                       (Target ? " (a " + Target->ClassName() + ")" : " (no such component)"));
    SetObjectProp(F.Instance, F.PropInfo, Target);
  }
}

void TReader::DropFixupsInto(TCollection* Collection) {
  if (FFixups.empty()) return;
  // References read earlier into items about to be destroyed must not outlive them.
  std::unordered_set<const TObject*> Doomed;
  // Items and their sub-objects are all about to be destroyed by Clear, so references read into
  // them earlier are dropped.
  for (int I = 0; I < Collection->Count(); ++I) CollectContents(Collection->Items(I), Doomed);
  std::erase_if(FFixups, [&](const TFixup& F) { return Doomed.count(F.Instance) != 0; });
}

void TReader::ReadCollection(TCollection* Collection) {
  if (FDepth >= MaxNesting) throw EReadError("Collections nested too deeply at offset " + std::to_string(Position()));
  TRestore<int> Depth(FDepth, FDepth + 1);
  CheckValue(vaCollection);
  // Item errors are named like "Form1.Items[0]".
  const std::string Base = FCompName + "." + FPropName;
  // Item properties overwrite FPropName, so the collection's own name is restored afterwards.
  TRestore<std::string> Prop(FPropName, FPropName);
  // This has to happen before Clear, while the items are still alive to be collected.
  DropFixupsInto(Collection);
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    for (int Index = 0; !EndOfList(); ++Index) {
      const TValueType V = NextValue();
      // An optional integer order value is consumed and ignored; items are added in image order.
      if (V == vaInt8 || V == vaInt16 || V == vaInt32) ReadInteger();
      ReadListBegin();
      TCollectionItem* Item;
      try {
        // A collection that refuses Add has the refusal reported as this property's error.
        Item = Collection->Add();
      } catch (const EInvalidOperation& E) {
        PropertyError(E.what());
      }
      TRestore<std::string> Comp(FCompName, Base + "[" + std::to_string(Index) + "]");
      while (!EndOfList()) ReadProperty(Item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// ------------------------------------------------------------------ TStream

void TStream::WriteComponent(TComponent* Instance) {
  TWriter Writer(this);
  // The image has no ancestor, so values are compared against class defaults.
  Writer.WriteDescendent(Instance, nullptr);
}

TComponent* TStream::ReadComponent(TComponent* Instance) {
  // The reader is destroyed when this returns, which leaves the stream just after the image it
  // consumed.
  TReader Reader(this);
  return Reader.ReadRootComponent(Instance);
}

}  // namespace vel::platform
