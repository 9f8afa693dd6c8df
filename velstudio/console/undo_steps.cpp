// The undo steps (geometry, order, property values, components made or
// destroyed) and the recorders that make them.
#include "velstudio/console/undo_steps_p.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "velstudio/console/design_center.h"
#include "velstudio/designer/class_cast_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel::undo {

using namespace vel::platform;

// Returns null both for a null pointer and for a component that is not a design center.
TVelDesignManager* ManagerOf(TComponent* Center) {
  auto* C = dynamic_cast<TVelDesignCenter*>(Center);
  return C ? C->DesignManager() : nullptr;
}

// Returns the list's items that are components, in list order. A null list gives an empty vector.
std::vector<TComponent*> ComponentsOf(const TObjectList* List) {
  std::vector<TComponent*> Result;
  if (List)
    for (int I = 0; I < List->Count(); ++I)
      if (auto* C = dynamic_cast<TComponent*>(List->Items(I))) Result.push_back(C);
  return Result;
}

// A stack is returned only when the manager has one, that stack records now, and there is a stage.
// Each recorder checks this first, so nothing is recorded while a step applies or recording is
// suspended.
TVelUndoStack* RecordingStack(TVelDesignManager* Manager) {
  TVelUndoStack* Stack = Manager ? Manager->UndoStack() : nullptr;
  return Stack && Stack->Recording() && Manager->DesignStage() ? Stack : nullptr;
}

TVelUndoStack* RecordingStack(TVelDesignCenter* Center) {
  return Center ? RecordingStack(Center->DesignManager()) : nullptr;
}

namespace {

// ------------------------------------------------------------------ helpers

std::size_t StringsSize(const std::string& S) { return sizeof(std::string) + (S.size() > 15 ? S.size() : 0); }

// The control and, when Deep, every control inside it, parents first.
void AddTree(TControl* C, bool Deep, std::vector<TControl*>& Out) {
  // Example: a panel with two buttons yields the panel, then both buttons, when Deep; otherwise
  // only the panel.
  Out.push_back(C);
  if (!Deep) return;
  if (auto* W = dynamic_cast<TWinControl*>(C))
    for (int I = 0; I < W->ControlCount(); ++I) AddTree(W->Controls(I), true, Out);
}

// Controls' positions among their parent's controls, the library's own
// (sizers, the rubber band) not counted: they come and go with the
// selection. Each parent is walked once.
class TPositions {
 public:
  // Returns -1 for a control without a parent, and for a control of the library itself. The first
  // call for a parent numbers all of that parent's designed controls at once, so later answers
  // reflect that moment until Forget. Example: for controls [A, sizer, B], A is 0, B is 1 and the
  // sizer is -1.
  int Of(const TControl* C) {
    const TWinControl* P = C->Parent();
    if (!P) return -1;
    auto [It, New] = FParents.try_emplace(P);
    if (New) {
      int Pos = 0;
      for (int I = 0; I < P->ControlCount(); ++I)
        if (const TControl* Other = P->Controls(I); !IsVelDesignCtrl(Other)) It->second.emplace(Other, Pos++);
    }
    const auto Found = It->second.find(C);
    return Found == It->second.end() ? -1 : Found->second;
  }
  void Forget() { FParents.clear(); }

