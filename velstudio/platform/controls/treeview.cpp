/*
 * Implements a tree of nodes and the control that shows, selects, scrolls and edits them.
 * TTreeNodes owns every node under a hidden root and keeps a preorder list, rebuilt on demand, for
 * absolute indexes. Nodes report changes to text, image, expansion, data and deletion back to
 * TCustomTreeView through NodeChanged, RowsChanged, DataReferenced and NodeDeleting. The view
 * caches the shown rows (FRows), row height, text widths and content width, marks them stale on
 * change and rebuilds them when read. Scroll bars are refreshed through a single posted
 * CM_TREELAYOUT at a time, or at once from EndUpdate, CreateWnd and WMSize. Selection is a list
 * with a primary node and an anchor for Shift ranges. A label editor over the node's text is
 * started by F2 or a delayed second click and ended by keys, focus loss, scrolling, resizing or
 * deletion of its node.
 */
#include "velstudio/platform/controls/treeview.h"

#include <algorithm>
#include <unordered_set>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/forms.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TTreeNode, "ComCtrls");
VEL_IMPLEMENT_CLASS(TTreeNodes, "ComCtrls");
VEL_IMPLEMENT_CLASS(TCustomTreeView, "ComCtrls");
VEL_IMPLEMENT_CLASS(TTreeView, "ComCtrls");

namespace {

// The comma expression registers the class during static initialization.
const bool TreeViewRegistered = (RegisterClass(TTreeView::StaticClass()), true);

// Timer id for the delayed edit that a second click on the selected label starts.
constexpr UINT_PTR EditTimer = 1;
// Virtual key codes for F1, F2 and so on follow one another.
constexpr UINT VK_F2 = VK_F1 + 1;
/// Posted to itself: bring the scroll bars up to date with the nodes.
constexpr UINT CM_TREELAYOUT = CM_BASE + 0x200;
// Side in pixels of the square expand/collapse box.
constexpr int ButtonSize = 9;
constexpr int TextPadding = 2;  // on each side of a node's text, inside its highlight

// When A and B don't overlap, the result has Right below Left or Bottom below Top.
TRect Intersect(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}

[[noreturn]] void IndexError(int Index) {
  throw EListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
}

}  // namespace

void TTreeView::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  detail::PublishAppearance(P, clWindow);
  P.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection).Default(true);
  P.Property("Images", &TTreeView::Images, &TTreeView::SetImages);
  P.Property("Indent", &TTreeView::Indent, &TTreeView::SetIndent).Default(19);
  P.Property("MultiSelect", &TTreeView::MultiSelect, &TTreeView::SetMultiSelect).Default(false);
  P.Property("MultiSelectStyle", &TTreeView::MultiSelectStyle, &TTreeView::SetMultiSelectStyle)
      .Default(TMultiSelectStyles{msControlSelect});
  P.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(false);
  P.Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(true);
  P.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(true);
  P.Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(true);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  P.Property("OnChange", &TTreeView::OnChange, &TTreeView::OnChange);
  P.Property("OnCollapsed", &TTreeView::OnCollapsed, &TTreeView::OnCollapsed);
  P.Property("OnCollapsing", &TTreeView::OnCollapsing, &TTreeView::OnCollapsing);
  P.Property("OnEdited", &TTreeView::OnEdited, &TTreeView::OnEdited);
  P.Property("OnEditing", &TTreeView::OnEditing, &TTreeView::OnEditing);
  P.Property("OnExpanded", &TTreeView::OnExpanded, &TTreeView::OnExpanded);
  P.Property("OnExpanding", &TTreeView::OnExpanding, &TTreeView::OnExpanding);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

// =================================================================== TTreeNode

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() {
  // Children go first, so the view hears about each descendant, while its parent links still hold,
  // before this node.
  for (TTreeNode* C : FChildren) delete C;
  FChildren.clear();
  // The hidden root (the only node without a parent) is no node of the tree view's.
  if (TCustomTreeView* T = TreeView(); T && FParent) T->NodeDeleting(this);
}

// The view reached through the owning list; null for a list that belongs to no view.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->FOwner : nullptr; }

// Top-level nodes report no parent, which hides the root.
TTreeNode* TTreeNode::Parent() const { return FParent == FOwner->FRoot.get() ? nullptr : FParent; }

void TTreeNode::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  // -1 marks the cached pixel width as unmeasured. The change is reported with Layout so the
  // content width is worked out again.
  FTextWidth = -1;
  if (TCustomTreeView* T = TreeView()) T->NodeChanged(this, true);
}

void TTreeNode::SetData(TObject* Value) {
  if (Value == FData) return;
  TObject* Old = FData;
  FData = Value;
  // The view counts references to components held as data, so that it can clear them when one is
  // freed.
  if (TCustomTreeView* T = TreeView()) T->DataReferenced(Old, Value);
}

void TTreeNode::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  // Only the row is repainted; the layout is unchanged.
  if (TCustomTreeView* T = TreeView()) T->NodeChanged(this, false);
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (Value == FSelectedIndex) return;
  FSelectedIndex = Value;
  if (TCustomTreeView* T = TreeView()) T->NodeChanged(this, false);
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  TCustomTreeView* T = TreeView();
  // Without a view there are no events or rows, so the flag is simply set.
  if (!T) {
    FExpanded = Value;
    return;
  }
  if (Value) {
    // OnExpanding can veto. The flag is set and the rows marked stale before OnExpanded runs, so
    // the handler sees the new rows.
    if (!T->CanExpand(this)) return;
    FExpanded = true;
    T->RowsChanged();
    T->Expand(this);
  } else {
    if (!T->CanCollapse(this)) return;
    // A node being edited that the collapse hides ends its edit first.
    for (const TTreeNode* N = T->FEditNode ? T->FEditNode->FParent : nullptr; N; N = N->FParent)
      if (N == this) {
        T->EndEditing(false);
        break;
      }
    // The commit runs OnEdited, which may already have collapsed this node, and then nothing is
    // left to do.
    if (FExpanded == false) return;  // the edit's handler may have collapsed it already
    FExpanded = false;
    T->RowsChanged();
    T->Collapse(this);
  }
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  // Children are expanded even when this node's own expansion was vetoed. The loop reads the size
  // again on each pass.
  if (Recurse)
    for (size_t I = 0; I < FChildren.size(); ++I) FChildren[I]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (size_t I = 0; I < FChildren.size(); ++I) FChildren[I]->Collapse(true);
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FChildren[size_t(Index)];
}

int TTreeNode::AbsoluteIndex() const {
  // The preorder cache is rebuilt first if the structure changed since it was last built.
  FOwner->UpdateOrder();
  return FAbsIndex;
}

