// The tree view: nodes with text, data and images, expanded and collapsed,
// selected singly or several at once, renamed in place.
//
// Sections: types and events; TTreeNode; TTreeNodes; TCustomTreeView, TTreeView.
//
// Selection and its Change event (one event per change; none while the nodes
// are cleared):
//
//   | operation                                        | Change fires           |
//   |--------------------------------------------------|------------------------|
//   | click, Ctrl+click, Shift+click, right click,     | when the selection or  |
//   |   arrow/Home/End/Page keys                       |   its order changed    |
//   | Select(Node, Shift), SetSelected, Node->Selected | when it changed        |
//   | ClearSelection                                   | when something was     |
//   |                                                  |   selected             |
//   | deleting a node that is (or holds) a selected one| yes                    |
//   | MultiSelect := false with several selected       | yes                    |
//   | Items.Clear, destroying the tree                 | no                     |
//   | adding nodes, expanding, collapsing, renaming,   | no                     |
//   |   a node's Data component being destroyed        |                        |
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "velstudio/platform/controls/scrollbar.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/gfx/imglist.h"

namespace vel::platform {

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

// ----------------------------------------------------------- types and events

enum TMultiSelectStyle { msControlSelect, msShiftSelect, msVisibleOnly };
VEL_ENUM(TMultiSelectStyle, "ComCtrls", msControlSelect, msShiftSelect, msVisibleOnly);
using TMultiSelectStyles = TSet<TMultiSelectStyle>;
VEL_SET(TMultiSelectStyles, "ComCtrls");

/// Where a point lies relative to the nodes (GetHitTestInfoAt).
enum THitTest { htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight };
using THitTests = TSet<THitTest>;

using TTVChangedEvent = TEvent<TObject*, TTreeNode*>;
VEL_EVENT_TYPE(TTVChangedEvent, "ComCtrls", "Sender: TObject; Node: TTreeNode");
/// Allow... is true on entry; a handler sets it false to refuse.
using TTVEditingEvent = TEvent<TObject*, TTreeNode*, bool&>;
VEL_EVENT_TYPE(TTVEditingEvent, "ComCtrls", "Sender: TObject; Node: TTreeNode; var AllowEdit: Boolean");
using TTVEditedEvent = TEvent<TObject*, TTreeNode*, std::string&>;
VEL_EVENT_TYPE(TTVEditedEvent, "ComCtrls", "Sender: TObject; Node: TTreeNode; var S: string");
// The same signatures as the two above (one C++ type, one type record each).
using TTVExpandingEvent = TTVEditingEvent;
using TTVCollapsingEvent = TTVEditingEvent;
using TTVExpandedEvent = TTVChangedEvent;

// ------------------------------------------------------------------- TTreeNode

/// \brief One node of a tree view: text, an object (Data), image indexes, children.
///
/// Nodes belong to their TTreeNodes, which makes and frees them. Data is a
/// plain reference; when it is a component that is destroyed, Data becomes
/// none (the node stays).
class VEL_EXPORT TTreeNode : public TPersistent {
  VEL_CLASS(TTreeNode, TPersistent)
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  /// The parent node; none for a top-level node.
  TTreeNode* Parent() const;

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  TObject* Data() const { return FData; }
  void SetData(TObject* Value);
  /// The image shown normally, and while the node is selected (-1: none).
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);

  bool Expanded() const { return FExpanded; }
  /// Expanding a node without children only records the state.
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool HasChildren() const { return !FChildren.empty(); }
  int Count() const { return int(FChildren.size()); }
  /// Child Index; EListError when there is none.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  /// Position among the siblings.
  int Index() const { return FIndex; }
  /// Position in the depth-first order of all nodes.
  int AbsoluteIndex() const;
  /// 0 for a top-level node.
  int Level() const;
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  /// The next node in depth-first order (none after the last).
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  /// True when every ancestor is expanded.
  bool IsVisible() const;
  /// Expands every ancestor.
  void MakeVisible();

  bool Selected() const { return FSelected; }
  /// Selects the node alone (true) or takes it out of the selection (false).
  void SetSelected(bool Value);
  /// Frees the node and its children.
  void Delete();
  void DeleteChildren();
  /// Starts editing the node's text in place; false when that is not allowed.
  bool EditText();
  /// The node's row (TextOnly: its text) in the tree view's client coordinates; empty when it is not shown.
  TRect DisplayRect(bool TextOnly) const;

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* AOwner);

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;  // the hidden root for a top-level node
  std::vector<TTreeNode*> FChildren;
  std::string FText;
  TObject* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  int FIndex = 0;
  int FAbsIndex = 0;    // valid while the owner's order is
  int FVisIndex = -1;   // row among the shown nodes, valid while the owner's rows are
  int FTextWidth = -1;  // measured width of the text, -1 until measured
  bool FExpanded = false;
  bool FSelected = false;
};