 private:
  // Maps each parent to the position of each of its designed controls.
  std::unordered_map<const TWinControl*, std::unordered_map<const TControl*, int>> FParents;
};

// Puts C at position Pos among P's controls, counted as TPositions counts.
void SetChildPosition(TWinControl* P, TControl* C, int Pos) {
  // Index counts every control except C, so it is the index C takes once moved. Example: for [A,
  // sizer, B, C] with Pos 1, B is designed control 1 at Index 2, so C goes to 2, giving [A, sizer,
  // C, B]. A Pos past the last designed control puts C right after that control, or at the end if
  // there is none.
  int Index = 0, Designed = 0, AfterLast = -1;
  for (int I = 0; I < P->ControlCount(); ++I) {
    const TControl* Other = P->Controls(I);
    if (Other == C) continue;
    if (!IsVelDesignCtrl(Other)) {
      if (Designed == Pos) {
        P->SetChildOrder(C, Index);
        return;
      }
      ++Designed;
      AfterLast = Index + 1;
    }
    ++Index;
  }
  P->SetChildOrder(C, AfterLast < 0 ? P->ControlCount() - 1 : AfterLast);
}

// Moves the components of Moved so that each stands at its position again,
// the others keeping their order: all go to the end first, then each to its
// place in ascending order.
template <class TSetEnd, class TSet>
void PlaceAll(std::vector<std::pair<TComponent*, int>> Moved, TSetEnd SetEnd, TSet Set) {
  // Every moved component goes to the end first. Then each is placed in ascending target order, so
  // a later placement lands above the earlier ones and never shifts them. Example: with others X,
  // Y and targets A to 0, B to 2, the list goes [X, Y, A, B], then [A, X, Y, B], then [A, X, B,
  // Y].
  for (auto& [C, Pos] : Moved) SetEnd(C);
  std::stable_sort(Moved.begin(), Moved.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
  for (auto& [C, Pos] : Moved) Set(C, Pos);
}

// The published properties of a class that can hold a component.
const std::vector<PPropInfo>& ReferenceProps(TClass Class, std::unordered_map<TClass, std::vector<PPropInfo>>& Cache) {
  // The list is cached per class. A property qualifies when it has both a getter and a setter and
  // its declared class derives from TComponent.
  auto [It, New] = Cache.try_emplace(Class);
  if (New)
    for (PPropInfo P : GetPropList(Class->ClassInfo()))
      if (P->PropType->Kind == tkClass && P->GetProc && P->SetProc && GetTypeData(P->PropType)->ClassType &&
          GetTypeData(P->PropType)->ClassType->InheritsFrom(TComponent::StaticClass()))
        It->second.push_back(P);
  return It->second;
}

// Collects settable event (method-typed) properties, cached per class in the same way.
const std::vector<PPropInfo>& EventProps(TClass Class, std::unordered_map<TClass, std::vector<PPropInfo>>& Cache) {
  auto [It, New] = Cache.try_emplace(Class);
  if (New)
    for (PPropInfo P : GetPropList(Class->ClassInfo()))
      if (P->PropType->Kind == tkMethod && P->GetProc && P->SetProc) It->second.push_back(P);
  return It->second;
}

// A key for a component outside the stage: "Owner.Name" of a named owner.
bool OutsideKey(const TComponent* C, std::string& Key) {
  // Example: a component Button1 owned by a form named MainForm gets MainForm.Button1. There is no
  // key unless both names are non-empty.
  if (!C || C->Name().empty() || !C->Owner() || C->Owner()->Name().empty()) return false;
  Key = C->Owner()->Name() + "." + C->Name();
  return true;
}

// Splits the key at the first dot. The part before the dot is resolved with CnNameToForm, and the
// rest names a component that holder owns. A key with no dot, or an unknown holder, gives none.
TComponent* FindOutside(const std::string& Key) {
  const std::size_t Dot = Key.find('.');
  if (Dot == std::string::npos) return nullptr;
  TComponent* Holder = CnNameToForm(Key.substr(0, Dot));
  return Holder ? Holder->FindComponent(Key.substr(Dot + 1)) : nullptr;
}

// A reference as the steps keep it: a stage key, or "\x01" and an outside key.
bool ReferenceKey(TVelUndoContext& Context, const TComponent* C, std::string& Key) {
  // Stage keys are tried first. The leading byte lets FindReference tell an outside key from a
  // stage name.
  if (Context.KeyOf(C, Key)) return true;
  std::string Outside;
  if (!OutsideKey(C, Outside)) return false;
  Key = "\x01" + Outside;
  return true;
}

TComponent* FindReference(TVelUndoContext& Context, const std::string& Key) {
  if (!Key.empty() && Key[0] == '\x01') return FindOutside(Key.substr(1));
  return Context.Find(Key);
}

// ------------------------------------------------------------------ geometry

int FontHeightOf(const TControl* C) { return C->Font() ? C->Font()->Height() : 0; }

// Keeps the bounds and font height of each keyed control, before and after. Font height is checked
// and restored together with the bounds, so a command that changes both is undone as one.
class TGeometryStep : public TVelUndoStep {
 public:
  struct TEntry {
    std::string Key;
    TRect Before, After;
    int FontBefore, FontAfter;
  };
  TGeometryStep(std::vector<TEntry> Entries, bool Burst) : FEntries(std::move(Entries)), FBurst(Burst) {}

  /// A move still under way: the controls' bounds now are the ones before.
  static std::unique_ptr<TGeometryStep> Open(TVelUndoContext& Context, const std::vector<TControl*>& Controls,
                                             bool Burst) {
    // Before and After both start as the current values; After becomes known only when Settle
    // runs. Each kept control gets the life link whose index equals its entry's index, so Settle
    // can pair links with entries by position. Controls without a key get neither a link nor an
    // entry.
    std::vector<TEntry> Entries;
    Entries.reserve(Controls.size());
    auto Open = std::make_unique<TOpen>(Controls.size());
    for (TControl* C : Controls) {
      TEntry E{std::string(), C->BoundsRect(), C->BoundsRect(), FontHeightOf(C), FontHeightOf(C)};
      if (!Context.KeyOf(C, E.Key)) continue;
      C->WatchLife(Open->Links[Entries.size()]);
      Entries.push_back(std::move(E));
    }
    // With no keyed control there is no step to push.
    if (Entries.empty()) return nullptr;
    auto Step = std::make_unique<TGeometryStep>(std::move(Entries), Burst);
    Step->FOpen = std::move(Open);
    return Step;
  }

  bool Settle(TVelUndoContext& Context) override {
    // The controls as the move began, while they live under the same name:
    // a look-up by name for each of thousands would cost more.
    const std::unique_ptr<TOpen> Open = std::move(FOpen);
    std::size_t I = 0;
    std::erase_if(FEntries, [&](TEntry& E) {
      TComponent* Known = Open && I < Open->Count ? Open->Links[I].Component : nullptr;
      ++I;
      TControl* C = Known && Known->Owner() == Context.Stage() && SameText(Known->Name(), E.Key)
                        ? ClassCast<TControl>(Known)
                        : ClassCast<TControl>(Context.Find(E.Key));
      if (!C) return true;
      E.After = C->BoundsRect();
      E.FontAfter = FontHeightOf(C);
      return E.After == E.Before && E.FontAfter == E.FontBefore;
    });
    // A step left empty reports false, and the stack drops it.
    return !FEntries.empty();
  }

  // The entry array is counted by capacity. For each key, only the heap part that StringsSize adds
  // (strings over 15 characters) is counted beyond the std::string already inside TEntry.
  std::size_t MemorySize() const override {
    std::size_t N = sizeof(*this) + FEntries.capacity() * sizeof(TEntry);
    for (const TEntry& E : FEntries) N += StringsSize(E.Key) - sizeof(std::string);
    return N;
  }

  // Undoing expects each control at its After bounds and font height, and redoing at its Before
  // values. One missing control fails the whole step.
  bool Matches(TVelUndoContext& Context, bool Undoing) const override {
    for (const TEntry& E : FEntries) {
      auto* C = ClassCast<TControl>(Context.Find(E.Key));
      if (!C || C->BoundsRect() != (Undoing ? E.After : E.Before) ||
          FontHeightOf(C) != (Undoing ? E.FontAfter : E.FontBefore))
        return false;
    }
    return true;
  }

  // A control that is missing here is skipped. The stage is resized like any other control but is
  // never added to Concerned.
  void Apply(TVelUndoContext& Context, bool Undoing, std::vector<TComponent*>& Concerned) override {
    for (const TEntry& E : FEntries) {
      auto* C = ClassCast<TControl>(Context.Find(E.Key));
      if (!C) continue;
      const int Font = Undoing ? E.FontBefore : E.FontAfter;
      if (C->Font() && C->Font()->Height() != Font) C->Font()->SetHeight(Font);
      C->SetBoundsRect(Undoing ? E.Before : E.After);
      if (C != Context.Stage()) Concerned.push_back(C);
    }
    // A parent that lays out its children itself (a tool bar) may have
    // placed them elsewhere: the step goes on from where they are.
    for (TEntry& E : FEntries)
      if (auto* C = ClassCast<TControl>(Context.Find(E.Key))) {
        (Undoing ? E.Before : E.After) = C->BoundsRect();
        (Undoing ? E.FontBefore : E.FontAfter) = FontHeightOf(C);
      }
  }

  // Merges only two burst steps over the same keys in the same order, where the next one starts
  // exactly where this one ends. Example: a left edge moved 10 to 11, then 11 to 12, becomes one
  // step from 10 to 12.
  bool Absorb(const TVelUndoStep& Next) override {
    const auto* N = dynamic_cast<const TGeometryStep*>(&Next);
    if (!FBurst || !N || !N->FBurst || N->FEntries.size() != FEntries.size()) return false;
    for (std::size_t I = 0; I < FEntries.size(); ++I)
      if (!SameText(N->FEntries[I].Key, FEntries[I].Key) || N->FEntries[I].Before != FEntries[I].After ||
          N->FEntries[I].FontBefore != FEntries[I].FontAfter)
        return false;
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      FEntries[I].After = N->FEntries[I].After;
      FEntries[I].FontAfter = N->FEntries[I].FontAfter;
    }
    return true;
  }

 private:
  // While the move is open: a life link to each entry's control, in the
  // entries' order (a link's component is none once it is destroyed).
  struct TOpen {
    // Holds one link per control passed to Open. The destructor releases them all, including links
    // whose control got no entry.
    explicit TOpen(std::size_t N) : Links(new TComponent::TLifeLink[N]), Count(N) {}
    ~TOpen() {
      for (std::size_t I = 0; I < Count; ++I) TComponent::UnwatchLife(Links[I]);
    }
    TOpen(const TOpen&) = delete;
    TOpen& operator=(const TOpen&) = delete;
    std::unique_ptr<TComponent::TLifeLink[]> Links;
    std::size_t Count;
  };
  // Set only by Open and emptied by Settle.
  std::unique_ptr<TOpen> FOpen;
  std::vector<TEntry> FEntries;
  // Both steps must carry this flag for Absorb to merge them.
  bool FBurst;
};

// ------------------------------------------------------------------ order

class TOrderStep : public TVelUndoStep {
 public:
  // Holds a component's index in the stage's component list and, when HasParent, its
  // designed-control position under the parent named by ParentKey, each before and after.
  struct TEntry {
    std::string Key;
    std::string ParentKey;
    bool HasParent;
    int ChildBefore, ChildAfter;
    int IndexBefore, IndexAfter;
  };
  explicit TOrderStep(std::vector<TEntry> Entries) : FEntries(std::move(Entries)) {}