int TTreeNode::Level() const {
  // Top-level nodes are level 0: the walk stops at the hidden root.
  int L = 0;
  for (const TTreeNode* P = FParent; P && P != FOwner->FRoot.get(); P = P->FParent) ++L;
  return L;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  // FIndex is kept up to date by InsertNode and Delete on every renumbering.
  return FParent && FIndex + 1 < int(FParent->FChildren.size()) ? FParent->FChildren[size_t(FIndex + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  return FParent && FIndex > 0 ? FParent->FChildren[size_t(FIndex - 1)] : nullptr;
}

// Preorder successor regardless of expansion: the first child, else the next sibling of this node
// or of the nearest ancestor that has one.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* N = this; N && N != FOwner->FRoot.get(); N = N->FParent)
    if (TTreeNode* S = N->GetNextSibling()) return S;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  // Preorder predecessor: the deepest last descendant of the previous sibling, else the parent;
  // null for the first top-level node.
  TTreeNode* S = GetPrevSibling();
  if (!S) return Parent();
  while (!S->FChildren.empty()) S = S->FChildren.back();
  return S;
}

bool TTreeNode::IsVisible() const {
  // True when every ancestor is expanded; scrolling plays no part.
  for (const TTreeNode* P = FParent; P && P != FOwner->FRoot.get(); P = P->FParent)
    if (!P->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode*> Path;
  // Ancestors are expanded from the top down. Each may be vetoed; ScrollIntoView then finds the
  // node missing from the rows and does nothing.
  for (TTreeNode* P = FParent; P && P != FOwner->FRoot.get(); P = P->FParent) Path.push_back(P);
  for (auto It = Path.rbegin(); It != Path.rend(); ++It) (*It)->SetExpanded(true);
  if (TCustomTreeView* T = TreeView()) T->ScrollIntoView(this);
}

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* T = TreeView();
  if (!T || Value == FSelected) return;
  if (Value) {
    // Selecting with no shift state replaces the whole selection with this node.
    T->Select(this, {});
    return;
  }
  std::vector<TTreeNode*> Rest = T->FSelections;
  std::erase(Rest, this);
  // The node leaves the list. If it was the primary, the last remaining node takes its place, or
  // null.
  T->SetSelection(Rest, T->FSelected == this ? (Rest.empty() ? nullptr : Rest.back()) : T->FSelected);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
}

bool TTreeNode::EditText() {
  TCustomTreeView* T = TreeView();
  return T && T->BeginEdit(this);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* T = TreeView();
  if (!T) return TRect{};
  T->UpdateRows();
  // Nodes under a collapsed ancestor keep an old FVisIndex, so the row must point back at this
  // node. An empty rect means hidden or scrolled out of the row area.
  if (FVisIndex < 0 || FVisIndex >= int(T->FRows.size()) || T->FRows[size_t(FVisIndex)] != this) return TRect{};
  const int IH = T->ItemHeight();
  // With an item height of 18, row 5 and top row 3 give Top = 36.
  const int Top = (FVisIndex - T->FTopIndex) * IH;
  const TRect Area = T->RowArea();
  if (Top + IH <= 0 || Top >= Area.Bottom) return TRect{};
  if (!TextOnly) return Rect(0, Top, Area.Right, Top + IH);
  auto* Self = const_cast<TTreeNode*>(this);
  const int L = T->TextLeft(this) - T->FScrollX;
  return Rect(L - TextPadding, Top, L + T->TextWidth(Self) + TextPadding, Top + IH);
}

// ================================================================== TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner), FRoot(new TTreeNode(this)) {
  // The hidden root starts expanded.
  FRoot->FExpanded = true;
}

TTreeNodes::~TTreeNodes() {
  // FClearing keeps NodeDeleting from flagging a lost selection while every node is destroyed.
  FClearing = true;
  FRoot.reset();
}

void TTreeNodes::CheckOwn(const TTreeNode* Node) const {
  // A null node passes; the callers read null as the top level.
  if (Node && Node->FOwner != this) throw EInvalidOperation("The node belongs to another tree");
}

// Iterative preorder: children are pushed in reverse so the first is popped first. For top-level A
// and B, with A holding A1, the order is A, A1, B with absolute indexes 0, 1, 2.
void TTreeNodes::UpdateOrder() const {
  if (FOrderValid) return;
  FOrder.clear();
  std::vector<TTreeNode*> Stack(FRoot->FChildren.rbegin(), FRoot->FChildren.rend());
  while (!Stack.empty()) {
    TTreeNode* N = Stack.back();
    Stack.pop_back();
    N->FAbsIndex = int(FOrder.size());
    FOrder.push_back(N);
    for (auto It = N->FChildren.rbegin(); It != N->FChildren.rend(); ++It) Stack.push_back(*It);
  }
  FOrderValid = true;
}

int TTreeNodes::Count() const {
  UpdateOrder();
  return int(FOrder.size());
}

TTreeNode* TTreeNodes::Item(int Index) const {
  UpdateOrder();
  if (Index < 0 || Index >= int(FOrder.size())) IndexError(Index);
  return FOrder[size_t(Index)];
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoot->GetFirstChild(); }

void TTreeNodes::StructureChanged() {
  // Marks the preorder stale and has the view rebuild its rows and scroll bars.
  FOrderValid = false;
  if (FOwner) FOwner->RowsChanged();
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, int Position, const std::string& S, TObject* Ptr) {
  auto* Node = new TTreeNode(this);
  Node->FParent = Parent;
  Node->FText = S;
  // Position must lie in 0..Count of Parent. Every later sibling is renumbered.
  Parent->FChildren.insert(Parent->FChildren.begin() + Position, Node);
  for (size_t I = size_t(Position); I < Parent->FChildren.size(); ++I) Parent->FChildren[I]->FIndex = int(I);
  // Data goes through SetData once the node is linked, so the view counts the reference.
  Node->SetData(Ptr);
  StructureChanged();
  return Node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }

// Appends as the last sibling of Sibling; a null Sibling means the top level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr) {
  CheckOwn(Sibling);
  TTreeNode* P = Sibling ? Sibling->FParent : FRoot.get();
  return InsertNode(P, int(P->FChildren.size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }

// Appends as the last child; a null Parent means the top level.
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, TObject* Ptr) {
  CheckOwn(Parent);
  TTreeNode* P = Parent ? Parent : FRoot.get();
  return InsertNode(P, int(P->FChildren.size()), S, Ptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) { return InsertObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr) {
  CheckOwn(Sibling);
  if (!Sibling) return InsertNode(FRoot.get(), int(FRoot->FChildren.size()), S, Ptr);
  // Takes Sibling's index, which puts the new node before it.
  return InsertNode(Sibling->FParent, Sibling->FIndex, S, Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  CheckOwn(Node);
  TTreeNode* P = Node->FParent;
  // The node is unlinked and its siblings renumbered before deletion. The destructors then report
  // each node of the subtree, and NodesDeleted raises at most one Change for the lot.
  P->FChildren.erase(P->FChildren.begin() + Node->FIndex);
  for (size_t I = size_t(Node->FIndex); I < P->FChildren.size(); ++I) P->FChildren[I]->FIndex = int(I);
  delete Node;
  StructureChanged();
  if (FOwner) FOwner->NodesDeleted();
}

void TTreeNodes::Clear() {
  // NodesCleared drops selection and edit first, without Change. The top list is swapped out so
  // the root is already empty while the old nodes are destroyed.
  if (FRoot->FChildren.empty()) return;
  FClearing = true;
  if (FOwner) FOwner->NodesCleared();
  std::vector<TTreeNode*> Top;
  Top.swap(FRoot->FChildren);
  for (TTreeNode* N : Top) delete N;
  FClearing = false;
  StructureChanged();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  // An unmatched EndUpdate does nothing. After the last one, RowsChanged posts a layout and
  // UpdateScrollBars runs at once, clearing FLayoutPosted, so the posted message then finds
  // nothing to do.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  if (FOwner) {
    FOwner->RowsChanged();
    FOwner->UpdateScrollBars();
  }
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TTreeNodes*>(Source);
  if (!Src) {
    TPersistent::Assign(Source);
    return;
  }
  if (Src == this) return;
  // Copies text, data, image indexes and expansion; selection is not copied. Expansion is written
  // directly, so no OnExpanding or OnExpanded fires.
  BeginUpdate();
  try {
    Clear();
    // Copies level by level: each source node with the copy it gets.
    std::vector<std::pair<const TTreeNode*, TTreeNode*>> Pending;
    for (TTreeNode* N : Src->FRoot->FChildren) Pending.emplace_back(N, nullptr);
    // An index loop, because emplace_back may reallocate Pending while it is being walked. The
    // binding copies the pair for the same reason.
    for (size_t I = 0; I < Pending.size(); ++I) {
      const auto [From, Parent] = Pending[I];
      // Each copy is appended to its parent's copy; since parents are queued before children,
      // sibling order is kept.
      TTreeNode* To = InsertNode(Parent ? Parent : FRoot.get(), Parent ? Parent->Count() : FRoot->Count(), From->FText,
                                 From->FData);
      To->FImageIndex = From->FImageIndex;
      To->FSelectedIndex = From->FSelectedIndex;
      To->FExpanded = From->FExpanded;
      for (TTreeNode* C : From->FChildren) Pending.emplace_back(C, To);
    }
  } catch (...) {
    // The update count is balanced even when a copy throws.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ============================================================ the label editor

/// \brief The edit a node's text is changed in: Enter commits, Escape
/// cancels, Tab and losing the focus commit.
class TCustomTreeView::TEditor : public TCustomEdit {
 public:
  // The editor has no owner and is created on first use by BeginEdit. FTabStop is off so Tab
  // reaches KeyDown below.
  explicit TEditor(TCustomTreeView* ATree) : TCustomEdit(nullptr), FTree(ATree) {
    FTabStop = false;
    FAutoSelect = true;
  }

 protected:
  void KeyDown(WORD& Key, TShiftState Shift) override {
    // TWinControl::KeyDown, bypassing TCustomEdit's, looks first; if it clears Key, the edit
    // carries on.
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      TWinControl::KeyDown(Key, Shift);
      if (Key == 0) return;
      const bool Cancel = Key == VK_ESCAPE;
      Key = 0;
      FTree->EndEditing(Cancel);
      return;
    }
    if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
      // Tab commits and moves on from the tree (this editor is not a stop of its own).
      TWinControl::KeyDown(Key, Shift);
      if (Key == 0) return;
      Key = 0;
      TCustomTreeView* Tree = FTree;
      Tree->EndEditing(false);
      // After the commit, focus moves to the next control after the tree, or to the previous one
      // with Shift.
      if (TCustomForm* F = Tree->GetParentForm()) F->SelectNext(Tree, !Shift.Contains(ssShift));
      return;
    }
    TCustomEdit::KeyDown(Key, Shift);
  }
  void WMKillFocus(TMessage& Message) override {
    TCustomEdit::WMKillFocus(Message);
    // FEndingEdit is set while the tree hides the editor itself, so that focus loss doesn't end
    // the same edit twice.
    if (!FTree->FEndingEdit && !FTree->FDestroying) FTree->EndEditing(false);
  }

 private:
  TCustomTreeView* FTree;
};

// ============================================================= TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(new TTreeNodes(this)), FImageLink(std::make_unique<TChangeLink>()) {
  // csOpaque: Paint covers the whole client area.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FTabStop = true;
  FColor = clWindow;
  FImageLink->OnChange = TNotifyEvent::Bind<&TCustomTreeView::ImagesChanged>(this);
  // Both scroll bars have no owner and are freed by the destructor. They stay hidden until
  // UpdateScrollBars finds them needed, and both report to ScrollBarScroll, which tells them apart
  // by Sender.
  FVertBar = new TScrollBar(nullptr);
  FVertBar->SetKind(sbVertical);
  FVertBar->SetVisible(false);
  FVertBar->OnScroll = TScrollEvent::Bind<&TCustomTreeView::ScrollBarScroll>(this);
  FVertBar->SetParent(this);
  FHorzBar = new TScrollBar(nullptr);
  FHorzBar->SetVisible(false);
  FHorzBar->OnScroll = TScrollEvent::Bind<&TCustomTreeView::ScrollBarScroll>(this);
  FHorzBar->SetParent(this);
  SetBounds(0, 0, 121, 97);
}

TCustomTreeView::~TCustomTreeView() {
  // Set first, so NodeDeleting, NodeChanged, RowsChanged, InvalidateNode and PostLayout skip their
  // work for the rest of destruction.
  FDestroying = true;
  if (FHandle) KillTimer(FHandle, EditTimer);
  delete FEditor;
  FEditor = nullptr;
  delete FItems;  // the nodes let go of their data on the way
  FItems = nullptr;
  for (auto& [C, N] : FDataRefs)
    if (C != FImages) C->RemoveFreeNotification(this);
  FDataRefs.clear();
  if (FImages) {
    FImages->UnRegisterChanges(FImageLink.get());
    FImages->RemoveFreeNotification(this);
  }
  delete FVertBar;
  FVertBar = nullptr;
  delete FHorzBar;
  FHorzBar = nullptr;
}

// ----------------------------------------------------------------- selection

TTreeNode* TCustomTreeView::Selections(int Index) const {
  if (Index < 0 || Index >= SelectionCount()) IndexError(Index);
  return FSelections[size_t(Index)];
}

void TCustomTreeView::SetSelection(std::vector<TTreeNode*> Nodes, TTreeNode* Primary, bool Notify) {
  // Each node once, in the order of its first appearance.
  std::vector<TTreeNode*> Unique;
  Unique.reserve(Nodes.size());
  std::unordered_set<TTreeNode*> Seen;
  // Null entries are dropped and repeats kept only at their first place.
  for (TTreeNode* N : Nodes)
    if (N && Seen.insert(N).second) Unique.push_back(N);
  // The same list in the same order with the same primary changes nothing and raises no Change.
  if (Unique == FSelections && Primary == FSelected) return;
  for (TTreeNode* N : FSelections) {
    N->FSelected = false;
    InvalidateNode(N);
  }
  FSelections = std::move(Unique);
  for (TTreeNode* N : FSelections) {
    N->FSelected = true;
    InvalidateNode(N);
  }
  FSelected = Primary;
  // Change fires only when Notify is set.
  if (Notify) Change(FSelected);
}

std::vector<TTreeNode*> TCustomTreeView::RangeTo(TTreeNode* Node) {
  TTreeNode* A = FAnchor;  // cleared when its node goes
  // Without an anchor a range is just the node.
  if (!A) return {Node};
  std::vector<TTreeNode*> Range;
  if (FMultiSelectStyle.Contains(msVisibleOnly)) {
    UpdateRows();
    auto Shown = [this](const TTreeNode* N) {
      return N->FVisIndex >= 0 && N->FVisIndex < int(FRows.size()) && FRows[size_t(N->FVisIndex)] == N;
    };
    // With msVisibleOnly both ends must be shown rows; otherwise the range falls back to the node
    // alone.
    if (!Shown(A) || !Shown(Node)) return {Node};
    const int From = A->FVisIndex, To = Node->FVisIndex, Step = To >= From ? 1 : -1;
    // Inclusive, from the anchor towards the node in either direction: anchor row 5 and node row 2
    // give rows 5, 4, 3 and 2.
    for (int I = From;; I += Step) {
      Range.push_back(FRows[size_t(I)]);
      if (I == To) break;
    }
  } else {
    // Without msVisibleOnly the range runs over preorder, so nodes inside collapsed branches are
    // included.
    FItems->UpdateOrder();
    const int From = A->FAbsIndex, To = Node->FAbsIndex, Step = To >= From ? 1 : -1;
    for (int I = From;; I += Step) {
      Range.push_back(FItems->FOrder[size_t(I)]);
      if (I == To) break;
    }
  }
  return Range;
}

