// The tree view through real input: nodes and their order, multi-selection
// by clicks and keys, the Change rules, label editing, images, data
// components that go away, the right button, scrolling and painting.
#include "velstudio/platform/controls/treeview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/widget_fixture.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;

namespace {

/// A tree view that records what reaches its overridable steps.
class TRecordingTree : public TTreeView {
 public:
  explicit TRecordingTree(TComponent* AOwner) : TTreeView(AOwner) {}
  // Each entry is "change <node text or -> <selection count>" or "edit <old text>-><new text>".
  // The tests read back() or check that the log is empty after clearing it.
  std::vector<std::string> Log;
  // Tests set this to zero after their setup, so it counts only the Change calls made by the step
  // under test.
  int Changes = 0;
  int DblClicks = 0;
  // Runs after the base Edit has already put the text into the node, so a throw from here leaves
  // the node renamed.
  std::function<void(TTreeNode*, const std::string&)> AfterEdit;

  using TCustomTreeView::ItemHeight;

 protected:
  // The selection count is logged before the base call, which is what raises OnChange. ChangeRules
  // checks that both counts agree.
  void Change(TTreeNode* Node) override {
    ++Changes;
    Log.push_back("change " + (Node ? Node->Text() : std::string("-")) + " " + std::to_string(SelectionCount()));
    TTreeView::Change(Node);
  }
  // Logged before the base step, so Node->Text() is still the old label, as in "edit B->Bravo".
  void Edit(TTreeNode* Node, const std::string& Text) override {
    Log.push_back("edit " + Node->Text() + "->" + Text);
    TTreeView::Edit(Node, Text);
    if (AfterEdit) AfterEdit(Node, Text);
  }
  void DblClick() override {
    ++DblClicks;
    TTreeView::DblClick();
  }
};

class TreeView : public WidgetFixture {
 public:
  // Public: the table of Change cases drives the fixture from outside.
  using WidgetFixture::At;
  using WidgetFixture::Click;
  using WidgetFixture::Key;
  TForm* Form = nullptr;
  TRecordingTree* Tree = nullptr;

