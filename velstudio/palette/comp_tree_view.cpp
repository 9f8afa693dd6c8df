/*
 * Builds a tree of the root control's components: a root node for the control, then its non-visual
 * components, then its controls nested under their parent controls, each node's Data pointing at
 * its component. A private watcher component receives the free notifications for the root control
 * and the center, so their removal clears those pointers and rebuilds the tree when the root goes.
 * FUpdating is set through TFlagGuard while the tree rebuilds or reselects, so Change passes only
 * user selections into SelectedComps and on to the center. Renaming and reordering run inside undo
 * records, then mark the tree and the center dirty.
 */
#include "velstudio/palette/comp_tree_view.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "velstudio/console/attrib_editors.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/console/undo_steps_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/translation/trans_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelCompTreeView, "VelCompTreeView");

// Forms that hold one can be read back.
const bool CompTreeViewRegistered = (RegisterClass(TVelCompTreeView::StaticClass()), true);

namespace {

// The reserved glyphs at the head of the tree's images, in index order.
constexpr const char* ReservedGlyphs[] = {"GlyphDefEmpty", "GlyphDefComp", "GlyphDefControl", "GlyphDefForm"};
// Must equal the number of ReservedGlyphs; class images are shifted by this much in the tree's
// list.
constexpr int ReservedCount = 4;
// The index of "GlyphDefForm" in ReservedGlyphs.
constexpr int RootImage = 3;

// Sets a flag for the lifetime of the guard and puts the old value back.
class TFlagGuard {
 public:
  // The old value is read before the new one is written, so nested guards on one flag each restore
  // what the enclosing one set.
  TFlagGuard(bool& Flag, bool Value) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
  // Runs on exceptions too, so a throwing rebuild cannot leave the flag set.
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// Moves Items (all of one list, in ascending order of their positions) Delta
// places towards the end (Delta > 0) or the start, as one block: an item
// never passes another selected item, and the ones at an end stay there.
template <class TPosOf, class TMoveTo>
void MoveBlock(std::vector<TComponent*>& Items, int Delta, int Last, TPosOf PosOf, TMoveTo MoveTo) {
  // Example, positions 3 and 4 of a list whose last index is 5, Delta 2: item 4 goes to
  // min(6,5)=5, the bound becomes 4, then item 3 goes to min(5,4)=4; the block moves one place,
  // not two, and stays together.
  if (Delta > 0) {
    int Bound = Last;
    // Walks from the item nearest the end, so each item is capped one place before the item moved
    // just before it.
    for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
      const int Target = std::min(PosOf(*It) + Delta, Bound);
      MoveTo(*It, Target);
      Bound = Target - 1;
    }
  } else {
    // Example, positions 0 and 2, Delta -1: item 0 stays at max(-1,0)=0, the bound becomes 1, and
    // item 2 goes to max(1,1)=1.
    int Bound = 0;
    for (TComponent* C : Items) {
      const int Target = std::max(PosOf(C) + Delta, Bound);
      MoveTo(C, Target);
      Bound = Target + 1;
    }
  }
}

// A linear search over Parent's controls; -1 when Control is not one of them.
int ControlPosition(const TWinControl* Parent, const TControl* Control) {
  for (int I = 0; I < Parent->ControlCount(); ++I)
    if (Parent->Controls(I) == Control) return I;
  return -1;
}

}  // namespace

/// \brief Watches the tree's root control and center: a link of its own, so
/// the tree's node data links never cut it.
class TVelCompTreeView::TWatch : public TComponent {
 public:
  // It has no owner. The tree holds it through FWatch and decides when it is destroyed.
  explicit TWatch(TVelCompTreeView* ATree) : TComponent(nullptr), FTree(ATree) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Only removals are passed on. Every other operation stops at the base class.
    if (Operation == opRemove) FTree->WatchedRemoved(AComponent);
  }

 private:
  TVelCompTreeView* FTree;
};