void TCustomTreeView::Select(TTreeNode* Node, TShiftState Shift) {
  if (!Node) {
    ClearSelection();
    return;
  }
  FItems->CheckOwn(Node);
  // A Shift range keeps the anchor (it is set only when there is none), so repeated Shift
  // selections all stretch from the same node. Ctrl as well adds the range to the current
  // selection.
  if (FMultiSelect && Shift.Contains(ssShift) && FMultiSelectStyle.Contains(msShiftSelect)) {
    std::vector<TTreeNode*> Range = RangeTo(Node);
    if (Shift.Contains(ssCtrl) && FMultiSelectStyle.Contains(msControlSelect)) {
      std::vector<TTreeNode*> All = FSelections;
      All.insert(All.end(), Range.begin(), Range.end());
      SetSelection(All, Node);
    } else {
      SetSelection(Range, Node);
    }
    if (!FAnchor) FAnchor = Node;
    return;
  }
  // Any selection without a Shift range moves the anchor to the node.
  FAnchor = Node;
  if (FMultiSelect && Shift.Contains(ssCtrl) && FMultiSelectStyle.Contains(msControlSelect)) {
    std::vector<TTreeNode*> All = FSelections;
    All.push_back(Node);
    SetSelection(All, Node);
    return;
  }
  SetSelection({Node}, Node);
}

void TCustomTreeView::SelectByUser(TTreeNode* Node, TShiftState Shift, bool Toggle) {
  // Modifiers count only with MultiSelect and the matching style; otherwise the click or key
  // selects the node alone.
  const bool Ctrl = FMultiSelect && Shift.Contains(ssCtrl) && FMultiSelectStyle.Contains(msControlSelect);
  const bool Range = FMultiSelect && Shift.Contains(ssShift) && FMultiSelectStyle.Contains(msShiftSelect);
  // Only a mouse Ctrl click can take a node out. Key navigation passes Toggle false.
  if (Toggle && Ctrl && !Range && Node->FSelected) {
    // Ctrl+click on a selected node takes it out.
    std::vector<TTreeNode*> Rest = FSelections;
    std::erase(Rest, Node);
    FAnchor = Node;
    SetSelection(Rest, Rest.empty() ? nullptr : Rest.back());
  } else {
    TShiftState S;
    if (Ctrl) S.Include(ssCtrl);
    if (Range) S.Include(ssShift);
    Select(Node, S);
  }
  // Change handlers may have deleted the node, so its presence is checked before scrolling.
  if (HasNode(Node)) ScrollIntoView(Node);
}

void TCustomTreeView::ClearSelection(bool KeepPrimary) {
  if (KeepPrimary && FSelected)
    SetSelection({FSelected}, FSelected);
  else
    SetSelection({}, nullptr);
}

void TCustomTreeView::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  if (!Value && FSelections.size() > 1) {
    // Turning multi-select off keeps the primary node, or else the last selected one.
    TTreeNode* Keep = FSelected ? FSelected : FSelections.back();
    SetSelection({Keep}, Keep);
  }
}

void TCustomTreeView::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Invalidate();
}

bool TCustomTreeView::SelectionVisible() const {
  // With HideSelection the highlight shows only while the tree or its editor has the focus.
  return !FHideSelection || Focused() || (FEditor && FEditor->Focused());
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::HasNode(const TTreeNode* Node) const {
  if (!Node) return false;
  FItems->UpdateOrder();
  // A linear search through preorder, used to check pointers that an event handler may have
  // deleted.
  return std::find(FItems->FOrder.begin(), FItems->FOrder.end(), Node) != FItems->FOrder.end();
}

// --------------------------------------------------- told by nodes and images

void TCustomTreeView::NodeDeleting(TTreeNode* Node) {
  if (FEditNode == Node) {
    // The node being edited goes: the edit ends without a commit.
    FEditNode = nullptr;
    // The editor is hidden without a commit. Focus comes back to the tree if the editor had it,
    // and FEndingEdit keeps the editor's focus loss from committing.
    if (FEditor && !FDestroying) {
      FEndingEdit = true;
      const bool HadFocus = FEditor->Focused();
      FEditor->SetVisible(false);
      if (HadFocus) SetFocus();
      FEndingEdit = false;
    }
  }
  if (FPendingEdit == Node) CancelPendingEdit();
  if (FAnchor == Node) FAnchor = nullptr;
  // The node leaves the selection silently. FSelectionLost makes NodesDeleted raise a single
  // Change once the whole subtree is gone, except during Clear or destruction.
  if (Node->FSelected) {
    std::erase(FSelections, Node);
    Node->FSelected = false;
    if (FSelected == Node) FSelected = nullptr;
    if (!FItems->FClearing && !FDestroying) FSelectionLost = true;
  }
  // Releases the node's data reference, so a component no node uses stops sending free
  // notifications.
  if (Node->FData) DataReferenced(Node->FData, nullptr);
  FRowsValid = false;
}

void TCustomTreeView::NodesDeleted() {
  if (!FSelectionLost || FDestroying) return;
  FSelectionLost = false;
  // The primary falls back to the last remaining selected node. Change fires even when none is
  // left.
  if (!FSelected && !FSelections.empty()) FSelected = FSelections.back();
  Change(FSelected);
}

void TCustomTreeView::NodesCleared() {
  // No Change: a tree being rebuilt reports no empty selection on the way.
  if (FEditNode) {
    // NodeDeleting clears FEditNode, so it is copied first.
    TTreeNode* Editing = FEditNode;
    NodeDeleting(Editing);
  }
  CancelPendingEdit();
  for (TTreeNode* N : FSelections) N->FSelected = false;
  FSelections.clear();
  FSelected = nullptr;
  FAnchor = nullptr;
  FSelectionLost = false;
  FTopIndex = 0;
  FScrollX = 0;
}

void TCustomTreeView::NodeChanged(TTreeNode* Node, bool Layout) {
  if (FDestroying) return;
  if (Layout) {
    // Text that changed may widen the content, so the cached width is reset and a scroll bar
    // update posted.
    FContentWidth = -1;
    PostLayout();
  }
  InvalidateNode(Node);
}

void TCustomTreeView::RowsChanged() {
  if (FDestroying) return;
  FRowsValid = false;
  FContentWidth = -1;
  Invalidate();
  PostLayout();
}

void TCustomTreeView::DataReferenced(TObject* Old, TObject* New) {
  if (auto* C = dynamic_cast<TComponent*>(Old)) {
    auto It = FDataRefs.find(C);
    // Counts per component. Example: two nodes holding the same component give a count of 2;
    // releasing one leaves 1 and keeps the notification.
    if (It != FDataRefs.end() && --It->second == 0) {
      FDataRefs.erase(It);
      // The image list keeps its own free notification, so it is not removed here.
      if (C != FImages) C->RemoveFreeNotification(this);
    }
  }
  if (auto* C = dynamic_cast<TComponent*>(New)) {
    // A component already being destroyed is not counted, and gets no notification.
    if (C->ComponentState().Contains(csDestroying)) return;
    if (FDataRefs[C]++ == 0) C->FreeNotification(this);
  }
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    // Row height depended on the image height, so it is recomputed.
    FItemHeight = 0;
    RowsChanged();
  }
  auto It = FDataRefs.find(AComponent);
  if (It == FDataRefs.end()) return;
  FDataRefs.erase(It);
  // Every node that held the component lets go of it.
  if (!FItems) return;
  FItems->UpdateOrder();
  // FData is cleared directly, not through SetData, because the count entry was already erased.
  for (TTreeNode* N : FItems->FOrder)
    if (N->FData == AComponent) N->FData = nullptr;
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageLink.get());
    // The notification is shared with node data: it is removed only when no node holds the list as
    // data.
    if (!FDataRefs.count(FImages)) FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageLink.get());
    FImages->FreeNotification(this);
  }
  FItemHeight = 0;
  RowsChanged();
}