  // The form is 40 pixels larger than the tree. A tree at y 10 with height 200 ends at 210, which
  // leaves room for the TEdit placed at y 215 in some tests. ProcessMessages lets the tree take
  // its size before any node is measured.
  void Make(int Width = 200, int Height = 200) {
    Form = NewForm(Width + 40, Height + 40);
    Tree = new TRecordingTree(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(10, 10, Width, Height);
    ProcessMessages();
  }
  /// Root "A" with children A1..A3 (A2 has A2a, A2b), then "B" and "C".
  void Fill() {
    TTreeNodes* N = Tree->Items();
    TTreeNode* A = N->AddChild(nullptr, "A");
    N->AddChild(A, "A1");
    TTreeNode* A2 = N->AddChild(A, "A2");
    N->AddChild(A2, "A2a");
    N->AddChild(A2, "A2b");
    N->AddChild(A, "A3");
    N->AddChild(nullptr, "B");
    N->AddChild(nullptr, "C");
    // Only A is expanded, so A2's two children stay hidden and six of the eight nodes are visible.
    A->SetExpanded(true);
    ProcessMessages();
  }
  // Linear search over absolute indexes that returns the first node with that text, or nullptr.
  // After a rename, tests look the node up by its new label.
  TTreeNode* Node(const std::string& Text) {
    for (int I = 0; I < Tree->Items()->Count(); ++I)
      if (Tree->Items()->Item(I)->Text() == Text) return Tree->Items()->Item(I);
    return nullptr;
  }
  // The label rectangle, not the whole row, so the click lands on the text rather than on the
  // indent or the expand button.
  TPoint LabelOf(TTreeNode* N) { return Center(Tree, N->DisplayRect(true)); }
  void ClickNode(TTreeNode* N, TShiftState Shift = {}) {
    const TPoint P = LabelOf(N);
    ClickWith(Form, P.X, P.Y, Shift);
    Later();
  }
  // Texts in Selections order, which the tests expect to follow the order in which nodes were
  // added to the selection.
  std::vector<std::string> Selection() {
    std::vector<std::string> Out;
    for (int I = 0; I < Tree->SelectionCount(); ++I) Out.push_back(Tree->Selections(I)->Text());
    return Out;
  }
};

// ----------------------------------------------------------------------- nodes

TEST_F(TreeView, NodesKeepDepthFirstOrderAndRefuseBadIndexes) {
  Make();
  Fill();
  TTreeNodes* Items = Tree->Items();
  // The count includes A2a and A2b even though A2 is collapsed.
  ASSERT_EQ(Items->Count(), 8);
  std::vector<std::string> Order;
  for (int I = 0; I < Items->Count(); ++I) Order.push_back(Items->Item(I)->Text());
  EXPECT_EQ(Order, (std::vector<std::string>{"A", "A1", "A2", "A2a", "A2b", "A3", "B", "C"}));
  TTreeNode* A2 = Node("A2");
  // The absolute index follows depth-first order: A is 0, A1 is 1, A2 is 2.
  EXPECT_EQ(A2->AbsoluteIndex(), 2);
  EXPECT_EQ(A2->Level(), 1);
  EXPECT_EQ(A2->Parent(), Node("A"));
  EXPECT_EQ(Node("A")->Parent(), nullptr);
  // Index is the position among siblings: A1 is 0, A2 is 1.
  EXPECT_EQ(A2->Index(), 1);
  EXPECT_EQ(A2->Count(), 2);
  EXPECT_EQ(A2->GetNext(), Node("A2a"));
  // GetNext walks depth-first regardless of expansion, so after A2's last child it climbs back to
  // A3.
  EXPECT_EQ(Node("A2b")->GetNext(), Node("A3"));
  EXPECT_EQ(Node("A3")->GetPrev(), Node("A2b"));
  EXPECT_EQ(Node("B")->GetPrevSibling(), Node("A"));
  EXPECT_FALSE(Node("A2a")->IsVisible()) << "A2 is collapsed";
  // Eight nodes minus A2's two hidden children gives six.
  EXPECT_EQ(Tree->VisibleNodeCount(), 6);
  // Inserting before a sibling renumbers the order.
  Items->Insert(Node("B"), "AB");
  // A's subtree fills indexes 0 to 5, so AB, inserted before B, becomes 6, and B and C move to 7
  // and 8.
  EXPECT_EQ(Node("AB")->AbsoluteIndex(), 6);
  // The roots are now A, AB, B, C, so C is sibling number 3.
  EXPECT_EQ(Node("C")->Index(), 3);
  // With nine nodes, 9 is one past the last valid index.
  EXPECT_THROW(Items->Item(9), EListError);
  EXPECT_THROW(Items->Item(-1), EListError);
  // A2 has two children, so index 2 is out of range.
  EXPECT_THROW(A2->Item(2), EListError);
  // Nothing is selected yet, so Selections has no index 0.
  EXPECT_THROW(Tree->Selections(0), EListError);
  TTreeView Other(nullptr);
  TTreeNode* Foreign = Other.Items()->AddChild(nullptr, "X");
  // A node from another tree is rejected both as a parent and as a selection.
  EXPECT_THROW(Items->AddChild(Foreign, "Y"), EInvalidOperation);
  EXPECT_THROW(Tree->Select(Foreign), EInvalidOperation);
  // Deleting A removes A and its five descendants: 9 - 6 leaves AB, B and C.
  Node("A")->Delete();
  EXPECT_EQ(Items->Count(), 3);
  Items->Clear();
  EXPECT_EQ(Items->Count(), 0);
  EXPECT_EQ(Items->GetFirstNode(), nullptr);
}

// ------------------------------------------------------------ multi-selection

TEST_F(TreeView, ControlClicksKeepTheSelectionOrder) {
  Make();
  Fill();
  Tree->SetMultiSelect(true);
  Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect, msVisibleOnly});
  ClickNode(Node("B"));
  // Each Ctrl+click appends to the selection and becomes Selected, so the last node clicked is the
  // primary one.
  ClickNode(Node("A1"), {ssCtrl});
  ClickNode(Node("C"), {ssCtrl});
  ClickNode(Node("A"), {ssCtrl});
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "A1", "C", "A"}));
  EXPECT_EQ(Tree->Selected(), Node("A"));
  ClickNode(Node("A1"), {ssCtrl});  // Ctrl+click on a selected node takes it out
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "C", "A"}));
  ClickNode(Node("A2"));  // a plain click selects one
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A2"}));
  // Select with Ctrl adds, as the component tree reselects its components.
  Tree->Select(Node("C"), {ssCtrl});
  Tree->Select(Node("A1"), {ssCtrl});
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A2", "C", "A1"}));
}