  std::size_t MemorySize() const override {
    std::size_t N = sizeof(*this) + FEntries.capacity() * sizeof(TEntry);
    for (const TEntry& E : FEntries) N += StringsSize(E.Key) + StringsSize(E.ParentKey) - 2 * sizeof(std::string);
    return N;
  }

  // The component index, the parent found by key, and the TPositions position must all equal the
  // state the step left (undo) or started from (redo). One TPositions serves every entry, since
  // nothing moves while checking.
  bool Matches(TVelUndoContext& Context, bool Undoing) const override {
    TPositions Positions;
    for (const TEntry& E : FEntries) {
      TComponent* C = Context.Find(E.Key);
      if (!C || C->ComponentIndex() != (Undoing ? E.IndexAfter : E.IndexBefore)) return false;
      if (!E.HasParent) continue;
      auto* Ctl = dynamic_cast<TControl*>(C);
      if (!Ctl || Ctl->Parent() != Context.Find(E.ParentKey) ||
          Positions.Of(Ctl) != (Undoing ? E.ChildAfter : E.ChildBefore))
        return false;
    }
    return true;
  }

  void Apply(TVelUndoContext& Context, bool Undoing, std::vector<TComponent*>& Concerned) override {
    // Targets are collected in two sets. Component indexes are kept only for entries whose index
    // changed. Child positions are grouped per current parent, and each parent is reordered on its
    // own.
    std::vector<std::pair<TComponent*, int>> Indexes;
    std::map<TWinControl*, std::vector<std::pair<TComponent*, int>>> Children;
    for (const TEntry& E : FEntries) {
      TComponent* C = Context.Find(E.Key);
      if (!C) continue;
      Concerned.push_back(C);
      if (E.IndexBefore != E.IndexAfter) Indexes.emplace_back(C, Undoing ? E.IndexBefore : E.IndexAfter);
      if (auto* Ctl = dynamic_cast<TControl*>(C); E.HasParent && Ctl && Ctl->Parent())
        Children[Ctl->Parent()].emplace_back(C, Undoing ? E.ChildBefore : E.ChildAfter);
    }
    // The stage owns the components, so its list is reordered: moved ones go to ComponentCount - 1
    // first, then each goes to its target index.
    if (TComponent* Owner = Context.Stage())
      PlaceAll(
          Indexes, [Owner](TComponent* C) { C->SetComponentIndex(Owner->ComponentCount() - 1); },
          [](TComponent* C, int To) { C->SetComponentIndex(To); });
    // Child order is restored through SetChildPosition, which counts only designed controls, so
    // the library's sizers do not shift the targets.
    for (auto& [Parent, List] : Children) {
      TWinControl* P = Parent;
      PlaceAll(
          List, [P](TComponent* C) { P->SetChildOrder(C, P->ControlCount() - 1); },
          [P](TComponent* C, int To) { SetChildPosition(P, static_cast<TControl*>(C), To); });
    }
  }