void TVelCompTreeView::VelPublish(TPublisher& P) {
  P.Property("ClassList", &TVelCompTreeView::ClassList, &TVelCompTreeView::SetClassList);
  P.Property("RootControl", &TVelCompTreeView::RootControl, &TVelCompTreeView::SetRootControl);
  P.Property("CompFilterStyles", &TVelCompTreeView::CompFilterStyles, &TVelCompTreeView::SetCompFilterStyles);
  // The default matches the field's initializer in the header.
  P.Property("ShowKnownCompsOnly", &TVelCompTreeView::ShowKnownCompsOnly, &TVelCompTreeView::SetShowKnownCompsOnly)
      .Default(true);
}

TVelCompTreeView::TVelCompTreeView(TComponent* AOwner)
    : TTreeView(AOwner),
      FSelectedComps(std::make_unique<TComponentList>(false)),
      FWatch(std::make_unique<TWatch>(this)) {
  // The tree owns its image list. The size is set before any glyph is added.
  FOwnImages = new TImageList(this);
  FOwnImages->SetSize(16, 16);
  SetImages(FOwnImages);
  SetMultiSelect(true);
  SetMultiSelectStyle({msControlSelect, msShiftSelect, msVisibleOnly});
  SetHideSelection(false);
}

TVelCompTreeView::~TVelCompTreeView() {
  // The watcher is destroyed first, so it can no longer call WatchedRemoved. The pointers are then
  // only cleared, without unwatching.
  FWatch.reset();
  FConsoleCenter = nullptr;
  FRootControl = nullptr;
}

void TVelCompTreeView::WatchedRemoved(TComponent* AComponent) {
  if (AComponent == FConsoleCenter) FConsoleCenter = nullptr;
  if (AComponent == FRootControl) {
    FRootControl = nullptr;
    // A tree that is itself being destroyed does not rebuild. Otherwise the rebuild with no root
    // leaves the tree empty.
    if (!ComponentState().Contains(csDestroying)) GenerateTree();
  }
}

void TVelCompTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TTreeView::Notification(AComponent, Operation);
  // Once the own image list is freed, AddReservedImages and ImportImagesFrom return at once.
  if (Operation == opRemove && AComponent == FOwnImages) FOwnImages = nullptr;
}

// ------------------------------------------------------------------ properties

void TVelCompTreeView::SetClassList(TVelDesignClassList* Value) {
  if (Value == FClassList) return;
  FClassList = Value;
  // Imports from index 0, so class image i lands at i + ReservedCount, the offset GenerateTree
  // adds to an entry's image index.
  if (FClassList && FClassList->Images() && FClassList->Images()->Count() >= ReservedCount)
    ImportImagesFrom(FClassList->Images(), 0);
}

void TVelCompTreeView::AssignRoot(TWinControl* Value) {
  if (Value == FRootControl) return;
  // Moves the watch from the old root to the new one, so only the current root can clear
  // FRootControl.
  if (FRootControl) FWatch->RemoveFreeNotification(FRootControl);
  FRootControl = Value;
  if (FRootControl) FWatch->FreeNotification(FRootControl);
}

void TVelCompTreeView::SetRootControl(TWinControl* Value) {
  if (Value == FRootControl) return;
  AssignRoot(Value);
  GenerateTree();
}

void TVelCompTreeView::SetCompFilterStyles(TCompFilterStyles Value) {
  if (Value == FCompFilterStyles) return;
  FCompFilterStyles = Value;
  // Refresh, not only GenerateTree, so the selection is restored after the rebuild.
  Refresh();
}

void TVelCompTreeView::SetConsoleCenter(TVelDesignCenter* Center) {
  if (Center == FConsoleCenter) return;
  if (FConsoleCenter) FWatch->RemoveFreeNotification(FConsoleCenter);
  FConsoleCenter = Center;
  // Clearing the center stores nothing else: the root, the nodes and the popup menu stay as they
  // are.
  if (!FConsoleCenter) return;
  FWatch->FreeNotification(FConsoleCenter);
  if (TVelDesignManager* M = FConsoleCenter->DesignManager()) {
    // Without a design manager the root is left unchanged and nothing is rebuilt, but the popup
    // menu is still taken.
    AssignRoot(M->DesignStage());
    GenerateTree();
  }
  SetPopupMenu(FConsoleCenter->DesignPopupMenu());
}