TEST_F(TreeView, ShiftSelectsARangeFromTheAnchor) {
  Make();
  Fill();
  Tree->SetMultiSelect(true);
  Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect, msVisibleOnly});
  // A plain click makes A3 the anchor for later Shift ranges.
  ClickNode(Node("A3"));
  ClickNode(Node("A"), {ssShift});
  // The range runs upward from A3 and is listed from the anchor outward. A2a and A2b are skipped
  // because A2 is collapsed and msVisibleOnly is set.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A3", "A2", "A1", "A"})) << "from the anchor, shown nodes only";
  ClickNode(Node("B"), {ssShift});
  // Shift alone replaces the earlier range with a new one from the same anchor. In visible order
  // A3 is directly followed by B.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A3", "B"}));
  ClickNode(Node("A1"), {ssShift, ssCtrl});  // Ctrl+Shift adds the range
  // The range A3..A1 is appended after the kept nodes. A3 is already selected, so only A2 and A1
  // are added.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A3", "B", "A2", "A1"}));
  // Without msVisibleOnly the range runs through the hidden children too.
  Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect});
  // A plain click resets both the selection and the anchor to A1.
  ClickNode(Node("A1"));
  ClickNode(Node("A3"), {ssShift});
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A1", "A2", "A2a", "A2b", "A3"}));
  Key(VK_DOWN, {ssShift});
  EXPECT_EQ(Selection().back(), "B") << "Shift+Down extends the range";
  // Without MultiSelect, modifiers make plain selections.
  Tree->SetMultiSelect(false);
  // Switching MultiSelect off cuts the four-node selection down to one.
  EXPECT_EQ(Tree->SelectionCount(), 1);
  ClickNode(Node("C"), {ssCtrl});
  EXPECT_EQ(Selection(), (std::vector<std::string>{"C"}));
}

// ----------------------------------------------------------------- Change rules

struct TChangeCase {
  const char* Name;
  std::function<void(TreeView&)> Act;
  // Also the expected number of OnChange events, since the base Change raises it.
  int Changes;         // Change calls the action makes
  int SelectionAfter;  // SelectionCount afterwards
};

// Each parameter runs on its own fresh fixture, so cases cannot affect one another.
class ChangeRules : public TreeView, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(ChangeRules, ChangeFiresExactlyForSelectionChanges) {
  Make();
  Fill();
  Tree->SetMultiSelect(true);
  Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect});
  // Start: A1 and C selected, A1 first; the focus on the tree.
  Tree->SetFocus();
  Tree->Select(Node("A1"));
  Tree->Select(Node("C"), {ssCtrl});
  // Pending messages are processed before the counters are reset, so setup's own Change calls are
  // not counted.
  ProcessMessages();
  Tree->Changes = 0;
  int Events = 0;
  Tree->OnChange = [&](TObject* Sender, TTreeNode*) {
    EXPECT_EQ(Sender, Tree);
    ++Events;
  };
  GetParam().Act(*this);
  EXPECT_EQ(Tree->Changes, GetParam().Changes);
  EXPECT_EQ(Events, GetParam().Changes) << "the base Change fires OnChange";
  EXPECT_EQ(Tree->SelectionCount(), GetParam().SelectionAfter);
}