 private:
  std::vector<TEntry> FEntries;
};

// ------------------------------------------------------------------ property values

using TValue = TPropRecord::TValue;
using TLeaf = TPropRecord::TLeaf;

// Only the Value member is set; the others keep the defaults of TValue.
TValue MakeValue(TPropValue V) {
  TValue Result;
  Result.Value = std::move(V);
  return Result;
}

// Every published property value of Obj, sub-objects' properties under the
// sub-object's path, string lists as their text.
void Snapshot(TVelUndoContext& Context, TObject* Obj, std::vector<PPropInfo>& Path, std::vector<TLeaf>& Out,
              int Depth) {
  // Events and properties without a getter are skipped. A component-typed or null class value is
  // kept as a reference only when it is settable and the component has a key. A string list is
  // kept as its text. Other persistent objects are walked into, recursing while Depth is below 4.
  // Plain values with a setter are read as they stand.
  for (PPropInfo P : GetPropList(Obj)) {
    if (!P->GetProc || P->PropType->Kind == tkMethod) continue;
    // Path holds the chain of properties down to the current one and is popped after each, so
    // every leaf carries its full path from Obj.
    Path.push_back(P);
    if (P->PropType->Kind == tkClass) {
      TObject* Value = GetObjectProp(Obj, P);
      if (auto* Comp = dynamic_cast<TComponent*>(Value); Comp || !Value) {
        if (P->SetProc) {
          TValue V;
          V.IsRef = true;
          V.RefSet = Comp && ReferenceKey(Context, Comp, V.Ref);
          // A component that has no key is not recorded at all, since it could not be found again.
          if (!Comp || V.RefSet) Out.push_back(TLeaf{Path, V});
        }
      } else if (auto* Strings = dynamic_cast<TStrings*>(Value)) {
        Out.push_back(TLeaf{Path, MakeValue(Strings->Text())});
      } else if (Depth < 4 && dynamic_cast<TPersistent*>(Value)) {
        Snapshot(Context, Value, Path, Out, Depth + 1);
      }
    } else if (P->SetProc) {
      Out.push_back(TLeaf{Path, MakeValue(P->GetProc(Obj))});
    }
    Path.pop_back();
  }
}

// The object that holds the last property of Path, or none.
TObject* Holder(TObject* Obj, const std::vector<PPropInfo>& Path) {
  // Follows every property but the last. Example: path [A, B, C] returns Obj.A.B. A null object
  // along the way gives null.
  for (std::size_t I = 0; Obj && I + 1 < Path.size(); ++I) Obj = GetObjectProp(Obj, Path[I]);
  return Obj;
}

// Reads the current value in the form the leaf was recorded in: a plain value, a reference key, or
// a string list's text. A reference to a component without a key is unreadable, and so is a class
// property that no longer holds a string list.
bool ReadLeaf(TVelUndoContext& Context, TObject* Obj, const TLeaf& Leaf, TValue& Out) {
  TObject* H = Holder(Obj, Leaf.Path);
  if (!H) return false;
  PPropInfo P = Leaf.Path.back();
  if (P->PropType->Kind != tkClass) {
    Out = MakeValue(P->GetProc(H));
    return true;
  }
  TObject* Value = GetObjectProp(H, P);
  if (Leaf.Value.IsRef) {
    auto* Comp = dynamic_cast<TComponent*>(Value);
    Out = TValue{};
    Out.IsRef = true;
    Out.RefSet = Comp && ReferenceKey(Context, Comp, Out.Ref);
    return !Comp || Out.RefSet;
  }
  auto* Strings = dynamic_cast<TStrings*>(Value);
  if (!Strings) return false;
  Out = MakeValue(Strings->Text());
  return true;
}

// A reference key is looked up at write time, so it finds whichever component holds that name now,
// not the object that was recorded.
void WriteLeaf(TVelUndoContext& Context, TObject* Obj, const TLeaf& Leaf) {
  TObject* H = Holder(Obj, Leaf.Path);
  if (!H) return;
  PPropInfo P = Leaf.Path.back();
  if (P->PropType->Kind != tkClass) {
    P->SetProc(H, Leaf.Value.Value);
  } else if (Leaf.Value.IsRef) {
    SetObjectProp(H, P, Leaf.Value.RefSet ? FindReference(Context, Leaf.Value.Ref) : nullptr);
  } else if (auto* Strings = dynamic_cast<TStrings*>(GetObjectProp(H, P))) {
    Strings->SetText(std::get<std::string>(Leaf.Value.Value));
  }
}

// Approximates the bytes used: the leaf itself, its path array, the reference key, and the full
// length of a string value.
std::size_t LeafSize(const TLeaf& L) {
  std::size_t N = sizeof(TLeaf) + L.Path.capacity() * sizeof(PPropInfo) + StringsSize(L.Value.Ref);
  if (const auto* S = std::get_if<std::string>(&L.Value.Value)) N += S->size();
  return N;
}

// Matches only a top-level property called Name, compared without case.
bool IsNameProp(const TLeaf& L) { return L.Path.size() == 1 && SameText(L.Path[0]->Name, "Name"); }

// Holds, for each component, the key it had before and after (a rename changes it) and each
// changed leaf's old and new value.
class TPropStep : public TVelUndoStep {
 public:
  struct TChange {
    TLeaf Before, After;
  };
  struct TEntry {
    std::string KeyBefore, KeyAfter;
    std::vector<TChange> Changes;
  };
  explicit TPropStep(std::vector<TEntry> Entries) : FEntries(std::move(Entries)) {}

  /// Edits of the same properties of the same components, one after the
  /// other (the inspector writes as the value is typed), are one step.
  bool Absorb(const TVelUndoStep& Next) override {
    // Each entry must continue exactly where this one ended: the next key-before equals this
    // key-after, the paths are the same in the same order, and the values chain. Any change to
    // Name refuses the merge. Example: typing into a text property records '' to 'A', then 'A' to
    // 'Ab', and the two merge into '' to 'Ab'.
    const auto* N = dynamic_cast<const TPropStep*>(&Next);
    if (!N || N->FEntries.size() != FEntries.size()) return false;
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      const TEntry &A = FEntries[I], &B = N->FEntries[I];
      if (!SameText(A.KeyAfter, B.KeyBefore) || A.Changes.size() != B.Changes.size()) return false;
      for (std::size_t J = 0; J < A.Changes.size(); ++J)
        if (A.Changes[J].After.Path != B.Changes[J].Before.Path || IsNameProp(A.Changes[J].After) ||
            !(A.Changes[J].After.Value == B.Changes[J].Before.Value))
          return false;
    }
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      FEntries[I].KeyAfter = N->FEntries[I].KeyAfter;
      for (std::size_t J = 0; J < FEntries[I].Changes.size(); ++J)
        FEntries[I].Changes[J].After = N->FEntries[I].Changes[J].After;
    }
    return true;
  }

  std::size_t MemorySize() const override {
    std::size_t N = sizeof(*this);
    for (const TEntry& E : FEntries) {
      N += sizeof(TEntry) + StringsSize(E.KeyBefore) + StringsSize(E.KeyAfter);
      for (const TChange& C : E.Changes) N += LeafSize(C.Before) + LeafSize(C.After);
    }
    return N;
  }

  // Finds each component by the key it has in the expected state, then reads every leaf and
  // compares it with the recorded value.
  bool Matches(TVelUndoContext& Context, bool Undoing) const override {
    for (const TEntry& E : FEntries) {
      TComponent* C = Context.Find(Undoing ? E.KeyAfter : E.KeyBefore);
      if (!C) return false;
      for (const TChange& Ch : E.Changes) {
        const TLeaf& Expected = Undoing ? Ch.After : Ch.Before;
        TValue Now;
        if (!ReadLeaf(Context, C, Expected, Now) || !(Now == Expected.Value)) return false;
      }
    }
    return true;
  }

  void Apply(TVelUndoContext& Context, bool Undoing, std::vector<TComponent*>& Concerned) override {
    std::vector<TComponent*> Targets;
    // Every target is found before anything is written. A rename written for one entry could
    // otherwise make a later entry's key find the wrong component, for example when two components
    // trade names.
    for (const TEntry& E : FEntries) Targets.push_back(Context.Find(Undoing ? E.KeyAfter : E.KeyBefore));
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      TComponent* C = Targets[I];
      if (!C) continue;
      // The name last: references written before it still name it as they find it.
      for (const TChange& Ch : FEntries[I].Changes)
        if (!IsNameProp(Ch.Before)) WriteLeaf(Context, C, Undoing ? Ch.Before : Ch.After);
      for (const TChange& Ch : FEntries[I].Changes)
        if (IsNameProp(Ch.Before)) {
          WriteLeaf(Context, C, Undoing ? Ch.Before : Ch.After);
          // A rename changes the index's keys, so the context must rebuild before the next lookup.
          Context.Invalidate();
        }
      Concerned.push_back(C);
    }
  }

 private:
  std::vector<TEntry> FEntries;
};

// ------------------------------------------------------------------ components