// --------------------------------------------------------------------- images

void TVelCompTreeView::AddReservedImages() {
  if (!FOwnImages) return;
  for (const char* Name : ReservedGlyphs) {
    TBitmap Glyph;
    Glyph.LoadFromResourceName(HInstance(), Name);
    FOwnImages->Add(&Glyph, nullptr);
  }
}

void TVelCompTreeView::ImportImagesFrom(const TCustomImageList* List, int StartIndex) {
  if (!FOwnImages) return;
  FOwnImages->BeginUpdate();
  // The try makes EndUpdate run on every path, including after a failed copy.
  try {
    // Clearing and re-adding the reserved glyphs keeps them at indexes 0 to 3.
    FOwnImages->Clear();
    AddReservedImages();
    if (List) {
      TBitmap Image;
      // A negative StartIndex counts as 0.
      for (int I = std::max(StartIndex, 0); I < List->Count(); ++I) {
        List->GetBitmap(I, &Image);
        FOwnImages->Add(&Image, nullptr);
      }
    }
  } catch (...) {
    FOwnImages->EndUpdate();
    throw;
  }
  FOwnImages->EndUpdate();
}

void TVelCompTreeView::RefreshImageList() {
  if (FClassList) ImportImagesFrom(FClassList->Images(), 0);
}

// ----------------------------------------------------------------- the nodes

int TVelCompTreeView::GetClassIndex(TClass AClass) const {
  if (!FClassList) return -1;
  const int I = FClassList->ClassIndex(AClass);
  // Returns the entry's image index, not the entry's position in the list.
  return I < 0 ? -1 : FClassList->GetClassInfos(I)->ImageIndex();
}

bool TVelCompTreeView::CompsIsKnown(const TComponent* Comp) const {
  // Without a class list every component counts as known. With one, a null Comp does not.
  return !FClassList || (Comp && FClassList->ClassExists(Comp->ClassType()));
}

bool TVelCompTreeView::CheckIfOutputThisComp(const TComponent* Comp) const {
  if (!Comp || IsVelDesignCtrl(Comp)) return false;
  // A control is checked against cfControl and anything else against cfComponent.
  if (!FCompFilterStyles.Contains(dynamic_cast<const TControl*>(Comp) ? cfControl : cfComponent)) return false;
  return !FShowKnownCompsOnly || CompsIsKnown(Comp);
}

std::string TVelCompTreeView::NodeText(const TComponent* Comp) const {
  std::string Text = GetCompTransedName(Comp, FRootControl);
  // The trimmed text is used only for the blank test. A name with spaces around it is shown as it
  // is.
  return Trim(Text).empty() ? std::string("[NoName]") : Text;
}

TTreeNode* TVelCompTreeView::AddTreeNodeChild(TTreeNode* ParentNode, TComponent* Comp) {
  return Items()->AddChildObject(ParentNode, NodeText(Comp), Comp);
}