// Every case starts with A1 and C selected. SelectSameAgain adds C, which is already selected, so
// nothing changes. Items()->Clear empties the selection without calling Change, and
// RebuildAfterClear relies on that. The Name field becomes each test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Operations, ChangeRules,
    ::testing::Values(
        TChangeCase{"SelectOther", [](TreeView& T) { T.Tree->Select(T.Node("B")); }, 1, 1},
        TChangeCase{"SelectWithCtrlAdds", [](TreeView& T) { T.Tree->Select(T.Node("B"), {ssCtrl}); }, 1, 3},
        TChangeCase{"SelectSameAgain", [](TreeView& T) { T.Tree->Select(T.Node("C"), {ssCtrl}); }, 0, 2},
        TChangeCase{"SetSelected", [](TreeView& T) { T.Tree->SetSelected(T.Node("A")); }, 1, 1},
        TChangeCase{"NodeSelectedFalse", [](TreeView& T) { T.Node("A1")->SetSelected(false); }, 1, 1},
        TChangeCase{"ClearSelection", [](TreeView& T) { T.Tree->ClearSelection(); }, 1, 0},
        TChangeCase{"ClearSelectionTwice",
                    [](TreeView& T) {
                      // The second clear finds nothing selected and makes no Change, so the total
                      // stays at one.
                      T.Tree->ClearSelection();
                      T.Tree->ClearSelection();
                    },
                    1, 0},
        TChangeCase{"ClearKeepingPrimary", [](TreeView& T) { T.Tree->ClearSelection(true); }, 1, 1},
        TChangeCase{"ItemsClear", [](TreeView& T) { T.Tree->Items()->Clear(); }, 0, 0},
        TChangeCase{"RebuildAfterClear",
                    [](TreeView& T) {
                      // Clearing drops the selection silently, and the newly added nodes start
                      // unselected, so there are zero Changes and zero selected.
                      T.Tree->Items()->Clear();
                      T.Tree->Items()->AddChild(nullptr, "X");
                      T.Tree->Items()->AddChild(nullptr, "Y");
                    },
                    0, 0},
        TChangeCase{"DeleteSelectedNode", [](TreeView& T) { T.Node("C")->Delete(); }, 1, 1},
        TChangeCase{"DeleteParentOfSelected", [](TreeView& T) { T.Node("A")->Delete(); }, 1, 1},
        TChangeCase{"DeleteUnselectedNode", [](TreeView& T) { T.Node("B")->Delete(); }, 0, 2},
        TChangeCase{"AddNodes", [](TreeView& T) { T.Tree->Items()->AddChildObject(T.Node("B"), "B1", nullptr); }, 0, 2},
        TChangeCase{"ExpandCollapse",
                    [](TreeView& T) {
                      // Collapsing A hides the selected A1, but the selection keeps both nodes and
                      // no Change fires.
                      T.Node("A2")->Expand(true);
                      T.Node("A")->Collapse(false);
                    },
                    0, 2},
        TChangeCase{"Rename", [](TreeView& T) { T.Node("A1")->SetText("Renamed"); }, 0, 2},
        TChangeCase{"MultiSelectOff", [](TreeView& T) { T.Tree->SetMultiSelect(false); }, 1, 1},
        TChangeCase{"ClickOtherNode", [](TreeView& T) { T.ClickNode(T.Node("B")); }, 1, 1},
        TChangeCase{"ClickTheSelectedNodeAlone",
                    [](TreeView& T) {
                      // The first click replaces A1+C with C alone, which is one Change. Clicking
                      // the now sole selected node changes nothing.
                      T.ClickNode(T.Node("C"));
                      T.ClickNode(T.Node("C"));
                    },
                    1, 1},
        TChangeCase{"ArrowKey", [](TreeView& T) { T.Key(VK_UP); }, 1, 1},
        TChangeCase{"ClickOnExpandButton",
                    [](TreeView& T) {
                      // A2 is on level 1, so its button sits in the second indent column. Indent +
                      // Indent/2 is that column's middle, and the y is the middle of A2's whole
                      // row.
                      const TRect R = T.Node("A2")->DisplayRect(false);
                      const TPoint P = T.At(T.Tree, T.Tree->Indent() + T.Tree->Indent() / 2, (R.Top + R.Bottom) / 2);
                      T.Click(T.Form, P.X, P.Y);
                    },
                    0, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

/// The component tree's pattern: its own rebuild under an Updating flag must
/// never pass an empty selection on, and a user's choice must.
TEST_F(TreeView, RebuildUnderAnUpdatingFlagReportsNothingHalfway) {
  Make();
  Fill();
  Tree->SetMultiSelect(true);
  bool Updating = false;
  std::vector<std::vector<std::string>> Reported;
  // Changes are recorded only while the Updating flag is down, as a consumer ignoring its own
  // rebuild would do.
  Tree->OnChange = [&](TObject*, TTreeNode*) {
    if (!Updating) Reported.push_back(Selection());
  };
  const std::vector<std::string> Wanted{"A1", "C"};
  auto Regenerate = [&] {
    Tree->Items()->Clear();  // no Change here, so no empty selection reported
    TTreeNode* A = Tree->Items()->AddChild(nullptr, "A");
    Tree->Items()->AddChild(A, "A1");
    Tree->Items()->AddChild(nullptr, "C");
    A->SetExpanded(true);
    // The flag goes up only for the selection steps, because Clear and AddChild make no Change
    // calls anyway.
    Updating = true;
    Tree->ClearSelection();
    bool First = true;
    for (const std::string& W : Wanted) {
      // A plain Select first replaces the selection, then each later node is added with Ctrl, so
      // the order matches Wanted.
      Tree->Select(Node(W), First ? TShiftState{} : TShiftState{ssCtrl});
      First = false;
    }
    Updating = false;
  };
  Regenerate();
  // Nothing was reported: Clear made no Change, and the selection Changes happened under the flag.
  EXPECT_TRUE(Reported.empty());
  EXPECT_EQ(Selection(), Wanted);
  ClickNode(Node("A"));
  // A user's click is reported once, with the selection as it stands afterwards.
  EXPECT_EQ(Reported, (std::vector<std::vector<std::string>>{{"A"}}));
}

// -------------------------------------------------------------- label editing

TEST_F(TreeView, LabelEditCommitsWithEnterAndCancelsWithEscape) {
  Make();
  Fill();
  ClickNode(Node("B"));
  Key(VK_F1 + 1);  // F2
  ASSERT_TRUE(Tree->IsEditing());
  TCustomEdit* E = Tree->EditControl();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->Text(), "B");
  // The whole label starts out selected, so typed text replaces it.
  EXPECT_EQ(E->SelText(), "B");
  Type(U"Bravo");
  Key(VK_RETURN, {}, U'\r');
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Tree->Log.back(), "edit B->Bravo");
  // Looking the node up by its new text and comparing it with Selected shows that the same node
  // was renamed in place.
  EXPECT_EQ(Node("Bravo"), Tree->Selected()) << "the base step put the text into the node";
  EXPECT_TRUE(Tree->Focused());
  // Escape: the node keeps its text and Edit is not called.
  Tree->Log.clear();
  Key(VK_F1 + 1);
  Type(U"Nothing");
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Tree->Selected()->Text(), "Bravo");
  EXPECT_TRUE(Tree->Log.empty());
  // OnEdited may change the text; OnEditing may refuse to edit; ReadOnly refuses.
  Tree->OnEdited = [](TObject*, TTreeNode*, std::string& S) { S += "!"; };
  Key(VK_F1 + 1);
  Type(U"X");
  Key(VK_RETURN, {}, U'\r');
  EXPECT_EQ(Tree->Selected()->Text(), "X!");
  // Selected now reads "X!", so this handler refuses and F2 starts no edit.
  Tree->OnEditing = [](TObject*, TTreeNode* N, bool& Allow) { Allow = N->Text() != "X!"; };
  Key(VK_F1 + 1);
  EXPECT_FALSE(Tree->IsEditing());
  Tree->OnEditing = nullptr;
  Tree->SetReadOnly(true);
  // With ReadOnly set, EditText on the node starts no edit and returns false.
  EXPECT_FALSE(Tree->Selected()->EditText());
}