// Resolves a reference met while an image is read: a component of the stage
// (or the stage) by name, "Stage.Name", or "Form.Name" of an application form.
TComponent* ResolveImageReference(TVelUndoContext& Context, const std::string& Ref) {
  // Example with a stage named Form1: 'Form1' gives the stage, 'Button1' and 'Form1.Button1' both
  // give the stage's Button1, and 'Other.Edit1' goes to FindOutside.
  TWinControl* Stage = Context.Stage();
  const std::size_t Dot = Ref.find('.');
  if (Dot == std::string::npos) {
    if (Stage && SameText(Stage->Name(), Ref)) return Stage;
    return Context.Find(Ref);
  }
  if (Stage && SameText(Ref.substr(0, Dot), Stage->Name())) return Context.Find(Ref.substr(Dot + 1));
  return FindOutside(Ref);
}

// Records components a command made (FCreated) or destroyed. Each entry holds a streamed image,
// the class, the places in the parent and in the stage's list, the depth below the stage, and the
// event handlers. FReferences holds the stage's references to those components. Apply destroys
// them or makes them again, depending on whether the direction undoes their making.
class TComponentsStep : public TVelUndoStep {
 public:
  struct TEntry {
    std::string Key;
    std::string ParentKey;
    bool HasParent = false;
    int ChildPos = -1;
    int CompIndex = -1;
    int Depth = 0;
    TClass Class = nullptr;  // made from the class itself: it need not be registered
    std::string Image;
    std::vector<std::pair<PPropInfo, TMethod>> Events;
  };
  // A reference property of a stage component (Holder) that points at one of the step's components
  // (Target), both kept by key.
  struct TReference {
    std::string Holder;
    PPropInfo Prop;
    std::string Target;
  };

  TComponentsStep(TVelUndoContext& Context, const std::vector<TComponent*>& Components, bool Created)
      : FCreated(Created) {
    Capture(Context, Components);
  }

  bool Empty() const { return FEntries.empty(); }
  const std::vector<TEntry>& Entries() const { return FEntries; }

  std::size_t MemorySize() const override {
    std::size_t N = sizeof(*this);
    for (const TEntry& E : FEntries)
      N += sizeof(TEntry) + E.Image.capacity() + StringsSize(E.Key) + StringsSize(E.ParentKey) +
           E.Events.capacity() * sizeof(E.Events[0]) - 2 * sizeof(std::string);
    for (const TReference& R : FReferences) N += sizeof(R) + StringsSize(R.Holder) + StringsSize(R.Target);
    return N;
  }

  bool Matches(TVelUndoContext& Context, bool Undoing) const override {
    // Made by the step: undoing destroys them, so they must all be there;
    // destroyed by it: undoing makes them again, so none of their names may
    // be taken and every parent must be there.
    const bool MustExist = Undoing == FCreated;
    // Keys of the step's own components: a parent among them is made first, so it does not have to
    // exist yet.
    std::unordered_set<std::string> Ours;
    for (const TEntry& E : FEntries) Ours.insert(LowerCase(E.Key));
    for (const TEntry& E : FEntries) {
      TComponent* C = Context.Find(E.Key);
      if (MustExist) {
        // The class must match exactly; a descendant fails.
        if (!C || C->ClassType() != E.Class) return false;
      } else {
        if (C || !E.Class->CanCreateComponent()) return false;
        if (E.HasParent && !Ours.contains(LowerCase(E.ParentKey)) &&
            !dynamic_cast<TWinControl*>(Context.Find(E.ParentKey)))
          return false;
      }
    }
    return true;
  }

  void Apply(TVelUndoContext& Context, bool Undoing, std::vector<TComponent*>& Concerned) override {
    if (Undoing == FCreated)
      Remove(Context, Concerned);
    else
      Restore(Context, Concerned);
  }

  /// Destroys the components (the images are taken again, so a later Restore
  /// brings back the components as they were last).
  void Remove(TVelUndoContext& Context, std::vector<TComponent*>& Concerned) {
    // The images are captured again right before destroying, so a later Restore brings back any
    // state reached since. The parent of the first, top-most entry is remembered so it can be
    // selected if it survives.
    std::vector<TComponent*> Components;
    for (const TEntry& E : FEntries)
      if (TComponent* C = Context.Find(E.Key)) Components.push_back(C);
    TComponent* Parent = nullptr;
    if (!FEntries.empty() && FEntries[0].HasParent) Parent = Context.Find(FEntries[0].ParentKey);
    Capture(Context, Components);
    TComponentList Doomed(false);
    // Entries come parents first, so deleting from the end destroys children before their
    // containers.
    for (TComponent* C : Components) Doomed.Add(C);
    while (Doomed.Count() > 0) {
      TComponent* C = Doomed.Items(Doomed.Count() - 1);
      Doomed.Delete(Doomed.Count() - 1);
      delete C;
    }
    Context.Invalidate();
    // The parent is selected only when the same object is still found under its key and it is not
    // the stage.
    if (Parent && Context.Find(FEntries.empty() ? std::string() : FEntries[0].ParentKey) == Parent &&
        Parent != Context.Stage())
      Concerned.push_back(Parent);
  }

