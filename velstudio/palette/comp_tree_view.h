// The component tree view: the design stage as the root node, its
// non-visual components, then its controls nested by parent control.
// Selecting nodes selects the components in the designer and the inspector,
// editing a node's text renames its component, a double click runs the
// component's editor, and the selected components can be moved up or down in
// their owner's order. With a design center attached the tree reports to it;
// without one it is a stand-alone view of RootControl.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>

#include "velstudio/palette/design_class_list.h"
#include "velstudio/platform/controls/treeview.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/set.h"

namespace vel {

class TVelDesignCenter;

/// Which components the tree shows: non-visual components, controls.
enum TCompFilterStyle { cfComponent, cfControl };
VEL_ENUM(TCompFilterStyle, "VelCompTreeView", cfComponent, cfControl);
using TCompFilterStyles = platform::TSet<TCompFilterStyle>;
VEL_SET(TCompFilterStyles, "VelCompTreeView");

/// \brief Shows the components of the design stage as a tree and selects,
/// renames, edits and reorders them.
///
/// The nodes are a snapshot, rebuilt by GenerateTree and Refresh (and by a
/// change of RootControl, CompFilterStyles or the center), not when
/// components come, go or are renamed elsewhere. A node whose component is
/// destroyed stays until the next rebuild with no component, and the tree
/// passes over it.
///
/// Images: the tree's own 16 by 16 list holds four reserved glyphs (0 a
/// question mark, 1 a non-visual component, 2 a control, 3 a form, which the
/// root shows), then a copy of the class list's images; a node shows the
/// image of its class's entry plus 4, so a class without an entry or without
/// an image shows the form glyph.
class VEL_EXPORT TVelCompTreeView : public platform::TTreeView {
  VEL_CLASS(TVelCompTreeView, platform::TTreeView)
  VEL_PUBLISH(P);
  explicit TVelCompTreeView(platform::TComponent* AOwner);
  ~TVelCompTreeView() override;

  // Published properties.
  TVelDesignClassList* ClassList() const { return FClassList; }
  /// A new list whose Images hold at least four images replaces the tree's
  /// images with copies of them; the nodes stay as they are.
  void SetClassList(TVelDesignClassList* Value);
  platform::TWinControl* RootControl() const { return FRootControl; }
  /// A new root rebuilds the nodes.
  void SetRootControl(platform::TWinControl* Value);
  TCompFilterStyles CompFilterStyles() const { return FCompFilterStyles; }
  /// A new set refreshes the tree.
  void SetCompFilterStyles(TCompFilterStyles Value);
  /// Whether only components of classes in ClassList get nodes; read at the next rebuild.
  bool ShowKnownCompsOnly() const { return FShowKnownCompsOnly; }
  void SetShowKnownCompsOnly(bool Value) { FShowKnownCompsOnly = Value; }

  /// The components whose nodes are selected, as last collected from the tree
  /// or handed in by the center; the list owns nothing.
  platform::TComponentList* SelectedComps() const { return FSelectedComps.get(); }
  /// The center this tree reports to, or none.
  TVelDesignCenter* ConsoleCenter() const { return FConsoleCenter; }
  /// Called by the center. A new center takes its manager's stage as the
  /// root (and rebuilds) and gives the tree its design popup menu; none is only stored.
  void SetConsoleCenter(TVelDesignCenter* Center);
  /// Set when the tree renamed or reordered a component.
  bool Dirty() const { return FDirty; }
  void SetDirty(bool Value) { FDirty = Value; }
  /// While set, selection changes of the tree are not passed on.
  bool Updating() const { return FUpdating; }
  void SetUpdating(bool Value) { FUpdating = Value; }

  /// Rebuilds every node.
  void GenerateTree();
  /// With a center, takes its design stage as the root; then rebuilds and
  /// selects SelectedComps again.
  virtual void Refresh();
  /// SelectedComps becomes a copy of List (none empties it), then their
  /// nodes are selected. Nothing is reported.
  virtual void SetSelectedComps(const platform::TComponentList* List);
  /// Selects the nodes of SelectedComps, in its order, without reporting;
  /// components without a node are passed over.
  void ReSelectComps();
  /// SelectedComps becomes the components of the selected nodes, in selection order.
  void FillSelectedComps();
  /// The first node, in the tree's order, whose component is Comp; none when there is none.
  platform::TTreeNode* FindComponentNode(const platform::TComponent* Comp) const;
  /// The image index of AClass's entry in ClassList; -1 without a list or an entry.
  int GetClassIndex(platform::TClass AClass) const;
  /// Whether Comp gets a node: no design component of the library, a control
  /// only with cfControl, anything else only with cfComponent, and with
  /// ShowKnownCompsOnly only a known one.
  bool CheckIfOutputThisComp(const platform::TComponent* Comp) const;
  /// True without a class list; otherwise whether it has an entry for Comp's exact class.
  bool CompsIsKnown(const platform::TComponent* Comp) const;
  /// Adds a child node of ParentNode (a top-level node for none) for Comp,
  /// shown under its name or "[NoName]", and returns it.
  platform::TTreeNode* AddTreeNodeChild(platform::TTreeNode* ParentNode, platform::TComponent* Comp);
  /// Appends the four reserved glyphs to the tree's own images.
  void AddReservedImages();
  /// Empties the tree's own images, appends the reserved glyphs, then copies
  /// of List's images from StartIndex to its last.
  void ImportImagesFrom(const platform::TCustomImageList* List, int StartIndex);
  /// Imports the class list's images, when there is a class list.
  void RefreshImageList();
  /// Moves the selected components Delta places towards the end of their
  /// owner's component order (and, on a form, of their parent's controls);
  /// then marks the tree dirty and refreshes it.
  void MoveSelCompIndexesDown(int Delta);
  /// As MoveSelCompIndexesDown, towards the start.
  void MoveSelCompIndexesUp(int Delta);

  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 protected:
  /// The platform's step (OnChange); then, unless Updating, the selection is
  /// collected and reported to the center. A tree that had the focus keeps it.
  void Change(platform::TTreeNode* Node) override;
  /// The platform's step puts the text into the node; then the component is
  /// renamed. A refused name is reported through the application's error
  /// handling and the node shows the component's name again.
  void Edit(platform::TTreeNode* Node, const std::string& Text) override;
  /// The platform's step (OnDblClick); then, with one component selected, its
  /// component editor runs.
  void DblClick() override;
  /// A right click leaves the selection as it is: the design popup menu acts
  /// on the components already selected.
  void WMRButtonDown(platform::TMessage& Message) override;
  void WMRButtonUp(platform::TMessage& Message) override;

 private:
  class TWatch;
  /// The root control or the center went away.
  void WatchedRemoved(platform::TComponent* AComponent);
  /// The text of Comp's node: its display name, or "[NoName]" when that is blank.
  std::string NodeText(const platform::TComponent* Comp) const;
  /// Stores a new root and watches it, without rebuilding.
  void AssignRoot(platform::TWinControl* Value);
  void MoveSelComps(int Delta);

  TVelDesignClassList* FClassList = nullptr;
  platform::TWinControl* FRootControl = nullptr;
  TCompFilterStyles FCompFilterStyles{cfComponent, cfControl};
  bool FShowKnownCompsOnly = true;
  std::unique_ptr<platform::TComponentList> FSelectedComps;
  platform::TImageList* FOwnImages = nullptr;
  TVelDesignCenter* FConsoleCenter = nullptr;
  std::unique_ptr<TWatch> FWatch;
  bool FDirty = false;
  bool FUpdating = false;
};

}  // namespace vel