void TCustomTreeView::ImagesChanged(TObject*) {
  // A new image height may change the row height and the text positions.
  FItemHeight = 0;
  RowsChanged();
}

// ---------------------------------------------------------------- appearance

void TCustomTreeView::SetIndent(int Value) {
  // A negative indent becomes 0.
  Value = std::max(Value, 0);
  if (Value == FIndent) return;
  FIndent = Value;
  RowsChanged();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  if (Value == FShowButtons) return;
  FShowButtons = Value;
  // Buttons and lines change only the painting, not the rows.
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (Value == FShowLines) return;
  FShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (Value == FShowRoot) return;
  FShowRoot = Value;
  // ShowRoot moves every node by one indent, which changes the content width.
  RowsChanged();
}

void TCustomTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  // Going read-only cancels an edit in progress without a commit.
  if (Value && IsEditing()) EndEditing(true);
}

int TCustomTreeView::ItemHeight() {
  if (FItemHeight == 0) {
    TCanvas* C = Canvas();
    C->Font()->Assign(FFont);
    // 0 means stale. "Wg" covers ascent and descent. Example: text height 13 gives 17, a 16-pixel
    // image gives 18, so rows are 18 high.
    FItemHeight = std::max(C->TextHeight("Wg") + 4, FImages ? FImages->Height() + 2 : 0);
  }
  return FItemHeight;
}

// Left edge of the node's indent column, before scrolling. Without ShowRoot everything moves one
// indent left, so top-level nodes start at -FIndent. Example: indent 19, level 2 and ShowRoot give
// 38.
int TCustomTreeView::NodeLeft(const TTreeNode* Node) const { return (Node->Level() + (FShowRoot ? 0 : -1)) * FIndent; }

int TCustomTreeView::TextLeft(const TTreeNode* Node) const {
  // After the indent column come the image plus 2 pixels, then the padding. Level 0 with indent 19
  // and 16-pixel images gives 0+19+18+2 = 39.
  return NodeLeft(Node) + FIndent + (FImages ? FImages->Width() + 2 : 0) + TextPadding;
}

int TCustomTreeView::TextWidth(TTreeNode* Node) {
  // The width is cached per node; SetText and font changes reset it to -1.
  if (Node->FTextWidth < 0) {
    TCanvas* C = Canvas();
    C->Font()->Assign(FFont);
    Node->FTextWidth = C->TextWidth(Node->FText);
  }
  return Node->FTextWidth;
}

int TCustomTreeView::EstimateTextWidth(const std::string& S) {
  // Widths of printable ASCII are measured once; control characters count 0.
  if (FCharWidths.empty()) {
    TCanvas* C = Canvas();
    C->Font()->Assign(FFont);
    FCharWidths.resize(128, 0);
    for (int Ch = 32; Ch < 127; ++Ch) FCharWidths[size_t(Ch)] = C->TextWidth(std::string(1, char(Ch)));
  }
  int W = 0;
  // In UTF-8, continuation bytes (10xxxxxx) add nothing and each lead byte counts as a 'W', so
  // every character beyond ASCII is counted once.
  for (unsigned char Ch : S) {
    if (Ch < 0x80)
      W += FCharWidths[Ch];
    else if ((Ch & 0xC0) != 0x80)
      W += FCharWidths['W'];  // a character beyond ASCII counts as a wide letter
  }
  return W;
}

int TCustomTreeView::ContentWidth() {
  // Cached until reset to -1. Only shown rows count, with exact widths where already measured and
  // estimates elsewhere; Paint catches widths that turn out larger.
  if (FContentWidth >= 0) return FContentWidth;
  UpdateRows();
  int W = 0;
  for (TTreeNode* N : FRows) {
    const int T = N->FTextWidth >= 0 ? N->FTextWidth : EstimateTextWidth(N->FText);
    W = std::max(W, TextLeft(N) + T + TextPadding);
  }
  FContentWidth = W;
  return W;
}

// -------------------------------------------------------------------- rows

void TCustomTreeView::UpdateRows() {
  if (FRowsValid) return;
  FRows.clear();
  // Preorder like UpdateOrder, but it descends only into expanded nodes. Nodes left out keep their
  // old FVisIndex, which is why callers check the row points back at the node.
  std::vector<TTreeNode*> Stack(FItems->FRoot->FChildren.rbegin(), FItems->FRoot->FChildren.rend());
  while (!Stack.empty()) {
    TTreeNode* N = Stack.back();
    Stack.pop_back();
    N->FVisIndex = int(FRows.size());
    FRows.push_back(N);
    if (N->FExpanded)
      for (auto It = N->FChildren.rbegin(); It != N->FChildren.rend(); ++It) Stack.push_back(*It);
  }
  FRowsValid = true;
  // The top row is clamped so the last page stays full.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, int(FRows.size()) - VisibleRowCount()));
}

int TCustomTreeView::VisibleNodeCount() {
  UpdateRows();
  return int(FRows.size());
}

TTreeNode* TCustomTreeView::VisibleNode(int Index) {
  UpdateRows();
  if (Index < 0 || Index >= int(FRows.size())) IndexError(Index);
  return FRows[size_t(Index)];
}

TRect TCustomTreeView::RowArea() const {
  const int V = FVertBar && FVertBar->Visible() ? ScrollBarSize : 0;
  const int H = FHorzBar && FHorzBar->Visible() ? ScrollBarSize : 0;
  return Rect(0, 0, std::max(0, FWidth - V), std::max(0, FHeight - H));
}

// Whole rows only, at least 1. Example: a height of 97 with rows 18 high gives 5.
int TCustomTreeView::VisibleRowCount() { return std::max(1, RowArea().Height() / ItemHeight()); }