  /// Makes the components again from their images, in their places, with the
  /// references to them and their event handlers.
  void Restore(TVelUndoContext& Context, std::vector<TComponent*>& Concerned) {
    TWinControl* Stage = Context.Stage();
    std::vector<TComponent*> Made(FEntries.size(), nullptr);
    TLifeWatch Alive;  // what the insertions' events leave
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      const TEntry& E = FEntries[I];
      TComponent* Parent = E.HasParent ? Context.Find(E.ParentKey) : nullptr;
      TMemoryStream Stream;
      // Each image is read from a fresh memory stream into a new instance of the recorded class,
      // with the recorded parent set and events ignored.
      Stream.WriteBuffer(E.Image.data(), std::int64_t(E.Image.size()));
      Stream.SetPosition(0);
      TComponent* C = nullptr;
      {
        TReader Reader(&Stream, 4096);
        Reader.SetParent(Parent);
        Reader.SetIgnoreEvents(true);
        // References between the components come back below; others resolve now.
        Reader.OnUnresolvedReference = [&Context](const std::string& Ref) {
          return ResolveImageReference(Context, Ref);
        };
        // A unique_ptr holds the component while reading, so a read that throws destroys the
        // half-made component.
        std::unique_ptr<TComponent> Made(E.Class->CreateComponent(nullptr));
        Reader.ReadRootComponent(Made.get());
        C = Made.release();
      }
      // If reading left the control without a parent, the recorded one is set.
      if (auto* Ctl = dynamic_cast<TControl*>(C); Ctl && E.HasParent && !Ctl->Parent())
        Ctl->SetParent(dynamic_cast<TWinControl*>(Parent));
      // The stage becomes the owner, so the component has a key again. The index is dropped so
      // later entries, its children, can find it as their parent.
      Stage->InsertComponent(C);
      Context.Invalidate();
      Made[I] = C;
      // Alive tracks the made components, since events fired by insertion may destroy some of
      // them.
      Alive.Add(C);
    }
    // Back to their places among their siblings and in the stage's list.
    std::vector<std::pair<TComponent*, int>> Indexes;
    std::map<TWinControl*, std::vector<std::pair<TComponent*, int>>> Children;
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      TComponent* C = Made[I];
      if (!Alive.Alive(C)) continue;
      Indexes.emplace_back(C, FEntries[I].CompIndex);
      if (auto* Ctl = dynamic_cast<TControl*>(C); Ctl && Ctl->Parent())
        Children[Ctl->Parent()].emplace_back(C, FEntries[I].ChildPos);
    }
    std::stable_sort(Indexes.begin(), Indexes.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    // Indexes are placed in ascending target order and capped at the last index. Example: targets
    // 2 and 5 in a list of 4 place the first at 2 and the second at 3.
    for (auto& [C, Pos] : Indexes) C->SetComponentIndex(std::min(Pos, Stage->ComponentCount() - 1));
    for (auto& [Parent, List] : Children) {
      std::stable_sort(List.begin(), List.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
      // Made in their order, they mostly stand in their places already.
      TPositions Now;
      bool InPlace = true;
      // Children are moved only when some control is out of place; then each goes to its position
      // in ascending order.
      for (auto& [C, Pos] : List) InPlace = InPlace && Now.Of(static_cast<TControl*>(C)) == Pos;
      if (!InPlace)
        for (auto& [C, Pos] : List) SetChildPosition(Parent, static_cast<TControl*>(C), Pos);
    }
    // Handlers are set only on components that survived, from the methods captured with the image.
    for (std::size_t I = 0; I < FEntries.size(); ++I)
      if (Alive.Alive(Made[I]))
        for (const auto& [Prop, Method] : FEntries[I].Events) SetMethodProp(Made[I], Prop, Method);
    Context.Invalidate();
    for (const TReference& R : FReferences) {
      TComponent* Holder = Context.Find(R.Holder);
      TComponent* Target = Context.Find(R.Target);
      // A reference is written only when the holder does not already point at the target, since
      // the reader may have resolved it already.
      if (Holder && Target && GetObjectProp(Holder, R.Prop) != Target) SetObjectProp(Holder, R.Prop, Target);
    }
    // Only the top-most made components are selected, not their children.
    const int Top = MinDepth();
    for (std::size_t I = 0; I < FEntries.size(); ++I)
      if (Alive.Alive(Made[I]) && FEntries[I].Depth == Top) Concerned.push_back(Made[I]);
  }

 private:
  int MinDepth() const {
    // With no entries this stays INT32_MAX, so nothing is selected.
    int D = INT32_MAX;
    for (const TEntry& E : FEntries) D = std::min(D, E.Depth);
    return D;
  }

  void Capture(TVelUndoContext& Context, const std::vector<TComponent*>& Components) {
    FEntries.clear();
    FReferences.clear();
    TWinControl* Stage = Context.Stage();
    // The components with every control inside them that the stage owns:
    // destroying a container destroys its child controls.
    std::vector<TComponent*> All;
    std::unordered_set<const TComponent*> Set;
    // Skips null, the stage, components without a stage key, and components already seen. A
    // container brings along its child controls that have a key of their own.
    std::function<void(TComponent*)> Add = [&](TComponent* C) {
      std::string Key;
      if (!C || C == Stage || !Context.KeyOf(C, Key) || !Set.insert(C).second) return;
      All.push_back(C);
      if (auto* W = dynamic_cast<TWinControl*>(C))
        for (int I = 0; I < W->ControlCount(); ++I) Add(W->Controls(I));
    };
    for (TComponent* C : Components) Add(C);
    // Counts parents between the control and the stage. Example: a button on a panel that sits on
    // the stage has depth 1, and the panel 0. Non-controls count 0.
    auto DepthOf = [Stage](TComponent* C) {
      int D = 0;
      if (auto* Ctl = dynamic_cast<TControl*>(C))
        for (TWinControl* P = Ctl->Parent(); P && P != Stage; P = P->Parent()) ++D;
      return D;
    };
    std::unordered_map<TClass, std::vector<PPropInfo>> EventCache;
    TPositions Positions;
    for (TComponent* C : All) {
      TEntry E;
      Context.KeyOf(C, E.Key);
      // A parent without a key leaves HasParent false, but ChildPos is still taken.
      if (auto* Ctl = dynamic_cast<TControl*>(C); Ctl && Ctl->Parent()) {
        E.HasParent = Context.KeyOf(Ctl->Parent(), E.ParentKey);
        E.ChildPos = Positions.Of(Ctl);
      }
      E.CompIndex = C->ComponentIndex();
      E.Depth = DepthOf(C);
      E.Class = C->ClassType();
      TMemoryStream Stream;
      {
        TWriter Writer(&Stream);
        // Events are left out of the image. Each handler with code is kept as a TMethod in Events
        // and set back later with SetMethodProp.
        Writer.SetIgnoreEvents(true);
        Writer.WriteDescendent(C, nullptr);
      }
      E.Image.assign(reinterpret_cast<const char*>(Stream.Memory()), std::size_t(Stream.Size()));
      for (PPropInfo P : EventProps(C->ClassType(), EventCache))
        if (const TMethod M = GetMethodProp(C, P); M.Code) E.Events.emplace_back(P, M);
      FEntries.push_back(std::move(E));
    }
    // Parents first; among siblings in their order, so that they are made in it.
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const TEntry& A, const TEntry& B) {
      // Example: a panel with children at positions 0 and 1 sorts as panel, child 0, child 1.
      return A.Depth != B.Depth ? A.Depth < B.Depth : A.ChildPos < B.ChildPos;
    });
    // References to the components, from anywhere on the stage, and between them.
    std::unordered_map<TClass, std::vector<PPropInfo>> RefCache;
    // Keeps each reference property, on the stage or any stage component, that holds a captured
    // component, provided both holder and target have stage keys. References between the captured
    // components are therefore kept too.
    auto Scan = [&](TComponent* Holder) {
      for (PPropInfo P : ReferenceProps(Holder->ClassType(), RefCache)) {
        auto* Target = dynamic_cast<TComponent*>(GetObjectProp(Holder, P));
        if (!Target || !Set.contains(Target)) continue;
        TReference R{std::string(), P, std::string()};
        if (Context.KeyOf(Holder, R.Holder) && Context.KeyOf(Target, R.Target)) FReferences.push_back(std::move(R));
      }
    };
    // With nothing captured, the scan is skipped.
    if (!Set.empty()) {
      Scan(Stage);
      for (int I = 0; I < Stage->ComponentCount(); ++I) Scan(Stage->Components(I));
    }
  }

  // True when the command made the components, so undoing destroys them.
  bool FCreated;
  std::vector<TEntry> FEntries;
  std::vector<TReference> FReferences;
};

}  // namespace