void TVelCompTreeView::GenerateTree() {
  // Clearing and adding nodes fire Change, which the guard keeps from overwriting SelectedComps.
  TFlagGuard Guard(FUpdating, true);
  TTreeNodes* Nodes = Items();
  Nodes->BeginUpdate();
  try {
    Nodes->Clear();
    if (FRootControl) {
      TTreeNode* Root = AddTreeNodeChild(nullptr, FRootControl);
      Root->SetImageIndex(RootImage);
      Root->SetSelectedIndex(RootImage);

      // Whether a component is shown, and its image, depend on its class only.
      struct TClassView {
        bool Shown;
        int Image;
      };
      // Caches per class, so CheckIfOutputThisComp and the linear ClassIndex search run once per
      // class, not once per component.
      std::unordered_map<TClass, TClassView> Views;
      auto ViewOf = [&](TComponent* C) -> const TClassView& {
        auto [It, New] = Views.try_emplace(C->ClassType(), TClassView{false, -1});
        if (New) {
          // An entry image index of 2 gives image 6. No entry gives -1 + 4 = 3, the form glyph. An
          // index of -4 or lower gives -1, no image.
          const int Image = GetClassIndex(C->ClassType()) + ReservedCount;
          It->second = TClassView{CheckIfOutputThisComp(C), Image > 0 ? Image : -1};
        }
        return It->second;
      };
      auto Add = [&](TTreeNode* Parent, TComponent* C, int Image) {
        TTreeNode* N = AddTreeNodeChild(Parent, C);
        N->SetImageIndex(Image);
        N->SetSelectedIndex(Image);
        return N;
      };

      const int Count = FRootControl->ComponentCount();
      // Non-visual components come first, all directly under the root, in the owner's component
      // order.
      if (FCompFilterStyles.Contains(cfComponent))
        for (int I = 0; I < Count; ++I) {
          TComponent* C = FRootControl->Components(I);
          if (dynamic_cast<TControl*>(C)) continue;
          if (const TClassView& V = ViewOf(C); V.Shown) Add(Root, C, V.Image);
        }

      if (FCompFilterStyles.Contains(cfControl)) {
        // The shown controls of each parent, in the owner's order; then a
        // walk that puts every windowed control's own controls right after it.
        std::unordered_map<const TWinControl*, std::vector<std::pair<TControl*, int>>> Children;
        // Controls are grouped by parent. A control whose parent never gets a node, because its
        // parent is filtered out or lies outside the root, never appears.
        for (int I = 0; I < Count; ++I) {
          auto* C = dynamic_cast<TControl*>(FRootControl->Components(I));
          if (!C) continue;
          if (const TClassView& V = ViewOf(C); V.Shown) Children[C->Parent()].emplace_back(C, V.Image);
        }
        struct TLevel {
          const std::vector<std::pair<TControl*, int>>* Controls;
          std::size_t Next;
          TTreeNode* Node;
        };
        // An explicit stack walks the controls depth-first. The vectors it points into stay put,
        // because Children is not changed during the walk.
        std::vector<TLevel> Stack;
        auto Push = [&](const TWinControl* Parent, TTreeNode* Node) {
          auto It = Children.find(Parent);
          if (It != Children.end()) Stack.push_back(TLevel{&It->second, 0, Node});
        };
        Push(FRootControl, Root);
        while (!Stack.empty()) {
          // L is not used after Push, which may reallocate the stack and invalidate it.
          TLevel& L = Stack.back();
          if (L.Next == L.Controls->size()) {
            Stack.pop_back();
            continue;
          }
          const auto [C, Image] = (*L.Controls)[L.Next++];
          TTreeNode* N = Add(L.Node, C, Image);
          // A windowed control's own shown controls are pushed, so they come next as its children.
          if (auto* W = dynamic_cast<TWinControl*>(C)) Push(W, N);
        }
      }
      Root->SetExpanded(true);
    }
  } catch (...) {
    Nodes->EndUpdate();
    throw;
  }
  Nodes->EndUpdate();
}

// ------------------------------------------------------------------ selection

TTreeNode* TVelCompTreeView::FindComponentNode(const TComponent* Comp) const {
  // Scans the nodes in the tree's order. A component with several nodes yields the first.
  if (!Comp) return nullptr;
  const TTreeNodes* Nodes = Items();
  for (int I = 0; I < Nodes->Count(); ++I)
    if (TTreeNode* N = Nodes->Item(I); N->Data() == Comp) return N;
  return nullptr;
}

void TVelCompTreeView::SetSelectedComps(const TComponentList* List) {
  // Handing in the tree's own list skips the copy, since clearing it first would empty the source.
  if (List != FSelectedComps.get()) {
    FSelectedComps->Clear();
    if (List)
      for (int I = 0; I < List->Count(); ++I)
        if (TComponent* C = List->Items(I)) FSelectedComps->Add(C);
  }
  ReSelectComps();
}