TTreeNode* TCustomTreeView::TopItem() {
  UpdateRows();
  return FTopIndex < int(FRows.size()) ? FRows[size_t(FTopIndex)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Node) {
  if (!Node) return;
  FItems->CheckOwn(Node);
  UpdateRows();
  // A node that is not a shown row leaves the top as it is.
  if (Node->FVisIndex >= 0 && Node->FVisIndex < int(FRows.size()) && FRows[size_t(Node->FVisIndex)] == Node)
    SetTopIndex(Node->FVisIndex);
}

void TCustomTreeView::SetTopIndex(int Value) {
  UpdateRows();
  // Clamped like UpdateRows. Scrolling commits an edit in progress, because the editor would no
  // longer lie over its node.
  Value = std::clamp(Value, 0, std::max(0, int(FRows.size()) - VisibleRowCount()));
  if (Value == FTopIndex) return;
  if (IsEditing()) EndEditing(false);
  FTopIndex = Value;
  if (FVertBar->Visible()) FVertBar->SetPosition(Value);
  Invalidate();
}

void TCustomTreeView::SetScrollX(int Value) {
  // Limited to the content width minus the row area's width; editing ends on a change as with
  // vertical scrolling.
  Value = std::clamp(Value, 0, std::max(0, ContentWidth() - RowArea().Width()));
  if (Value == FScrollX) return;
  if (IsEditing()) EndEditing(false);
  FScrollX = Value;
  if (FHorzBar->Visible()) FHorzBar->SetPosition(Value);
  Invalidate();
}

void TCustomTreeView::ScrollIntoView(TTreeNode* Node) {
  UpdateRows();
  if (!Node || Node->FVisIndex < 0 || Node->FVisIndex >= int(FRows.size()) || FRows[size_t(Node->FVisIndex)] != Node)
    return;
  const int Row = Node->FVisIndex;
  // Scrolls as little as possible: with top row 10, 5 visible rows and row 17, the new top is 13.
  if (Row < FTopIndex)
    SetTopIndex(Row);
  else if (Row >= FTopIndex + VisibleRowCount())
    SetTopIndex(Row - VisibleRowCount() + 1);
  // The start of the text comes into view.
  const int L = TextLeft(Node) - TextPadding;
  // When the start of the text lies outside the area, the scroll leaves one indent of room to its
  // left, clamped by SetScrollX.
  if (L < FScrollX || L >= FScrollX + RowArea().Width()) SetScrollX(L - FIndent);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  const TRect Area = RowArea();
  // Client coordinates; points over the scroll bars or outside the control hit no node.
  if (X < 0 || Y < 0 || X >= Area.Right || Y >= Area.Bottom) return nullptr;
  UpdateRows();
  const int Row = FTopIndex + Y / ItemHeight();
  return Row < int(FRows.size()) ? FRows[size_t(Row)] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  const TRect Area = RowArea();
  if (Y < 0) return THitTests{htAbove};
  if (Y >= Area.Bottom) return THitTests{htBelow};
  TTreeNode* N = GetNodeAt(X, Y);
  if (!N) return THitTests{htNowhere};
  // PX is in content coordinates. Zones from the left: indent, the button column (a button only
  // where one is drawn), the image, the text with its padding, then the space to the right.
  const int PX = X + FScrollX;
  const int Col = NodeLeft(N);
  if (PX < Col) return THitTests{htOnIndent};
  if (PX < Col + FIndent) {
    const bool Button = FShowButtons && N->HasChildren() && (FShowRoot || N->Level() > 0);
    return THitTests{Button ? htOnButton : htOnIndent};
  }
  const int TL = TextLeft(N);
  if (PX < TL - TextPadding) return THitTests{htOnItem, htOnIcon};
  if (PX < TL + TextWidth(N) + TextPadding) return THitTests{htOnItem, htOnLabel};
  return THitTests{htOnRight};
}

void TCustomTreeView::InvalidateNode(TTreeNode* Node) {
  if (!FHandle || FDestroying) return;
  // With stale rows FVisIndex can't be trusted, so the whole control is repainted.
  if (!FRowsValid) {
    Invalidate();
    return;
  }
  if (!Node || Node->FVisIndex < 0 || Node->FVisIndex >= int(FRows.size()) || FRows[size_t(Node->FVisIndex)] != Node)
    return;
  const int IH = ItemHeight();
  // The full width of the row, clipped to the control's height.
  const TRect R = Rect(0, (Node->FVisIndex - FTopIndex) * IH, FWidth, (Node->FVisIndex - FTopIndex + 1) * IH);
  if (R.Bottom > 0 && R.Top < FHeight) InvalidateRect(FHandle, &R, false);
}

// -------------------------------------------------------------- scroll bars

void TCustomTreeView::PostLayout() {
  // Posts at most one message until it is handled, and none during a nodes update, since EndUpdate
  // refreshes the bars itself. If posting fails, the flag stays false.
  if (!FHandle || FLayoutPosted || FDestroying || FItems->FUpdateCount > 0) return;
  FLayoutPosted = PostMessage(FHandle, CM_TREELAYOUT);
}

TScrollBar* TCustomTreeView::VertScrollBar() {
  // A pending layout is applied first, so callers read current ranges and visibility.
  if (FLayoutPosted) UpdateScrollBars();
  return FVertBar;
}

TScrollBar* TCustomTreeView::HorzScrollBar() {
  if (FLayoutPosted) UpdateScrollBars();
  return FHorzBar;
}

void TCustomTreeView::UpdateScrollBars() {
  FLayoutPosted = false;
  if (!FHandle || FDestroying) return;
  UpdateRows();
  const int IH = ItemHeight();
  const int Rows = int(FRows.size());
  const int Content = ContentWidth();
  // Each bar takes room from the other's direction: settle both.
  bool V = false, H = false;
  // Each bar takes room from the other's direction. Example: the content fits the width, but a
  // vertical bar narrows it, so the second pass adds a horizontal bar, which in turn lowers the
  // height. Three passes settle both.
  for (int Pass = 0; Pass < 3; ++Pass) {
    const int W = FWidth - (V ? ScrollBarSize : 0), Ht = FHeight - (H ? ScrollBarSize : 0);
    V = Rows * IH > Ht;
    H = Content > W;
  }
  const int AreaW = std::max(0, FWidth - (V ? ScrollBarSize : 0));
  const int AreaH = std::max(0, FHeight - (H ? ScrollBarSize : 0));
  const int Page = std::max(1, AreaH / IH);
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, Rows - Page));
  FScrollX = std::clamp(FScrollX, 0, std::max(0, Content - AreaW));
  if (V) {
    FVertBar->SetPageSize(0);
    // The range runs to Rows-1 with a page of whole rows, so the position can reach Rows-Page, the
    // same limit as FTopIndex.
    FVertBar->SetParams(FTopIndex, 0, std::max(0, Rows - 1));
    FVertBar->SetPageSize(Page);
    FVertBar->SetLargeChange(Page);
  }
  if (H) {
    FHorzBar->SetPageSize(0);
    FHorzBar->SetParams(FScrollX, 0, std::max(0, Content - 1));
    FHorzBar->SetPageSize(std::max(1, AreaW));
    FHorzBar->SetSmallChange(std::max(1, FIndent));
    FHorzBar->SetLargeChange(std::max(1, AreaW - FIndent));
  }
  // A change in visibility changes the row area and the corner, so the whole control is repainted.
  if (V != FVertBar->Visible() || H != FHorzBar->Visible()) {
    FVertBar->SetVisible(V);
    FHorzBar->SetVisible(H);
    Invalidate();
  }
  LayoutChildren();
}

void TCustomTreeView::LayoutChildren() {
  const bool V = FVertBar->Visible(), H = FHorzBar->Visible();
  // Each bar sits on its edge, made shorter by the other's thickness when both are shown.
  FVertBar->SetBounds(FWidth - ScrollBarSize, 0, ScrollBarSize, FHeight - (H ? ScrollBarSize : 0));
  FHorzBar->SetBounds(0, FHeight - ScrollBarSize, FWidth - (V ? ScrollBarSize : 0), ScrollBarSize);
  if (FEditNode && FEditor) PlaceEditor();
}

void TCustomTreeView::PlaceEditor() {
  // Over the node's text, a little wider than it, inside the rows' area.
  UpdateRows();
  const int Row = FEditNode->FVisIndex;
  if (Row < 0 || Row >= int(FRows.size()) || FRows[size_t(Row)] != FEditNode) return;
  const int IH = ItemHeight();
  const int Top = (Row - FTopIndex) * IH;
  const int Left = TextLeft(FEditNode) - FScrollX - TextPadding - 1;
  // At least 60 pixels wide, or the text plus three paddings and 24: a text 50 wide gives 80. The
  // result is clipped to the row area.
  const int Width = std::max(TextWidth(FEditNode) + 3 * TextPadding + 24, 60);
  const TRect R = Intersect(Rect(Left, Top, Left + Width, Top + IH), RowArea());
  FEditor->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TCustomTreeView::ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Pos) {
  if (Code == scEndScroll) return;
  if (Sender == FVertBar) {
    // The clamped position is written back so the thumb follows the real top row.
    SetTopIndex(Pos);
    Pos = FTopIndex;
  } else {
    SetScrollX(Pos);
    Pos = FScrollX;
  }
}