// Returns null when no component had a key, so callers push nothing.
std::unique_ptr<TVelUndoStep> MakeComponentsStep(TVelUndoContext& Context, const std::vector<TComponent*>& Components,
                                                 bool Created) {
  auto Step = std::make_unique<TComponentsStep>(Context, Components, Created);
  if (Step->Empty()) return nullptr;
  return Step;
}

// ------------------------------------------------------------------ recorders

TGeometryRecord::TGeometryRecord(TVelDesignManager* Manager, const std::vector<TControl*>& Controls, bool Deep,
                                 bool Burst)
    : FManager(RecordingStack(Manager) ? Manager : nullptr), FBurst(Burst) {
  // A null manager, or one that is not recording, makes the record inert: FManager stays null and
  // the destructor does nothing.
  if (!FManager) return;
  // Watching the manager lets the destructor tell whether the command destroyed it.
  FWatch.Add(FManager);
  TVelUndoContext Context(FManager->DesignStage());
  std::vector<TControl*> All;
  for (TControl* C : Controls)
    if (C) AddTree(C, Deep, All);
  std::unordered_set<const TControl*> Seen;
  FBefore.reserve(All.size());
  for (TControl* C : All) {
    TItem Item{std::string(), C->BoundsRect(), FontHeightOf(C)};
    // Controls that appear in two trees are kept once. Controls without a key are not tracked.
    if (Seen.insert(C).second && Context.KeyOf(C, Item.Key)) FBefore.push_back(std::move(Item));
  }
  // Recording is suspended while the command runs, so its inner operations record nothing
  // separately. The destructor resumes it first.
  FManager->UndoStack()->SuspendRecording();
}

// Compares each tracked control's bounds and font height with those taken before, and pushes one
// geometry step for the controls that changed. A control no longer found by key is left out.
// Errors from Push are swallowed.
TGeometryRecord::~TGeometryRecord() {
  if (FManager && FWatch.Alive(FManager)) FManager->UndoStack()->ResumeRecording();
  if (!FManager || !FWatch.Alive(FManager)) return;
  TVelUndoStack* Stack = RecordingStack(FManager);
  if (!Stack) return;
  TVelUndoContext Context(FManager->DesignStage());
  std::vector<TGeometryStep::TEntry> Entries;
  for (TItem& Item : FBefore) {
    auto* C = ClassCast<TControl>(Context.Find(Item.Key));
    if (!C) continue;
    const TRect After = C->BoundsRect();
    const int Font = FontHeightOf(C);
    if (After != Item.Bounds || Font != Item.FontHeight)
      Entries.push_back(TGeometryStep::TEntry{std::move(Item.Key), Item.Bounds, After, Item.FontHeight, Font});
  }
  if (Entries.empty()) return;
  try {
    Stack->Push(std::make_unique<TGeometryStep>(std::move(Entries), FBurst));
  } catch (...) {
  }
}

// Takes each keyed component's index and, when its parent has a key, its position among designed
// siblings. The stage and repeated components are skipped.
TOrderRecord::TOrderRecord(TVelDesignManager* Manager, const std::vector<TComponent*>& Components)
    : FManager(RecordingStack(Manager) ? Manager : nullptr) {
  if (!FManager) return;
  FWatch.Add(FManager);
  TVelUndoContext Context(FManager->DesignStage());
  std::unordered_set<const TComponent*> Seen;
  TPositions Positions;
  for (TComponent* C : Components) {
    TItem Item{std::string(), std::string(), false, -1, -1};
    if (!C || C == Context.Stage() || !Seen.insert(C).second || !Context.KeyOf(C, Item.Key)) continue;
    Item.CompIndex = C->ComponentIndex();
    if (auto* Ctl = dynamic_cast<TControl*>(C); Ctl && Ctl->Parent() && Context.KeyOf(Ctl->Parent(), Item.ParentKey)) {
      Item.HasParent = true;
      Item.ChildPos = Positions.Of(Ctl);
    }
    FBefore.push_back(std::move(Item));
  }
  FManager->UndoStack()->SuspendRecording();
}

// Each component still found gets an entry, but a control whose parent changed key is left out
// entirely. A step is pushed only if some index or position moved; entries that did not move are
// kept, so Matches checks them too. Entries without a parent compare -1 with -1.
TOrderRecord::~TOrderRecord() {
  if (FManager && FWatch.Alive(FManager)) FManager->UndoStack()->ResumeRecording();
  if (!FManager || !FWatch.Alive(FManager)) return;
  TVelUndoStack* Stack = RecordingStack(FManager);
  if (!Stack) return;
  TVelUndoContext Context(FManager->DesignStage());
  std::vector<TOrderStep::TEntry> Entries;
  bool Changed = false;
  TPositions Positions;
  for (TItem& Item : FBefore) {
    TComponent* C = Context.Find(Item.Key);
    if (!C) continue;
    // Field order: ChildBefore is the old position, ChildAfter starts at -1, then the old and
    // current component index.
    TOrderStep::TEntry E{Item.Key, Item.ParentKey, Item.HasParent,     Item.ChildPos,
                         -1,       Item.CompIndex, C->ComponentIndex()};
    if (Item.HasParent) {
      auto* Ctl = dynamic_cast<TControl*>(C);
      std::string ParentNow;
      // Reparented meanwhile: positions among other siblings mean nothing here.
      if (!Ctl || !Ctl->Parent() || !Context.KeyOf(Ctl->Parent(), ParentNow) || !SameText(ParentNow, Item.ParentKey))
        continue;
      E.ChildAfter = Positions.Of(Ctl);
    }
    Changed = Changed || E.ChildAfter != E.ChildBefore || E.IndexAfter != E.IndexBefore;
    Entries.push_back(std::move(E));
  }
  if (!Changed) return;
  try {
    Stack->Push(std::make_unique<TOrderStep>(std::move(Entries)));
  } catch (...) {
  }
}

// Snapshots every published value of each keyed component; a component whose snapshot throws is
// left out. Each component is watched so the destructor skips any the command destroyed.
TPropRecord::TPropRecord(TVelDesignManager* Manager, const std::vector<TComponent*>& Components)
    : FManager(RecordingStack(Manager) ? Manager : nullptr) {
  if (!FManager) return;
  FWatch.Add(FManager);
  TVelUndoContext Context(FManager->DesignStage());
  for (TComponent* C : Components) {
    TSnapshot S{C, std::string(), {}};
    if (!C || !Context.KeyOf(C, S.Key)) continue;
    FWatch.Add(C);
    std::vector<PPropInfo> Path;
    try {
      Snapshot(Context, C, Path, S.Leaves, 0);
    } catch (const std::exception&) {
      continue;
    }
    FBefore.push_back(std::move(S));
  }
  FManager->UndoStack()->SuspendRecording();
}