// ------------------------------------------------------------------ TTreeNodes

/// \brief The nodes of a tree view: adding, deleting, and the depth-first order.
class VEL_EXPORT TTreeNodes : public TPersistent {
  VEL_CLASS(TTreeNodes, TPersistent)
  explicit TTreeNodes(TCustomTreeView* AOwner = nullptr);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  /// Every node, at any depth.
  int Count() const;
  /// The node at a depth-first index; EListError outside 0..Count-1.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const;

  /// A node after the last sibling of Sibling (a top-level node for none).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr);
  /// A node after the last child of Parent (a top-level node for none).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, TObject* Ptr);
  /// A node just before Sibling (the last top-level node for none).
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S);
  TTreeNode* InsertObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr);
  /// Frees a node and its children.
  void Delete(TTreeNode* Node);
  /// Frees every node; the selection goes with them without a Change.
  void Clear();
  /// Painting waits until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  /// Copies the nodes (text, data, images, expanded state) of another TTreeNodes.
  void Assign(TPersistent* Source) override;

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertNode(TTreeNode* Parent, int Position, const std::string& S, TObject* Ptr);
  void CheckOwn(const TTreeNode* Node) const;
  /// Rebuilds the depth-first order when the nodes changed.
  void UpdateOrder() const;
  void StructureChanged();

  TCustomTreeView* FOwner;
  std::unique_ptr<TTreeNode> FRoot;  // hidden: its children are the top-level nodes
  mutable std::vector<TTreeNode*> FOrder;
  mutable bool FOrderValid = true;
  int FUpdateCount = 0;
  bool FClearing = false;
};

// ----------------------------------------------------------- TCustomTreeView