// ------------------------------------------------------------------ painting

void TCustomTreeView::Paint() {
  TCanvas* C = Canvas();
  const TRect Clip = C->ClipRect();
  C->Font()->Assign(FFont);
  UpdateRows();
  const TRect Area = RowArea();
  C->Brush()->SetColor(FColor);
  C->FillRect(Intersect(Clip, Area));
  if (FVertBar->Visible() && FHorzBar->Visible()) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Rect(Area.Right, Area.Bottom, FWidth, FHeight));
  }
  const int IH = ItemHeight();
  const bool ShowSel = SelectionVisible();
  const bool HasFocus = Focused() || (FEditor && FEditor->Focused());
  const int Half = FIndent / 2;
  bool Wider = false;
  // Only rows inside the clip are drawn: a clip starting at 40 with rows 18 high starts two rows
  // below the top.
  const int First = FTopIndex + std::max(0, Clip.Top / IH);
  for (int Row = First; Row < int(FRows.size()); ++Row) {
    const int Y = (Row - FTopIndex) * IH;
    if (Y >= std::min(Clip.Bottom, Area.Bottom)) break;
    TTreeNode* N = FRows[size_t(Row)];
    const int Level = N->Level();
    const int X0 = NodeLeft(N) - FScrollX;
    const int MidY = Y + IH / 2;
    const bool HasButton = FShowButtons && N->HasChildren() && (FShowRoot || Level > 0);
    if (FShowLines && (FShowRoot || Level > 0)) {
      C->Pen()->SetStyle(psDot);
      C->Pen()->SetWidth(1);
      C->Pen()->SetColor(clGray);
      const int LX = X0 + Half;
      // Through this node's column: up to it, and on down when a sibling follows.
      const bool VeryFirst = !N->Parent() && N->FIndex == 0;
      C->MoveTo(LX, VeryFirst ? MidY : Y);
      C->LineTo(LX, N->GetNextSibling() ? Y + IH : MidY);
      C->MoveTo(LX, MidY);
      C->LineTo(X0 + FIndent, MidY);
      // The columns of the ancestors that have siblings still to come.
      int AX = LX;
      // Each ancestor lies one indent further left and draws its column while it has siblings
      // still to come. Without ShowRoot the walk stops before the top-level columns, which are
      // off-screen.
      for (const TTreeNode* A = N->Parent(); A && (FShowRoot || A->Parent()); A = A->Parent()) {
        AX -= FIndent;
        if (A->GetNextSibling()) {
          C->MoveTo(AX, Y);
          C->LineTo(AX, Y + IH);
        }
      }
      C->Pen()->SetStyle(psSolid);
    }
    if (HasButton) {
      // The box is centred on the line column. It shows a minus, plus a vertical stroke when the
      // node is collapsed.
      const TRect B = Bounds(X0 + Half - ButtonSize / 2, MidY - ButtonSize / 2, ButtonSize, ButtonSize);
      C->Brush()->SetColor(clWindow);
      C->FillRect(B);
      detail::DrawFrame(C, B, clGray);
      C->Pen()->SetStyle(psSolid);
      C->Pen()->SetColor(clBtnText);
      C->MoveTo(B.Left + 2, MidY);
      C->LineTo(B.Right - 2, MidY);
      if (!N->FExpanded) {
        C->MoveTo(X0 + Half, B.Top + 2);
        C->LineTo(X0 + Half, B.Bottom - 2);
      }
    }
    if (FImages) {
      // Selected nodes show their SelectedIndex image.
      const int Index = N->FSelected ? N->FSelectedIndex : N->FImageIndex;
      FImages->Draw(C, X0 + FIndent, Y + (IH - FImages->Height()) / 2, Index, FEnabled);
    }
    const int TX = TextLeft(N) - FScrollX;
    const int TW = TextWidth(N);
    // A width measured during painting that is larger than the cached content width makes the
    // horizontal range stale.
    if (TextLeft(N) + TW + TextPadding > FContentWidth && FContentWidth >= 0) Wider = true;
    const TRect TR = Rect(TX - TextPadding, Y, TX + TW + TextPadding, Y + IH);
    TColor Ink = FEnabled ? FFont->Color() : clGrayText;
    // No highlight under the editor. Without the focus the highlight is clBtnFace.
    if (N->FSelected && ShowSel && N != FEditNode) {
      C->Brush()->SetColor(HasFocus ? clHighlight : clBtnFace);
      C->FillRect(TR);
      Ink = HasFocus ? clHighlightText : clBtnText;
    }
    C->Font()->SetColor(Ink);
    C->Brush()->SetStyle(bsClear);
    C->TextOut(TX, Y + (IH - C->TextHeight(N->FText)) / 2, N->FText);
  }
  // A text measured now may reach past the width the scroll bar was set for.
  if (Wider) {
    FContentWidth = -1;
    PostLayout();
  }
}

// ------------------------------------------------------------------- editing

bool TCustomTreeView::IsEditing() const { return FEditNode != nullptr; }

TCustomEdit* TCustomTreeView::EditControl() const { return FEditNode ? FEditor : nullptr; }

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  if (FReadOnly) return false;
  bool Allow = true;
  // Editing is allowed unless the tree is read-only or OnEditing clears Allow.
  if (OnEditing) OnEditing(this, Node, Allow);
  return Allow;
}

bool TCustomTreeView::BeginEdit(TTreeNode* Node) {
  // Needs a window, because the editor is a child window that takes the focus.
  if (!Node || FDestroying || !FHandle) return false;
  FItems->CheckOwn(Node);
  CancelPendingEdit();
  // A previous edit is committed first. Its OnEdited, and then OnEditing, may delete Node, hence
  // the checks before and after.
  if (IsEditing()) EndEditing(false);
  if (!HasNode(Node) || !CanEdit(Node) || !HasNode(Node)) return false;
  // Ancestors are expanded and the node scrolled into view, so PlaceEditor finds its row.
  Node->MakeVisible();
  UpdateRows();
  if (!FEditor) {
    FEditor = new TEditor(this);
    FEditor->SetVisible(false);
    FEditor->SetParent(this);
  }
  FEditNode = Node;
  FEditor->SetText(Node->FText);
  PlaceEditor();
  FEditor->SetVisible(true);
  FEditor->SetFocus();
  FEditor->SelectAll();
  // The node's highlight is dropped while the editor covers it.
  InvalidateNode(Node);
  return true;
}

void TCustomTreeView::EndEditing(bool Cancel) {
  if (!FEditor || !FEditNode) return;
  TTreeNode* Node = FEditNode;
  // The text is read before the editor hides. FEditNode is cleared first, so a nested call from
  // the editor's focus loss returns at the guard.
  const std::string Text = FEditor->Text();
  FEditNode = nullptr;
  FEndingEdit = true;
  const bool HadFocus = FEditor->Focused();
  FEditor->SetVisible(false);
  if (HadFocus) SetFocus();
  FEndingEdit = false;
  InvalidateNode(Node);
  // A cancelled edit raises no OnEdited and keeps the old text.
  if (!Cancel) Edit(Node, Text);
}