TEST_F(TreeView, SlowSecondClickEditsButADoubleClickDoesNot) {
  Make();
  Fill();
  // An edit below the tree that can take the focus away from it.
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(10, 215, 100, 21);
  ClickNode(Node("C"));
  // A second click on the selected node: editing starts after the double-click time.
  const TPoint P = LabelOf(Node("C"));
  // A bare Click with no wait afterwards, so editing cannot start until the double-click time has
  // passed.
  Click(Form, P.X, P.Y);
  EXPECT_FALSE(Tree->IsEditing());
  Later(GetDoubleClickTime() + 10);
  ASSERT_TRUE(Tree->IsEditing());
  Type(U"Charlie");
  // (20, 220) lies inside Other, whose bounds are x 10..110 and y 215..236.
  Click(Form, 20, 220);  // the focus going elsewhere ends the edit and keeps the text
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Tree->Log.back(), "edit C->Charlie");
  EXPECT_EQ(Node("Charlie")->Text(), "Charlie");
  // A double click on the selected node runs DblClick and edits nothing.
  ClickNode(Node("Charlie"));
  Tree->Log.clear();
  const TPoint Q = LabelOf(Node("Charlie"));
  // The wait afterwards shows that no delayed edit follows a double click.
  DoubleClick(Form, Q.X, Q.Y);
  Later(GetDoubleClickTime() + 10);
  EXPECT_EQ(Tree->DblClicks, 1);
  EXPECT_FALSE(Tree->IsEditing());
  // A first click on an unselected node only selects it.
  ClickNode(Node("B"));
  Later(GetDoubleClickTime() + 10);
  EXPECT_FALSE(Tree->IsEditing());
  // Tab commits and moves on to the next control.
  Key(VK_F1 + 1);
  Type(U"Beta");
  Key(VK_TAB, {}, U'\t');
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Tree->Selected()->Text(), "Beta");
}

TEST_F(TreeView, ErrorInEditReachesTheApplicationAndTheTreeGoesOn) {
  Make();
  Fill();
  std::vector<std::string> Errors;
  // Collects the message of each exception that reaches the application.
  Application()->OnException = [&](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
  // As the component tree renames: the text goes in, then the name is refused.
  Tree->AfterEdit = [](TTreeNode*, const std::string& Text) {
    // Thrown after the base Edit has stored the text, so the node shows "1bad" even though the
    // rename failed.
    if (Text == "1bad") throw EComponentError("\"1bad\" is not a valid component name");
  };
  ClickNode(Node("B"));
  Key(VK_F1 + 1);
  Type(U"1bad");
  Key(VK_RETURN, {}, U'\r');
  EXPECT_EQ(Errors, (std::vector<std::string>{"\"1bad\" is not a valid component name"}));
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Tree->Selected()->Text(), "1bad") << "the node keeps the typed text";
  // A is expanded and A2 is collapsed, so Up from B lands on A3.
  Key(VK_UP);
  EXPECT_EQ(Tree->Selected(), Node("A3"));
  // Collapsing the parent of the node being edited commits the edit first.
  ClickNode(Node("A2"));
  Key(VK_F1 + 1);
  Type(U"Two");
  // A2, now labelled by the edit in progress, is a child of A, so collapsing A ends the edit with
  // a commit.
  Node("A")->Collapse(false);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_NE(Node("Two"), nullptr);
  // Down from the renamed A2 (collapsed) lands on A3, which is then edited and deleted.
  Node("A")->Expand(false);
  Key(VK_DOWN);
  // Deleting the node being edited ends the edit without a commit.
  Key(VK_F1 + 1);
  ASSERT_TRUE(Tree->IsEditing());
  Tree->Log.clear();
  Node("A3")->Delete();
  EXPECT_FALSE(Tree->IsEditing());
  // The log holds one change entry and no edit entry: deleting the selected node makes one Change
  // and commits nothing.
  EXPECT_TRUE(Tree->Log.size() == 1 && Tree->Log[0].rfind("change", 0) == 0);
  Application()->OnException = nullptr;
}