TPropRecord::~TPropRecord() {
  if (FManager && FWatch.Alive(FManager)) FManager->UndoStack()->ResumeRecording();
  if (!FManager || !FWatch.Alive(FManager)) return;
  TVelUndoStack* Stack = RecordingStack(FManager);
  if (!Stack) return;
  try {
    TVelUndoContext Context(FManager->DesignStage());
    std::vector<TPropStep::TEntry> Entries;
    for (TSnapshot& S : FBefore) {
      if (!FWatch.Alive(S.Component)) continue;
      TPropStep::TEntry E{S.Key, std::string(), {}};
      if (!Context.KeyOf(S.Component, E.KeyAfter)) continue;
      std::vector<TLeaf> After;
      std::vector<PPropInfo> Path;
      Snapshot(Context, S.Component, Path, After, 0);
      // Both walks follow the class's declaration order; a sub-object that
      // changed class changes the walk, and is compared by path.
      std::size_t J = 0;
      // J moves forward through After looking for each old leaf's path. A leaf that is not found
      // resets J to 0. Example: for old [a, b, c] and new [a, c], a matches at 0, b is not found,
      // and c is found at 1.
      for (TLeaf& L : S.Leaves) {
        while (J < After.size() && After[J].Path != L.Path) ++J;
        if (J == After.size()) {
          J = 0;
          continue;
        }
        // The old leaf moves into the change; the new one is copied.
        if (!(After[J].Value == L.Value)) E.Changes.push_back(TPropStep::TChange{std::move(L), After[J]});
        ++J;
      }
      if (!E.Changes.empty()) Entries.push_back(std::move(E));
    }
    // All components' changes go into one step.
    if (!Entries.empty()) Stack->Push(std::make_unique<TPropStep>(std::move(Entries)));
  } catch (...) {
  }
}

// Takes the stage's component list as it stands. In the destructor, any component not in it, other
// than the library's design controls, counts as made by the command.
TCreationRecord::TCreationRecord(TVelDesignManager* Manager) : FManager(RecordingStack(Manager) ? Manager : nullptr) {
  if (!FManager) return;
  FWatch.Add(FManager);
  TWinControl* Stage = FManager->DesignStage();
  FBefore.reserve(std::size_t(Stage->ComponentCount()));
  for (int I = 0; I < Stage->ComponentCount(); ++I) FBefore.push_back(Stage->Components(I));
  FManager->UndoStack()->SuspendRecording();
}

TCreationRecord::~TCreationRecord() {
  if (FManager && FWatch.Alive(FManager)) FManager->UndoStack()->ResumeRecording();
  if (!FManager || !FWatch.Alive(FManager)) return;
  TVelUndoStack* Stack = RecordingStack(FManager);
  if (!Stack) return;
  try {
    TWinControl* Stage = FManager->DesignStage();
    const std::unordered_set<TComponent*> Old(FBefore.begin(), FBefore.end());
    std::vector<TComponent*> New;
    for (int I = 0; I < Stage->ComponentCount(); ++I)
      if (TComponent* C = Stage->Components(I); !Old.contains(C) && !IsVelDesignCtrl(C)) New.push_back(C);
    if (New.empty()) return;
    TVelUndoContext Context(Stage);
    if (auto Step = MakeComponentsStep(Context, New, true)) Stack->Push(std::move(Step));
  } catch (...) {
  }
}

// The step is built before the command runs, while the components still exist. FKeys keeps every
// captured key, children included.
TDeletionRecord::TDeletionRecord(TVelDesignManager* Manager, const std::vector<TComponent*>& Components)
    : FManager(RecordingStack(Manager) ? Manager : nullptr) {
  if (!FManager) return;
  FWatch.Add(FManager);
  try {
    TVelUndoContext Context(FManager->DesignStage());
    FStep = MakeComponentsStep(Context, Components, false);
    if (FStep)
      for (const auto& E : static_cast<TComponentsStep*>(FStep.get())->Entries()) FKeys.push_back(E.Key);
  } catch (...) {
    FStep.reset();
  }
  FManager->UndoStack()->SuspendRecording();
}

// FStep is moved out and pushed only when none of the captured keys is found any more.
TDeletionRecord::~TDeletionRecord() {
  if (FManager && FWatch.Alive(FManager)) FManager->UndoStack()->ResumeRecording();
  if (!FStep || !FWatch.Alive(FManager)) return;
  TVelUndoStack* Stack = RecordingStack(FManager);
  if (!Stack) return;
  // Recorded only when the command destroyed every component it was given:
  // a partial deletion would be undone into the wrong state.
  TVelUndoContext Context(FManager->DesignStage());
  for (const std::string& Key : FKeys)
    if (Context.Find(Key)) return;
  try {
    Stack->Push(std::move(FStep));
  } catch (...) {
  }
}

// Registered once and cached in a function-local static. The same name gives the same message
// number to every caller.
UINT UndoSettleMsg() {
  static const UINT Msg = RegisterWindowMessage("VEL.Design.UndoSettle");
  return Msg;
}

// Returns false while the previous move is still open, so callers do not start a second one.
bool MoveStepWanted(TVelDesignManager* Manager) {
  TVelUndoStack* Stack = RecordingStack(Manager);
  return Stack && !Stack->Unsettled();
}

void OpenMoveStep(TVelDesignManager* Manager, const std::vector<TControl*>& Controls, bool Burst) {
  TVelUndoStack* Stack = RecordingStack(Manager);
  // The followers of a drag end one by one: the move is open already.
  if (!Stack || Stack->Unsettled()) return;
  try {
    TVelUndoContext Context(Manager->DesignStage());
    auto Step = TGeometryStep::Open(Context, Controls, Burst);
    if (!Step) return;
    // The step is pushed unsettled; its After values are read when it settles.
    Stack->PushUnsettled(std::move(Step));
    // Posted after the followers' end messages: it arrives once they all have ended.
    TWinControl* Stage = Manager->DesignStage();
    // With no handle, nothing is posted, and the step settles at the next use of the stack.
    if (Stage->HandleAllocated()) PostMessage(Stage->Handle(), UndoSettleMsg(), 0, 0);
  } catch (...) {
  }
}

// Records one just-made component, with the controls inside it, as a creation step. A component
// without a stage key records nothing.
void RecordInsertion(TVelDesignManager* Manager, TComponent* Component) {
  TVelUndoStack* Stack = RecordingStack(Manager);
  if (!Stack || !Component) return;
  try {
    TVelUndoContext Context(Manager->DesignStage());
    if (auto Step = MakeComponentsStep(Context, {Component}, true)) Stack->Push(std::move(Step));
  } catch (...) {
  }
}

}  // namespace vel::undo