void TCustomTreeView::Edit(TTreeNode* Node, const std::string& Text) {
  std::string S = Text;
  // OnEdited may change the text that is stored.
  if (OnEdited) OnEdited(this, Node, S);
  // The handler may have deleted the node.
  if (HasNode(Node)) Node->SetText(S);
}

void TCustomTreeView::CancelPendingEdit() {
  if (!FPendingEdit) return;
  FPendingEdit = nullptr;
  if (FHandle) KillTimer(FHandle, EditTimer);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool Allow = true;
  // Allow starts true; the handler can veto.
  if (OnExpanding) OnExpanding(this, Node, Allow);
  return Allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool Allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, Allow);
  return Allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

// --------------------------------------------------------------------- input

void TCustomTreeView::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  // Focus is read before clicking moves it, so a click that brings the focus never starts an edit.
  const bool WasFocused = Focused();
  CancelPendingEdit();
  if (!WasFocused && CanFocus()) SetFocus();  // ends an edit under way, which may rebuild the nodes
  const THitTests H = GetHitTestInfoAt(P.X, P.Y);
  TTreeNode* Node = GetNodeAt(P.X, P.Y);
  // A click on the button toggles expansion without changing the selection.
  if (Node && H.Contains(htOnButton)) {
    Node->SetExpanded(!Node->FExpanded);
  } else if (Node) {
    // Read before SelectByUser changes the selection.
    const bool Alone = Node->FSelected && FSelections.size() == 1 && FSelected == Node;
    const TShiftState Shift = MouseKeysToShiftState(Message.WParam);
    SelectByUser(Node, Shift, true);
    // A second click on the only selected node edits its text, unless a double click follows.
    if (WasFocused && Alone && H.Contains(htOnLabel) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        HasNode(Node) && FHandle) {
      FPendingEdit = Node;
      // The edit waits a double-click time; a double click cancels it.
      SetTimer(FHandle, EditTimer, GetDoubleClickTime());
    }
  }
  TCustomControl::WMLButtonDown(Message);
}

void TCustomTreeView::WMLButtonDblClk(TMessage& Message) {
  CancelPendingEdit();
  TCustomControl::WMLButtonDblClk(Message);
}

void TCustomTreeView::WMRButtonDown(TMessage& Message) {
  CancelPendingEdit();
  if (!Focused() && CanFocus()) SetFocus();
  const TPoint P = LParamToPoint(Message.LParam);
  // A right click on an unselected node selects it alone; on a selected node the selection is kept
  // as it is.
  if (TTreeNode* Node = GetNodeAt(P.X, P.Y); Node && !Node->FSelected) Select(Node, {});
  TCustomControl::WMRButtonDown(Message);
}

void TCustomTreeView::WMTimer(TMessage& Message) {
  if (Message.WParam != EditTimer) {
    TCustomControl::WMTimer(Message);
    return;
  }
  KillTimer(FHandle, EditTimer);
  TTreeNode* Node = FPendingEdit;
  FPendingEdit = nullptr;
  // The edit starts only if the node is still the selected primary and the tree still has the
  // focus.
  if (Node && Node == FSelected && Node->FSelected && Focused()) BeginEdit(Node);
}

void TCustomTreeView::KeyDown(WORD& Key, TShiftState Shift) {
  // The base handler runs first; OnKeyDown may clear Key.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || FDestroying) return;
  CancelPendingEdit();
  if (Key == VK_F2) {
    if (FSelected) BeginEdit(FSelected);
    Key = 0;
    return;
  }
  UpdateRows();
  const int N = int(FRows.size());
  if (N == 0) return;
  // The keys move from the selected node, or from its nearest shown ancestor.
  TTreeNode* Cur = FSelected;
  while (Cur && !Cur->IsVisible()) Cur = Cur->Parent();
  const int CurRow = Cur ? Cur->FVisIndex : -1;
  int Target = -1;
  switch (Key) {
    case VK_UP:
      // Without a current node, Up and Down go to the first row.
      Target = CurRow < 0 ? 0 : std::max(0, CurRow - 1);
      break;
    case VK_DOWN:
      Target = CurRow < 0 ? 0 : std::min(N - 1, CurRow + 1);
      break;
    case VK_HOME:
      Target = 0;
      break;
    case VK_END:
      Target = N - 1;
      break;
    case VK_PRIOR:
      // A page is the visible rows minus one, at least one row: row 10 with 6 visible rows goes to
      // row 5.
      Target = std::max(0, CurRow - std::max(1, VisibleRowCount() - 1));
      break;
    case VK_NEXT:
      Target = std::min(N - 1, std::max(0, CurRow) + std::max(1, VisibleRowCount() - 1));
      break;
    case VK_LEFT:
      if (!Cur) return;
      // Left collapses an expanded node with children, else moves to its parent; a top-level node
      // stays where it is.
      if (Cur->FExpanded && Cur->HasChildren()) {
        Cur->SetExpanded(false);
        Key = 0;
        return;
      }
      if (!Cur->Parent()) {
        Key = 0;
        return;
      }
      UpdateRows();
      Target = Cur->Parent()->FVisIndex;
      break;
    case VK_RIGHT:
      if (!Cur || !Cur->HasChildren()) return;
      // Right expands a collapsed node, else moves to its first child; a node without children
      // does nothing.
      if (!Cur->FExpanded) {
        Cur->SetExpanded(true);
        Key = 0;
        return;
      }
      UpdateRows();
      Target = Cur->GetFirstChild()->FVisIndex;
      break;
    default:
      return;
  }
  Key = 0;
  if (Target < 0 || Target >= int(FRows.size())) return;
  TTreeNode* Node = FRows[size_t(Target)];
  TShiftState S;
  // Only Shift carries over, so keys extend a range but never add single nodes.
  if (Shift.Contains(ssShift)) S.Include(ssShift);
  SelectByUser(Node, S, false);
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TREELAYOUT)
    CMTreeLayout(Message);
  else
    TCustomControl::Dispatch(Message);
}

void TCustomTreeView::CMTreeLayout(TMessage&) {
  // The flag check skips a message that a direct UpdateScrollBars already served.
  if (FLayoutPosted) UpdateScrollBars();
}

void TCustomTreeView::WMMouseWheel(TMessage& Message) {
  // 120 per notch; a turn away from the user scrolls up, 3 rows a notch. Example: -240 gives -2
  // notches, and the top row moves down 6. Less than a full notch does nothing.
  const int Notches = SHORT(HIWORD(Message.WParam)) / 120;
  if (Notches != 0) SetTopIndex(FTopIndex - 3 * Notches);
  Message.Result = 1;
}

// ------------------------------------------------------------ size and focus

void TCustomTreeView::CreateWnd() {
  TCustomControl::CreateWnd();
  // The scroll bars need a window handle, so they are first worked out here.
  UpdateScrollBars();
}

void TCustomTreeView::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  // A resize would misplace the editor, so a running edit is committed first.
  if (IsEditing()) EndEditing(false);
  UpdateScrollBars();
  Invalidate();
}

void TCustomTreeView::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  // Focus decides the highlight colours, so the whole tree is repainted.
  Invalidate();
}

void TCustomTreeView::WMKillFocus(TMessage& Message) {
  // Losing the focus drops a pending edit.
  CancelPendingEdit();
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomTreeView::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // Every cached metric depends on the font: row height, character widths and each node's measured
  // text width.
  FItemHeight = 0;
  FCharWidths.clear();
  FItems->UpdateOrder();
  for (TTreeNode* N : FItems->FOrder) N->FTextWidth = -1;
  RowsChanged();
}

}  // namespace vel::platform