// ------------------------------------------------------------ images and data

std::unique_ptr<TBitmap> Solid(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

TEST_F(TreeView, NodesShowTheirImagesAndTheSelectedImageWhenSelected) {
  Make();
  auto* Images = new TImageList(Form);
  Images->Add(Solid(16, 16, clRed).get(), nullptr);
  Images->Add(Solid(24, 24, clBlue).get(), nullptr);  // one image, scaled to 16 x 16
  ASSERT_EQ(Images->Count(), 2);
  Tree->SetImages(Images);
  TTreeNode* N = Tree->Items()->AddChild(nullptr, "Node");
  N->SetImageIndex(0);
  N->SetSelectedIndex(1);
  TTreeNode* M = Tree->Items()->AddChild(nullptr, "Other");
  ProcessMessages();
  // Once the images are set, the rows are at least 18 pixels high.
  EXPECT_GE(Tree->ItemHeight(), 18);
  const TRect R = N->DisplayRect(false);
  // Past the first indent column, then 8 pixels into the 16-pixel image, at the row's vertical
  // middle.
  const TPoint Img = At(Tree, Tree->Indent() + 8, (R.Top + R.Bottom) / 2);
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), Img.X, Img.Y), clRed);
  Tree->SetSelected(N);
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), Img.X, Img.Y), clBlue) << "SelectedIndex while selected";
  const TRect MR = M->DisplayRect(false);
  const TPoint None = At(Tree, Tree->Indent() + 8, (MR.Top + MR.Bottom) / 2);
  // M was given no ImageIndex, and its image spot shows the plain window color.
  EXPECT_EQ(PixelOf(Image.get(), None.X, None.Y), ColorToRGB(clWindow)) << "ImageIndex -1: no image";
  // The list going away leaves the tree without images.
  const int TextWithImages = N->DisplayRect(true).Left;
  delete Images;
  EXPECT_EQ(Tree->Images(), nullptr);
  Image.reset(Form->GetFormImage());
  EXPECT_NE(PixelOf(Image.get(), Img.X, Img.Y), clBlue);
  // The label moves left by 18 pixels, the space the image column took.
  EXPECT_EQ(N->DisplayRect(true).Left, TextWithImages - 18) << "the text takes the images' place";
}

TEST_F(TreeView, DestroyedDataComponentLeavesTheNodeWithoutData) {
  Make();
  Tree->SetMultiSelect(true);
  auto* C1 = new TComponent(Form);
  auto* C2 = new TComponent(Form);
  TTreeNode* N1 = Tree->Items()->AddChildObject(nullptr, "one", C1);
  // Two nodes point to the same component, so freeing it must clear both.
  TTreeNode* N1b = Tree->Items()->AddChildObject(N1, "one again", C1);
  TTreeNode* N2 = Tree->Items()->AddChildObject(nullptr, "two", C2);
  Tree->Select(N1);
  Tree->Select(N2, {ssCtrl});
  Tree->Changes = 0;
  // Freeing C1 clears the data of both nodes, keeps all three nodes and makes no Change.
  delete C1;
  EXPECT_EQ(N1->Data(), nullptr);
  EXPECT_EQ(N1b->Data(), nullptr);
  EXPECT_EQ(N2->Data(), C2);
  EXPECT_EQ(Tree->Items()->Count(), 3) << "the node stays until the tree is rebuilt";
  EXPECT_EQ(Tree->Changes, 0);
  // Collecting the selection's data touches nothing freed.
  TComponentList Collected;
  for (int I = 0; I < Tree->SelectionCount(); ++I)
    if (auto* C = dynamic_cast<TComponent*>(Tree->Selections(I)->Data())) Collected.Add(C);
  EXPECT_EQ(Collected.Count(), 1);
  // A node deleted before its component: the component goes later without trouble.
  N2->Delete();
  delete C2;
  auto* C3 = new TComponent(nullptr);
  TTreeNode* N3 = Tree->Items()->AddChildObject(nullptr, "three", C3);
  // The data is cleared by hand before the component is freed.
  N3->SetData(nullptr);
  delete C3;
  EXPECT_EQ(N3->Data(), nullptr);
  // A component outliving the tree.
  auto* C4 = new TComponent(nullptr);
  Tree->Items()->AddChildObject(nullptr, "four", C4);
  // The tree is freed while C4 still exists. Tree is set to null so nothing afterwards reaches the
  // freed tree.
  delete Tree;
  Tree = nullptr;
  delete C4;
}