void TVelCompTreeView::ReSelectComps() {
  // SetSelection and ClearSelection fire Change, which must not overwrite the list being applied.
  TFlagGuard Guard(FUpdating, true);
  std::vector<TTreeNode*> Wanted;
  const int Count = FSelectedComps->Count();
  if (Count > 0) {
    // One pass over the nodes finds the first node of every component.
    std::unordered_map<const TObject*, TTreeNode*> NodeOf;
    const TTreeNodes* Nodes = Items();
    NodeOf.reserve(std::size_t(Nodes->Count()));
    for (int I = 0; I < Nodes->Count(); ++I)
      if (TTreeNode* N = Nodes->Item(I); N->Data()) NodeOf.try_emplace(N->Data(), N);
    Wanted.reserve(std::size_t(Count));
    for (int I = 0; I < Count; ++I)
      if (auto It = NodeOf.find(FSelectedComps->Items(I)); It != NodeOf.end()) Wanted.push_back(It->second);
  }
  if (Wanted.empty()) {
    ClearSelection();
    return;
  }
  // The first node selected alone and each later one added with Ctrl; the
  // last one is the node selected last. Without multi-selection by Ctrl only
  // the last one stays.
  TTreeNode* Last = Wanted.back();
  if (!MultiSelect() || !MultiSelectStyle().Contains(msControlSelect)) Wanted.assign(1, Last);
  SetSelection(std::move(Wanted), Last);
  // Later Shift selections extend from the last selected node.
  FAnchor = Last;
}

void TVelCompTreeView::FillSelectedComps() {
  FSelectedComps->Clear();
  for (int I = 0; I < SelectionCount(); ++I)
    if (auto* C = dynamic_cast<TComponent*>(Selections(I)->Data())) FSelectedComps->Add(C);
}

void TVelCompTreeView::Change(TTreeNode* Node) {
  // The base step runs first, so OnChange fires even while Updating.
  TTreeView::Change(Node);
  if (FUpdating) return;
  FillSelectedComps();
  if (!FConsoleCenter) return;
  // The new sizers take the focus; the user goes on working in the tree.
  const bool HadFocus = Focused();
  FConsoleCenter->CompTreeSelCompChanged();
  // Focus is taken back only if reporting took it away.
  if (HadFocus && !Focused() && CanFocus()) SetFocus();
}

void TVelCompTreeView::Refresh() {
  // AssignRoot does not rebuild, so the tree is built once, by the next line.
  if (FConsoleCenter) AssignRoot(FConsoleCenter->GetDesignStage());
  GenerateTree();
  ReSelectComps();
}

// ---------------------------------------------------------- renaming, editing

void TVelCompTreeView::Edit(TTreeNode* Node, const std::string& Text) {
  // Captured before the base step, which puts the new text into the node.
  const std::string Before = Node->Text();
  TTreeView::Edit(Node, Text);
  // The base step, or its event handler, may delete the node.
  if (!HasNode(Node)) return;
  auto* Comp = dynamic_cast<TComponent*>(Node->Data());
  if (!Comp) return;
  const std::string NewName = Node->Text();
  // An unchanged text renames nothing (a "[NoName]" node would otherwise be refused).
  if (NewName == Before || NewName == Comp->Name()) return;
  // Only a component whose shown name is its own Name is renamed.
  if (GetCompTransedName(Comp, FRootControl) != Comp->Name()) return;
  try {
    // The record is made before SetName, so it holds the old name. It is destroyed when the block
    // ends, even on a throw.
    const undo::TPropRecord Record(FConsoleCenter ? FConsoleCenter->DesignManager() : nullptr, {Comp});
    Comp->SetName(NewName);
  } catch (...) {
    // The user sees the error first, then the node shows the name the component kept.
    Application()->HandleException(this);
    // The handler may have rebuilt the tree, so the node is checked again before its text is
    // reset.
    if (HasNode(Node) && Node->Data() == Comp) Node->SetText(NodeText(Comp));
    return;
  }
  FDirty = true;
  if (FConsoleCenter) {
    FConsoleCenter->SetDirty(true);
    // Checked again: SetDirty may have led to the center's removal, which clears the pointer
    // through the watcher.
    if (FConsoleCenter) FConsoleCenter->CompTreeNodeNameChanged();
  }
}