/// \brief The tree view control.
///
/// Each shown node takes one row: its expand button, its image from Images
/// (SelectedIndex while selected) and its text. With MultiSelect, Ctrl+click
/// adds or removes a node (msControlSelect) and Shift+click selects the range
/// from the last plain selection (msShiftSelect), over the shown nodes only
/// with msVisibleOnly; Selections keeps the order in which nodes were
/// selected. A right click selects the node under the mouse unless it is
/// selected already (WMRButtonDown; a descendant that overrides it and calls
/// TCustomControl::WMRButtonDown keeps the selection as it is). F2, or a
/// second, slow click on the only selected node, edits its text: Enter
/// commits through Edit, Escape cancels, and leaving the editor commits.
class VEL_EXPORT TCustomTreeView : public TCustomControl {
  VEL_CLASS(TCustomTreeView, TCustomControl)
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FItems; }
  void SetItems(TTreeNodes* Value) { FItems->Assign(Value); }

  // Selection.
  /// The node selected last (the keyboard moves from it), or none.
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Node) { Select(Node, {}); }
  int SelectionCount() const { return int(FSelections.size()); }
  /// The selected nodes in the order they were selected; EListError outside 0..SelectionCount-1.
  TTreeNode* Selections(int Index) const;
  /// Selects Node alone; with Ctrl in Shift (MultiSelect and msControlSelect)
  /// adds it to the selection; with Shift (MultiSelect and msShiftSelect)
  /// selects the range from the last node selected alone. None clears the selection.
  void Select(TTreeNode* Node, TShiftState Shift = {});
  /// Empties the selection (KeepPrimary: all but Selected).
  void ClearSelection(bool KeepPrimary = false);
  bool MultiSelect() const { return FMultiSelect; }
  /// Turning it off keeps Selected alone.
  void SetMultiSelect(bool Value);
  TMultiSelectStyles MultiSelectStyle() const { return FMultiSelectStyle; }
  void SetMultiSelectStyle(TMultiSelectStyles Value) { FMultiSelectStyle = Value; }
  /// Whether the selection is hidden while the tree has no focus (otherwise it shows in grey).
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);

  // Appearance.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  /// No editing of node texts.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  /// Height of one node's row.
  int ItemHeight();

  // Rows and scrolling.
  /// The first node shown at the top, and the horizontal scroll offset.
  TTreeNode* TopItem();
  void SetTopItem(TTreeNode* Node);
  int ScrollX() const { return FScrollX; }
  void SetScrollX(int Value);
  /// The nodes whose ancestors are all expanded, in order.
  int VisibleNodeCount();
  TTreeNode* VisibleNode(int Index);
  /// Rows that fit wholly (at least 1).
  int VisibleRowCount();
  TTreeNode* GetNodeAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  /// The scroll bars, brought up to date with the nodes first.
  TScrollBar* VertScrollBar();
  TScrollBar* HorzScrollBar();
  /// The client area the rows use (without the scroll bars).
  TRect RowArea() const;

  // Editing.
  bool IsEditing() const;
  /// The editor while a node's text is being edited, else none.
  TCustomEdit* EditControl() const;
  /// Ends editing: commits the text (Cancel: drops it).
  void EndEditing(bool Cancel);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TTVChangedEvent OnChange;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  class TEditor;

  /// The selection changed; the base fires OnChange.
  virtual void Change(TTreeNode* Node);
  /// The user committed a node's new text; the base lets OnEdited change it, then puts it into the node.
  virtual void Edit(TTreeNode* Node, const std::string& Text);
  /// Whether editing Node may begin; the base: not ReadOnly, and OnEditing allows it.
  virtual bool CanEdit(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);

  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void CreateWnd() override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  /// Selects the node under the mouse (unless it is selected), then the control's handling.
  void WMRButtonDown(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  /// The mouse wheel scrolls three rows a notch.
  void WMMouseWheel(TMessage& Message) override;
  /// The tree's own message, routed by its Dispatch: lays out the scroll bars once after a burst of changes.
  virtual void CMTreeLayout(TMessage& Message);
  void Dispatch(TMessage& Message) override;

  /// Begins editing Node's text in place; false when CanEdit refuses.
  bool BeginEdit(TTreeNode* Node);
  /// Applies a new selection (nodes in selection order); fires Change when it differs.
  void SetSelection(std::vector<TTreeNode*> Nodes, TTreeNode* Primary, bool Notify = true);
  /// A click or key on a node with the modifiers of the moment.
  void SelectByUser(TTreeNode* Node, TShiftState Shift, bool Toggle);
  /// The range from the anchor to Node, anchor first.
  std::vector<TTreeNode*> RangeTo(TTreeNode* Node);
  void ScrollIntoView(TTreeNode* Node);
  void SetTopIndex(int Value);
  void UpdateRows();
  void UpdateScrollBars();
  void LayoutChildren();
  void PlaceEditor();
  void InvalidateNode(TTreeNode* Node);
  /// Geometry of a node's row: where the button, the image and the text begin.
  int NodeLeft(const TTreeNode* Node) const;
  int TextLeft(const TTreeNode* Node) const;
  int TextWidth(TTreeNode* Node);
  /// An estimate of a text's width from per-character widths (no layout).
  int EstimateTextWidth(const std::string& S);
  int ContentWidth();
  bool SelectionVisible() const;
  /// Asks for UpdateScrollBars once the queue gets to it (the nodes may still be changing).
  void PostLayout();
  void CancelPendingEdit();
  /// Whether Node is (still) one of this tree's nodes.
  bool HasNode(const TTreeNode* Node) const;

  // Told by the nodes.
  void NodeDeleting(TTreeNode* Node);
  /// After a deletion: Change when the selection lost nodes.
  void NodesDeleted();
  void NodesCleared();
  void NodeChanged(TTreeNode* Node, bool Layout);
  void RowsChanged();
  void DataReferenced(TObject* Old, TObject* New);
  void ImagesChanged(TObject* Sender);
  void ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Pos);

  TTreeNodes* FItems;
  std::vector<TTreeNode*> FSelections;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FAnchor = nullptr;  // where a Shift range starts
  bool FMultiSelect = false;
  TMultiSelectStyles FMultiSelectStyle{msControlSelect};
  bool FHideSelection = true;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageLink;
  int FIndent = 19;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FReadOnly = false;
  std::vector<TTreeNode*> FRows;  // the shown nodes
  bool FRowsValid = true;
  int FTopIndex = 0;
  int FScrollX = 0;
  int FContentWidth = -1;        // widest row, -1 until computed
  std::vector<int> FCharWidths;  // per ASCII character, for estimates; empty until measured
  int FItemHeight = 0;           // 0 until computed
  TScrollBar* FVertBar = nullptr;
  TScrollBar* FHorzBar = nullptr;
  TEditor* FEditor = nullptr;
  TTreeNode* FEditNode = nullptr;
  TTreeNode* FPendingEdit = nullptr;               // a slow second click waits for the double-click time
  std::unordered_map<TComponent*, int> FDataRefs;  // components referenced by node Data, and how often
  bool FSelectionLost = false;                     // a deletion took selected nodes
  bool FLayoutPosted = false;
  bool FEndingEdit = false;
  bool FDestroying = false;
};

/// \brief The tree view.
class VEL_EXPORT TTreeView : public TCustomTreeView {
  VEL_CLASS(TTreeView, TCustomTreeView)
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
  VEL_PUBLISH(P);
};

}  // namespace vel::platform