// ---------------------------------------------------------- the right button

/// The component tree's way: the right button does not move the selection.
class TKeepSelectionTree : public TTreeView {
 public:
  explicit TKeepSelectionTree(TComponent* AOwner) : TTreeView(AOwner) {}

 protected:
  // Calls the TCustomControl handler directly, bypassing TTreeView's, which in the first half of
  // the test selects the node under the right click.
  void WMRButtonDown(TMessage& Message) override { TCustomControl::WMRButtonDown(Message); }
};

TEST_F(TreeView, RightClickSelectsUnlessADescendantBypassesIt) {
  Make();
  Fill();
  auto* Menu = new TPopupMenu(Form);
  int Popups = 0;
  Menu->OnPopup = [&](TObject*) { ++Popups; };
  Tree->SetPopupMenu(Menu);
  ClickNode(Node("A1"));
  const TPoint B = LabelOf(Node("B"));
  // The right button on B moves the selection there and also shows the popup menu.
  Click(Form, B.X, B.Y, TInputButton::Right);
  EXPECT_EQ(Tree->Selected(), Node("B"));
  EXPECT_EQ(Popups, 1);
  Menu->CloseMenu();
  auto* Keep = new TKeepSelectionTree(Form);
  Keep->SetParent(Form);
  Keep->SetBounds(10, 10, 200, 200);
  Keep->SetPopupMenu(Menu);
  TTreeNode* X = Keep->Items()->AddChild(nullptr, "X");
  TTreeNode* Y = Keep->Items()->AddChild(nullptr, "Y");
  Keep->Select(X);
  ProcessMessages();
  // The point is computed from Keep, not Tree, because Keep has its own node rectangles.
  const TPoint P = Center(Keep, Y->DisplayRect(true));
  Click(Form, P.X, P.Y, TInputButton::Right);
  EXPECT_EQ(Keep->Selected(), X);
  EXPECT_EQ(Keep->SelectionCount(), 1);
  EXPECT_EQ(Popups, 2) << "the popup menu still shows";
  Menu->CloseMenu();
}

// -------------------------------------------------------------- keys and mouse

TEST_F(TreeView, KeysMoveExpandAndCollapse) {
  Make();
  Fill();
  ClickNode(Node("A"));
  // Two steps down from A reach A1 and then A2.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Node("A2"));
  // Right on a collapsed node expands it. Right on an expanded node moves to its first child.
  Key(VK_RIGHT);
  EXPECT_TRUE(Node("A2")->Expanded());
  Key(VK_RIGHT);
  EXPECT_EQ(Tree->Selected(), Node("A2a"));
  // Left on a child moves to its parent. Left on an expanded node collapses it.
  Key(VK_LEFT);
  EXPECT_EQ(Tree->Selected(), Node("A2"));
  Key(VK_LEFT);
  EXPECT_FALSE(Node("A2")->Expanded());
  // End goes to the last visible node and Home to the first.
  Key(VK_END);
  EXPECT_EQ(Tree->Selected(), Node("C"));
  Key(VK_HOME);
  EXPECT_EQ(Tree->Selected(), Node("A"));
  // Collapsing A leaves only the three roots visible, so Down from A reaches B.
  Key(VK_LEFT);
  EXPECT_FALSE(Node("A")->Expanded());
  EXPECT_EQ(Tree->VisibleNodeCount(), 3);
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Node("B"));
  // The expand button toggles; OnExpanding may refuse.
  Tree->OnExpanding = [](TObject*, TTreeNode* N, bool& Allow) { Allow = N->Text() != "A"; };
  const TRect R = Node("A")->DisplayRect(false);
  // A is on level 0, so its button is the middle of the first indent column.
  const TPoint Btn = At(Tree, Tree->Indent() / 2, (R.Top + R.Bottom) / 2);
  Click(Form, Btn.X, Btn.Y);
  EXPECT_FALSE(Node("A")->Expanded());
  Tree->OnExpanding = nullptr;
  std::vector<std::string> Expanded;
  Tree->OnExpanded = [&](TObject*, TTreeNode* N) { Expanded.push_back(N->Text()); };
  Later();
  Click(Form, Btn.X, Btn.Y);
  EXPECT_TRUE(Node("A")->Expanded());
  // OnExpanded fired once, for A, on the second click.
  EXPECT_EQ(Expanded, (std::vector<std::string>{"A"}));
}