void TVelCompTreeView::DblClick() {
  TTreeView::DblClick();
  if (FSelectedComps->Count() != 1) return;
  TComponent* Component = FSelectedComps->Items(0);
  // Without a center the designer gets no manager.
  TInterfaceRef<IDesigner> Designer(new TVelFormDesigner(FConsoleCenter ? FConsoleCenter->DesignManager() : nullptr));
  TInterfaceRef<IComponentEditor> Editor = GetVelComponentAttribEditor(Component, Designer.Get());
  // The library's attribute editor wins; the generic component editor is used only when there is
  // none.
  if (!Editor) Editor = GetComponentEditor(Component, Designer.Get());
  if (!Editor) return;
  Editor->Edit();
  // The editor may have destroyed the center (it drops out by itself) or the component.
  if (!FConsoleCenter) return;
  FConsoleCenter->Refresh();
  if (FConsoleCenter) FConsoleCenter->SetDirty(true);
}

// Calls TCustomControl's handler directly, passing over TTreeView's.
void TVelCompTreeView::WMRButtonDown(TMessage& Message) { TCustomControl::WMRButtonDown(Message); }

void TVelCompTreeView::WMRButtonUp(TMessage& Message) { TCustomControl::WMRButtonUp(Message); }

// ------------------------------------------------------------------ reordering

void TVelCompTreeView::MoveSelComps(int Delta) {
  // The selected components of each owner, and of each parent, in their order there.
  std::map<TComponent*, std::vector<TComponent*>> ByOwner;
  // The parents' control order is changed only when the root is a form.
  std::map<TWinControl*, std::vector<TComponent*>> ByParent;
  const bool OnForm = dynamic_cast<TCustomForm*>(FRootControl) != nullptr;
  std::vector<TComponent*> Moved;
  for (int I = 0; I < FSelectedComps->Count(); ++I) Moved.push_back(FSelectedComps->Items(I));
  // Kept in an optional so it can be closed before Refresh rebuilds the tree.
  std::optional<undo::TOrderRecord> Record;
  // Made before anything moves, so it holds every selected component's old order.
  Record.emplace(FConsoleCenter ? FConsoleCenter->DesignManager() : nullptr, Moved);
  for (int I = 0; I < FSelectedComps->Count(); ++I) {
    TComponent* C = FSelectedComps->Items(I);
    // A component without an owner is not moved in any owner's order.
    if (C->Owner()) ByOwner[C->Owner()].push_back(C);
    if (auto* Ctl = dynamic_cast<TControl*>(C); OnForm && Ctl && Ctl->Parent()) ByParent[Ctl->Parent()].push_back(C);
  }
  for (auto& [Owner, List] : ByOwner) {
    // Sorting by pointer and removing neighbours drops duplicates. Sorting by index then gives
    // MoveBlock the ascending order it needs.
    std::sort(List.begin(), List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
    std::sort(List.begin(), List.end(),
              [](TComponent* A, TComponent* B) { return A->ComponentIndex() < B->ComponentIndex(); });
    MoveBlock(
        List, Delta, Owner->ComponentCount() - 1, [](TComponent* C) { return C->ComponentIndex(); },
        [](TComponent* C, int To) { C->SetComponentIndex(To); });
  }
  for (auto& [Parent, List] : ByParent) {
    TWinControl* P = Parent;
    std::sort(List.begin(), List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
    // Only controls with a parent were put into ByParent, so the cast holds. Each call searches
    // the parent's controls again.
    auto PosOf = [P](TComponent* C) { return ControlPosition(P, static_cast<TControl*>(C)); };
    std::sort(List.begin(), List.end(), [&](TComponent* A, TComponent* B) { return PosOf(A) < PosOf(B); });
    MoveBlock(List, Delta, P->ControlCount() - 1, PosOf, [P](TComponent* C, int To) { P->SetChildOrder(C, To); });
  }
  Record.reset();
  FDirty = true;
  if (FConsoleCenter) FConsoleCenter->SetDirty(true);
  Refresh();
}

void TVelCompTreeView::MoveSelCompIndexesDown(int Delta) { MoveSelComps(Delta); }

// Up is a move with the sign of Delta turned around.
void TVelCompTreeView::MoveSelCompIndexesUp(int Delta) { MoveSelComps(-Delta); }

}  // namespace vel