TEST_F(TreeView, ScrollBarsFollowTheNodesAndKeepTheSelectionVisible) {
  Make(150, 120);
  TTreeNodes* Items = Tree->Items();
  // The 51 nodes are added inside BeginUpdate/EndUpdate.
  Items->BeginUpdate();
  TTreeNode* Root = Items->AddChild(nullptr, "Root");
  for (int I = 0; I < 50; ++I) Items->AddChild(Root, "Child " + std::to_string(I));
  Root->SetExpanded(true);
  Items->EndUpdate();
  ProcessMessages();
  TScrollBar* V = Tree->VertScrollBar();
  TScrollBar* H = Tree->HorzScrollBar();
  EXPECT_TRUE(V->Visible());
  EXPECT_FALSE(H->Visible());
  // Root plus 50 children makes 51 visible rows, and Max is 50.
  EXPECT_EQ(V->Max(), 50);
  ClickNode(Root);
  Key(VK_END);
  EXPECT_EQ(Tree->Selected()->Text(), "Child 49");
  // Going to the last node scrolls as far as the bar allows.
  EXPECT_EQ(V->Position(), V->MaxPosition());
  const TRect Last = Tree->Selected()->DisplayRect(false);
  EXPECT_LE(Last.Bottom, Tree->RowArea().Bottom) << "the selected node is shown";
  const TPoint Mid = At(Tree, 40, 40);
  // A wheel of 2 scrolls up by six rows, three per step, as checked next.
  Wheel(Form, Mid.X, Mid.Y, 2);
  EXPECT_EQ(V->Position(), V->MaxPosition() - 6);
  // The top item is the visible node whose row number equals the scroll position.
  EXPECT_EQ(Tree->TopItem(), Tree->VisibleNode(V->Position()));
  // A node wider than the tree brings the horizontal bar.
  Items->AddChild(Root, "A child with a long name that does not fit the tree");
  ProcessMessages();
  EXPECT_TRUE(H->Visible());
  // A click on the horizontal bar's line-down arrow.
  const TPoint Right = Center(H, H->LineDownRect());
  Click(Form, Right.X, Right.Y);
  // One arrow click scrolls sideways by one indent.
  EXPECT_EQ(Tree->ScrollX(), Tree->Indent());
  // Collapsing leaves nothing to scroll.
  Root->SetExpanded(false);
  ProcessMessages();
  EXPECT_FALSE(V->Visible());
  EXPECT_FALSE(H->Visible());
  EXPECT_EQ(Tree->ScrollX(), 0);
}

// -------------------------------------------------------------------- painting

TEST_F(TreeView, SelectionIsHighlightedWhileFocusedAndGreyOtherwise) {
  Make();
  Fill();
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(10, 215, 100, 21);
  // The selection stays marked while another control has the focus.
  Tree->SetHideSelection(false);
  ClickNode(Node("A2"));
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // A picture of the focused tree is saved, in addition to the pixel checks.
  SavePng(Image.get(), "treeview_focused.png");
  const TRect T = Node("A2")->DisplayRect(true);
  // One pixel in from the label's corner, on the highlight background but away from the text.
  const TPoint P = At(Tree, T.Left + 1, T.Top + 1);
  // While focused, the selected label is drawn in clHighlight.
  EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), ColorToRGB(clHighlight));
  Other->SetFocus();
  Image.reset(Form->GetFormImage());
  // Unfocused, the label is grey (clBtnFace) because HideSelection is off.
  EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), ColorToRGB(clBtnFace));
  Tree->SetHideSelection(true);
  Image.reset(Form->GetFormImage());
  // With HideSelection on and the focus elsewhere, the label shows no highlight.
  EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), ColorToRGB(clWindow));
  // The expand button of A2 (collapsed) shows a plus.
  const TRect R = Node("A2")->DisplayRect(false);
  // Two pixels above the row's middle, in A2's button column. Only a plus has a vertical stroke
  // there, so this pixel separates a plus from a minus.
  const TPoint Plus = At(Tree, Tree->Indent() + Tree->Indent() / 2, (R.Top + R.Bottom) / 2 - 2);
  EXPECT_EQ(PixelOf(Image.get(), Plus.X, Plus.Y), ColorToRGB(clBtnText));
}

TEST_F(TreeView, PublishesItsPropertiesForTheInspector) {
  Make();
  // The names of properties and events that must have property info.
  for (const char* Name : {"Images", "MultiSelect", "MultiSelectStyle", "HideSelection", "ReadOnly", "ShowButtons",
                           "PopupMenu", "OnChange", "OnEdited", "OnDblClick"})
    EXPECT_NE(GetPropInfo(Tree, Name), nullptr) << Name;
  // MultiSelectStyle is published as a set type.
  EXPECT_EQ(GetPropInfo(Tree, "MultiSelectStyle")->PropType->Kind, tkSet);
  // The class is registered under its name, so FindClass returns it.
  EXPECT_EQ(FindClass("TTreeView"), TTreeView::StaticClass());
}

}  // namespace
