// The component tree view through real input on a designed stage: the nodes
// and their order, filters, unknown classes, images, selecting through the
// tree and into it, renaming in place (also a refused name), the component
// editor on a double click, reordering, the right button, and components or
// a root that go away.
#include "velstudio/palette/comp_tree_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/palette_support.h"
#include "support/widget_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/designer/manager.h"
#include "velstudio/palette/VelCompTreeView.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace vel;

namespace {

// F2 is the key after F1 in the Windows virtual-key numbering.
constexpr UINT VK_F2 = VK_F1 + 1;

// A non-visual component of the tests' own.
class TDataThing : public TComponent {
  // Has no published properties of its own, so the tree can only show it as a non-visual
  // component.
  VEL_CLASS(TDataThing, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TDataThing, "TreeTests");

// A panel whose component editor counts its runs (and can fail or destroy things).
int EditorRuns = 0;
// EditorRuns counts calls to TBoxEditor::Edit. EditorAction, when set, runs inside Edit with the
// edited component and may throw or delete it. Both are reset in SetUp, so one test's action
// cannot reach another's.
std::function<void(TComponent*)> EditorAction;
class TEditedBox : public TPanel {
  VEL_CLASS(TEditedBox, TPanel)
  using TPanel::TPanel;
};
VEL_IMPLEMENT_CLASS(TEditedBox, "TreeTests");
// Registered for TEditedBox in the TreeEditing fixture, so double-clicking a box node reaches this
// Edit.
class TBoxEditor : public TComponentEditor {
  VEL_CLASS(TBoxEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  void Edit() override {
    // Counted before the action runs, so a throwing action still counts as a run.
    ++EditorRuns;
    if (EditorAction) EditorAction(Component());
  }
};
VEL_IMPLEMENT_CLASS(TBoxEditor, "TreeTests");

/// The stage (a panel on the form, owned by the form) owns, in creation order:
///   Panel1 on the stage with Button1 on it, Label1 on the stage, Data1 (non-visual).
/// The tree lies left of the stage.
class CompTree : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    // Both globals are reset here because they outlive every test.
    EditorRuns = 0;
    EditorAction = nullptr;
    Form = NewForm(760, 520);
    Form->SetName("Form1");
    Tree = new TVelCompTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 0, 220, 500);
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(240, 10, 500, 480);
    // Every component below is owned by Stage, whatever its parent (see Make). Only components
    // owned by the root are listed in the tree.
    Panel1 = Make<TPanel>("Panel1", Stage, 10, 60, 200, 150);
    Button1 = Make<TButton>("Button1", Panel1, 10, 10, 80, 24);
    Label1 = Make<TLabel>("Label1", Stage, 250, 20, 60, 16);
    Data1 = new TDataThing(Stage);
    Data1->SetName("Data1");
    // Lets pending creation and layout messages finish before any test measures or clicks.
    ProcessMessages();
  }
  void TearDown() override {
    // Cleared because the handlers capture locals of a test that has finished.
    Application()->OnException = nullptr;
    EditorAction = nullptr;
    WidgetFixture::TearDown();
  }

  template <class T>
  T* Make(const std::string& Name, TWinControl* Parent, int X, int Y, int W, int H) {
    // The owner is always Stage, while the parent may be Panel1. Button1 therefore sits under
    // Panel1 in the tree but is owned by the stage.
    auto* C = new T(Stage);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    return C;
  }
  /// The nodes in tree order, indented two spaces a level.
  std::vector<std::string> Outline() const {
    std::vector<std::string> R;
    for (int I = 0; I < Tree->Items()->Count(); ++I) {
      TTreeNode* N = Tree->Items()->Item(I);
      // Two spaces per level. Button1 at level 2 becomes "    Button1".
      R.push_back(std::string(std::size_t(2 * N->Level()), ' ') + N->Text());
    }
    return R;
  }
  TTreeNode* NodeOf(const TComponent* C) const { return Tree->FindComponentNode(C); }
  // A gtest ASSERT here only returns from this helper, not from the test.
  void ClickNode(const TComponent* C, TShiftState Shift = {}) {
    TTreeNode* N = NodeOf(C);
    ASSERT_NE(N, nullptr);
    // Scrolls the node into view first, so the click lands on its text.
    N->MakeVisible();
    // Uses the centre of the node's text rectangle, converted to coordinates of the tree.
    const TPoint P = Center(Tree, N->DisplayRect(true));
    ClickWith(Form, P.X, P.Y, Shift);
    // Runs posted work, so the selection change reaches the center before the test checks it.
    Later();
  }
  std::vector<TComponent*> TreeSelection() const {
    std::vector<TComponent*> R;
    // Each node's Data holds its component, read in selection order.
    for (int I = 0; I < Tree->SelectionCount(); ++I) R.push_back(static_cast<TComponent*>(Tree->Selections(I)->Data()));
    return R;
  }
  static std::vector<TComponent*> Items(const TComponentList* L) {
    std::vector<TComponent*> R;
    for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I));
    return R;
  }
  static std::vector<TComponent*> Owned(const TComponent* Owner) {
    std::vector<TComponent*> R;
    for (int I = 0; I < Owner->ComponentCount(); ++I) R.push_back(Owner->Components(I));
    return R;
  }
  /// A design manager designing the stage and a center joining it with the tree.
  void Join() {
    // The manager is owned by the stage, so it appears in Owned(Stage). It must still get no node
    // of its own.
    Manager = new TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    Console = new TVelDesignCenter(Form);
    Console->SetDesignManager(Manager);
    // The center links the manager and the tree, carrying selections and dirty flags between them.
    Console->SetCompTreeView(Tree);
    ProcessMessages();
  }
  // Only controls are collected from the manager's selection; non-visual components such as Data1
  // are dropped.
  std::vector<TControl*> Sized() const {
    std::vector<TControl*> R;
    for (int I = 0; I < Manager->SelectedComps()->Count(); ++I)
      if (auto* C = dynamic_cast<TControl*>(Manager->SelectedComps()->Items(I))) R.push_back(C);
    return R;
  }

  TForm* Form = nullptr;
  TVelCompTreeView* Tree = nullptr;
  TPanel* Stage = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TDataThing* Data1 = nullptr;
  TVelDesignManager* Manager = nullptr;
  TVelDesignCenter* Console = nullptr;
};

// ------------------------------------------------------------------- the nodes

TEST_F(CompTree, AFreshTreeIsEmptyAndMultiSelecting) {
  EXPECT_EQ(Tree->Items()->Count(), 0);
  EXPECT_EQ(Tree->RootControl(), nullptr);
  EXPECT_EQ(Tree->ClassList(), nullptr);
  // Both non-visual components and controls are shown by default.
  EXPECT_EQ(Tree->CompFilterStyles(), (TCompFilterStyles{cfComponent, cfControl}));
  EXPECT_TRUE(Tree->ShowKnownCompsOnly());
  EXPECT_TRUE(Tree->MultiSelect());
  EXPECT_EQ(Tree->MultiSelectStyle(), (TMultiSelectStyles{msControlSelect, msShiftSelect, msVisibleOnly}));
  EXPECT_FALSE(Tree->HideSelection());
  ASSERT_NE(Tree->Images(), nullptr);
  EXPECT_EQ(Tree->Images()->Width(), 16);
  EXPECT_EQ(Tree->Images()->Height(), 16);
  // The four reserved glyphs appear only after the first image import.
  EXPECT_EQ(Tree->Images()->Count(), 0) << "the reserved glyphs come with the first import";
  EXPECT_EQ(Tree->SelectedComps()->Count(), 0);
  EXPECT_FALSE(Tree->Dirty());
  // The tree class is registered, so a streamed form can create it by name.
  EXPECT_EQ(GetClass("TVelCompTreeView"), TVelCompTreeView::StaticClass());
}

TEST_F(CompTree, TheStageIsTheRootWithNonVisualsFirstThenControlsByParent) {
  Tree->SetRootControl(Stage);
  // Under the root, non-visual components come first, then the controls nested under their
  // parents, each group in ownership order.
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1", "  Label1"}));
  TTreeNode* Root = NodeOf(Stage);
  ASSERT_EQ(Root, Tree->Items()->Item(0));
  // Image 3 is the reserved form glyph. Without a class list every node uses it.
  EXPECT_EQ(Root->ImageIndex(), 3);
  EXPECT_EQ(Root->SelectedIndex(), 3);
  EXPECT_TRUE(Root->Expanded());
  EXPECT_EQ(NodeOf(Button1)->Parent(), NodeOf(Panel1));
  // Without a class list every class is known and shows the form glyph.
  for (TComponent* C : {static_cast<TComponent*>(Data1), static_cast<TComponent*>(Panel1)})
    EXPECT_EQ(NodeOf(C)->ImageIndex(), 3);

  // A control created later comes after the others, also on a parent created earlier.
  auto* Late = Make<TEdit>("Late", Panel1, 10, 50, 80, 24);
  // Late is not shown yet, because the tree is built once and does not follow later creations.
  EXPECT_EQ(Outline().size(), 5u) << "a snapshot: nothing changes until a rebuild";
  Tree->GenerateTree();
  // Late is listed under Panel1 after Button1, even though it was created after Label1.
  EXPECT_EQ(Outline(),
            (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1", "    Late", "  Label1"}));
  EXPECT_EQ(NodeOf(Late)->Data(), Late);
  // Clearing the root empties the tree.
  Tree->SetRootControl(nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
}

TEST_F(CompTree, ControlsOwnedElsewhereAndDesignComponentsGetNoNode) {
  // Placed on the stage but owned by the form, so the tree leaves it out.
  auto* Stranger = new TButton(Form);  // on the stage but owned by the form
  Stranger->SetParent(Stage);
  Join();
  // A design popup menu owned by the stage. Like the manager, it must get no node.
  auto* Menu = new TVelDesignCompPopupMenu(Stage);
  Tree->GenerateTree();
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1", "  Label1"}));
  EXPECT_EQ(NodeOf(Manager), nullptr);
  EXPECT_EQ(NodeOf(Menu), nullptr);
  EXPECT_FALSE(Tree->CheckIfOutputThisComp(Manager));
  EXPECT_FALSE(Tree->CheckIfOutputThisComp(Tree));
  EXPECT_FALSE(Tree->CheckIfOutputThisComp(nullptr));
  // The filter excludes design components, the tree itself and null, but passes Stranger. Stranger
  // is left out only by the walk over the root's own components.
  EXPECT_TRUE(Tree->CheckIfOutputThisComp(Stranger)) << "the filter itself does not ask the owner";
}

TEST_F(CompTree, FiltersChooseNonVisualsControlsOrNeither) {
  Tree->SetRootControl(Stage);
  const struct {
    TCompFilterStyles Styles;
    std::vector<std::string> Expected;
  } Cases[] = {
      {{cfControl}, {"Stage", "  Panel1", "    Button1", "  Label1"}},
      {{cfComponent}, {"Stage", "  Data1"}},
      {{}, {"Stage"}},
      {{cfComponent, cfControl}, {"Stage", "  Data1", "  Panel1", "    Button1", "  Label1"}},
  };
  for (const auto& C : Cases) {
    // Setting the styles rebuilds the tree immediately. The root node is shown even with no style.
    Tree->SetCompFilterStyles(C.Styles);
    EXPECT_EQ(Outline(), C.Expected);
  }
}

TEST_F(CompTree, UnknownClassesAreLeftOutWithEverythingInsideThem) {
  TVelDesignClassList Classes;
  // Auto-registration is turned off, so only the two classes added below are known.
  Classes.SetAutoRegister(false);
  Classes.AddClass(TButton::StaticClass());
  Classes.AddClass(TLabel::StaticClass());
  Tree->SetClassList(&Classes);
  Tree->SetRootControl(Stage);
  // Panel1's class is unknown, so Button1 inside it is dropped as well, even though TButton is
  // known.
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Label1"})) << "no TPanel, no TDataThing";
  // Button1's own class is known; it disappears only because its parent does.
  EXPECT_TRUE(Tree->CompsIsKnown(Button1));
  EXPECT_FALSE(Tree->CompsIsKnown(Panel1));
  Tree->SetShowKnownCompsOnly(false);
  // The flag change alone leaves the shown tree unchanged until the next rebuild.
  EXPECT_EQ(Outline().size(), 2u) << "read at the next rebuild";
  Tree->GenerateTree();
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1", "  Label1"}));
  Tree->SetClassList(nullptr);
}

TEST_F(CompTree, AComponentWithoutANameShowsNoName) {
  // Make sets the empty name explicitly, so the button has no name here.
  auto* Blank = Make<TButton>("", Stage, 300, 300, 80, 24);
  Tree->SetRootControl(Stage);
  TTreeNode* N = NodeOf(Blank);
  ASSERT_NE(N, nullptr);
  // A component with an empty Name is labelled "[NoName]".
  EXPECT_EQ(N->Text(), "[NoName]");
  // A null parent adds a top-level node. The new node is returned for inspection.
  EXPECT_EQ(Tree->AddTreeNodeChild(nullptr, Blank)->Text(), "[NoName]");
  EXPECT_EQ(Tree->AddTreeNodeChild(N, Label1)->Text(), "Label1");
}

// ------------------------------------------------------------------ the images

TEST_F(CompTree, TheClassListsImagesFollowTheFourReservedGlyphs) {
  TVelClassesImageList Glyphs(nullptr);
  // Six solid 24-by-24 bitmaps, i0 to i5, each a distinct colour, so a copied image can be
  // identified by a pixel.
  const TColor Colors[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
  for (TColor C : Colors) {
    TBitmap B(24, 24);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(Rect(0, 0, 24, 24));
    Glyphs.Add(&B, nullptr);
  }
  TVelDesignClassList Classes;
  Classes.SetAutoRegister(false);
  Classes.SetImages(&Glyphs);
  // A class's image index maps to index+4 in the tree's own list, after the reserved four. Button:
  // 2 becomes 6. Panel: -1 becomes 3, the form glyph. Label: -4 becomes 0, which is not above 0,
  // so -1 and no image. TDataThing: 0 becomes 4.
  Classes.AddClass(TButton::StaticClass(), "", 2);
  Classes.AddClass(TPanel::StaticClass(), "", -1);
  Classes.AddClass(TLabel::StaticClass(), "", -4);
  Classes.AddClass(TDataThing::StaticClass(), "", 0);
  Tree->SetClassList(&Classes);
  TCustomImageList* Own = Tree->Images();
  // Ten images: the reserved four plus copies of i0 to i5, imported when the class list was set.
  ASSERT_EQ(Own->Count(), 10) << "the reserved four and i0 to i5";
  Tree->SetRootControl(Stage);
  EXPECT_EQ(NodeOf(Button1)->ImageIndex(), 6);
  EXPECT_EQ(NodeOf(Button1)->SelectedIndex(), 6);
  EXPECT_EQ(NodeOf(Panel1)->ImageIndex(), 3) << "no image: the form glyph";
  EXPECT_EQ(NodeOf(Label1)->ImageIndex(), -1) << "index plus 4 not above 0: no image";
  EXPECT_EQ(NodeOf(Data1)->ImageIndex(), 4);
  // GetClassIndex returns the class list's own index, not the shifted one, or -1 for a class not
  // in the list.
  EXPECT_EQ(Tree->GetClassIndex(TButton::StaticClass()), 2);
  EXPECT_EQ(Tree->GetClassIndex(TEdit::StaticClass()), -1);

  // Image 6 is i2 scaled to 16 by 16; images 0 to 3 are the library's glyphs.
  TBitmap Six;
  Own->GetBitmap(6, &Six);
  EXPECT_EQ(Six.Width(), 16);
  // The centre pixel is blue, the colour of i2, so image 6 is i2 scaled down to 16 by 16.
  EXPECT_EQ(ColorToRGB(PixelOf(&Six, 8, 8)), ColorToRGB(clBlue));
  const char* Reserved[] = {"GlyphDefEmpty", "GlyphDefComp", "GlyphDefControl", "GlyphDefForm"};
  for (int I = 0; I < 4; ++I) {
    TBitmap Want, Got;
    // The reserved glyphs come from the module's resources under these names.
    Want.LoadFromResourceName(HInstance(), Reserved[I]);
    Own->GetBitmap(I, &Got);
    int Differ = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) Differ += Want.Canvas()->Pixels(X, Y) != Got.Canvas()->Pixels(X, Y);
    // Every pixel of the 16-by-16 area must match the resource bitmap.
    EXPECT_EQ(Differ, 0) << Reserved[I];
  }

  // RefreshImageList and ImportImagesFrom start over; a list of fewer than
  // four images is not imported when the class list is set.
  Tree->ImportImagesFrom(&Glyphs, 4);
  // Each import starts over from the reserved four. This call leaves six images, and the call with
  // no list leaves four.
  EXPECT_EQ(Own->Count(), 6);
  Tree->ImportImagesFrom(nullptr, 0);
  EXPECT_EQ(Own->Count(), 4);
  // Rebuilds from the class list's images: back to ten.
  Tree->RefreshImageList();
  EXPECT_EQ(Own->Count(), 10);
  TVelClassesImageList Few(nullptr);
  TBitmap One(24, 24);
  Few.Add(&One, nullptr);
  TVelDesignClassList Small;
  Small.SetImages(&Few);
  // Setting a class list whose image list holds fewer than four images imports nothing and leaves
  // the ten.
  Tree->SetClassList(&Small);
  EXPECT_EQ(Own->Count(), 10) << "fewer than four images: nothing imported";
  // An explicit refresh does import the single image, giving the four reserved plus one, which is
  // five.
  Tree->RefreshImageList();
  EXPECT_EQ(Own->Count(), 5);
  Tree->SetClassList(nullptr);
}

// -------------------------------------------------------------------- selection

TEST_F(CompTree, CtrlClicksSelectTwoComponentsEverywhere) {
  Join();
  ClickNode(Label1);
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Label1}));
  EXPECT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Label1}));
  // With Ctrl held, the click adds Button1 to the selection.
  ClickNode(Button1, {ssCtrl});
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Label1, Button1}));
  EXPECT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Label1, Button1}));
  // The manager puts sizers on both selected controls, in the order they were selected.
  EXPECT_EQ(Sized(), (std::vector<TControl*>{Label1, Button1})) << "both controls have sizers";
  // A click on the stage shows in the tree, without a report back.
  const TPoint OnPanel = At(Panel1, 150, 120);
  // A click on the panel on the stage goes through the manager, and the tree follows it.
  Click(Form, OnPanel.X, OnPanel.Y);
  Later();
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Panel1}));
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Panel1}));
}

TEST_F(CompTree, HandedInSelectionsAreShownWithoutAReport) {
  Join();
  ClickNode(Data1);
  ASSERT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Data1}));
  TComponentList List(false);
  for (TComponent* C : {static_cast<TComponent*>(Label1), static_cast<TComponent*>(Stage),
                        static_cast<TComponent*>(Button1), static_cast<TComponent*>(Manager)})
    List.Add(C);
  // Handing in a selection does not report back to the center.
  Tree->SetSelectedComps(&List);
  // Components without a node, such as the manager, are skipped in the tree. They are still kept
  // in SelectedComps.
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Label1, Stage, Button1})) << "the manager has no node";
  // The focused node is the last handed-in component that has a node.
  EXPECT_EQ(Tree->Selected(), NodeOf(Button1));
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Label1, Stage, Button1, Manager}));
  EXPECT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Data1})) << "nothing was reported";
  // Shift+click ranges from the last node selected, over the nodes shown.
  NodeOf(Button1)->MakeVisible();
  // Shift extends from the last selected node, Button1, to Label1 over the visible nodes. This
  // click is reported to the center, which the rebuild below shows.
  ClickNode(Label1, {ssShift});
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Button1, Label1}));
  // A rebuild reports nothing and keeps no selection of its own.
  Tree->GenerateTree();
  // A rebuild drops the node selection without reporting, so the center keeps Button1 and Label1.
  EXPECT_EQ(Tree->SelectionCount(), 0);
  EXPECT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Button1, Label1}));
  // Reselects the nodes of the remembered components.
  Tree->ReSelectComps();
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Button1, Label1}));
  Tree->SetSelectedComps(nullptr);
  EXPECT_EQ(Tree->SelectionCount(), 0);
  // Without multi-selection only the last node stays.
  Tree->SetMultiSelect(false);
  // With multi-selection off, only the last handed-in component that has a node stays selected.
  Tree->SetSelectedComps(&List);
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Button1}));
}

TEST_F(CompTree, ARightClickKeepsTheSelectionForThePopupMenu) {
  Join();
  auto* Menu = new TPopupMenu(Form);
  int Popups = 0;
  Menu->OnPopup = [&](TObject*) { ++Popups; };
  // The center passes its design popup menu on to the tree.
  Console->SetDesignPopupMenu(Menu);
  EXPECT_EQ(Tree->PopupMenu(), Menu);
  ClickNode(Label1);
  NodeOf(Button1)->MakeVisible();
  const TPoint P = Center(Tree, NodeOf(Button1)->DisplayRect(true));
  // A right click on another node shows the menu but leaves the selection as it was, so the menu
  // acts on Label1.
  Click(Form, P.X, P.Y, TInputButton::Right);
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Label1}));
  EXPECT_EQ(Items(Console->SelCompList()), (std::vector<TComponent*>{Label1}));
  EXPECT_EQ(Popups, 1);
}

// ------------------------------------------------------------------- renaming

TEST_F(CompTree, F2TypingAndEnterRenameTheComponent) {
  Join();
  Console->SetDirty(false);
  ClickNode(Label1);
  // F2 starts in-place editing of the focused node's text.
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  // The typed text replaces the selected node text.
  Type(U"Title7");
  // Enter commits: the component is renamed, and both the tree and the center are marked dirty.
  Key(VK_RETURN, {}, U'\r');
  EXPECT_EQ(Label1->Name(), "Title7");
  EXPECT_EQ(NodeOf(Label1)->Text(), "Title7");
  EXPECT_TRUE(Tree->Dirty());
  EXPECT_TRUE(Console->Dirty());
  // Enter on an unchanged text renames nothing, also on a "[NoName]" node.
  auto* Blank = Make<TButton>("", Stage, 300, 300, 80, 24);
  // Lets the manager handle the new button. It names it, which the next line undoes.
  ProcessMessages();
  Blank->SetName("");  // the manager names a newcomer of the stage
  Tree->GenerateTree();
  std::vector<std::string> Errors;
  // Any rename error would be recorded here; none is expected.
  Application()->OnException = [&](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
  Tree->SetDirty(false);
  ClickNode(Blank);
  Key(VK_F2);
  // Enter with the text unchanged renames nothing. The "[NoName]" label is never tried as a name.
  Key(VK_RETURN, {}, U'\r');
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Blank->Name(), "");
  EXPECT_EQ(NodeOf(Blank)->Text(), "[NoName]");
  EXPECT_FALSE(Tree->Dirty());
}

TEST_F(CompTree, ARefusedNameIsReportedAndTheNodeShowsTheNameAgain) {
  Join();
  const struct {
    const char32_t* Typed;
    const char* Why;
  } Cases[] = {{U"Button1", "a sibling's name"}, {U"BUTTON1", "the same ignoring case"}, {U"9lives", "no identifier"}};
  for (const auto& C : Cases) {
    Tree->SetDirty(false);
    Console->SetDirty(false);
    std::vector<std::string> Reported;
    // A refused name is reported through the application's exception handler with the tree as
    // sender.
    Application()->OnException = [&](TObject* Sender, const Exception&) {
      EXPECT_EQ(Sender, Tree);
      // The user sees the error while the node still shows what was typed.
      Reported.push_back(NodeOf(Label1)->Text());
    };
    // Each row starts from Label1's unchanged node and from clear dirty flags.
    ClickNode(Label1);
    Key(VK_F2);
    Type(C.Typed);
    Key(VK_RETURN, {}, U'\r');
    // Exactly one report per refused name.
    ASSERT_EQ(Reported.size(), 1u) << C.Why;
    EXPECT_NE(Reported[0], "Label1") << C.Why;
    EXPECT_EQ(Label1->Name(), "Label1") << C.Why;
    // After the report, the node goes back to the component's real name, and neither dirty flag is
    // set.
    EXPECT_EQ(NodeOf(Label1)->Text(), "Label1") << C.Why << ": the node shows the component's name again";
    EXPECT_FALSE(Tree->Dirty()) << C.Why;
    EXPECT_FALSE(Console->Dirty()) << C.Why;
  }
}

// --------------------------------------------------------------- double click

class TreeEditing : public CompTree {
 protected:
  void SetUp() override {
    CompTree::SetUp();
    // Registered before the box is created, so double-clicking its node finds TBoxEditor.
    RegisterComponentEditor(TEditedBox::StaticClass(), ComponentEditorClass<TBoxEditor>());
    Box = Make<TEditedBox>("Box1", Stage, 300, 200, 100, 80);
    Join();
  }
  void DoubleClickNode(const TComponent* C) {
    // Does not scroll first; the nodes used here are visible in the 500-pixel-high tree.
    const TPoint P = Center(Tree, NodeOf(C)->DisplayRect(true));
    DoubleClick(Form, P.X, P.Y);
    Later();
  }
  TEditedBox* Box = nullptr;
};

TEST_F(TreeEditing, ADoubleClickOnOneNodeRunsTheComponentEditor) {
  Console->SetDirty(false);
  int Refreshes = 0;
  Console->OnCompsChange = [&](TObject*) { ++Refreshes; };
  // A double click on a single node runs the editor once, marks the center dirty and leaves that
  // component selected.
  DoubleClickNode(Box);
  EXPECT_EQ(EditorRuns, 1);
  EXPECT_TRUE(Console->Dirty());
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Box}));
  // A component without an editor: nothing.
  DoubleClickNode(Label1);
  // Label1 has no registered editor, so the count stays at one.
  EXPECT_EQ(EditorRuns, 1);
}

TEST_F(TreeEditing, TwoSelectedNodesRunNoEditor) {
  ClickNode(Label1);
  ClickNode(Box, {ssCtrl});
  ASSERT_EQ(Tree->SelectedComps()->Count(), 2);
  // Ctrl held for the double click keeps both selected.
  InjectKey(VK_CONTROL, true);
  // With Ctrl held during the double click, the two-node selection survives, and with two nodes
  // selected no editor runs.
  DoubleClickNode(Box);
  InjectKey(VK_CONTROL, false);
  ProcessMessages();
  EXPECT_EQ(EditorRuns, 0);
}

TEST_F(TreeEditing, AnEditorsErrorReachesTheApplicationAndAnEditorMayDestroyItsComponent) {
  std::vector<std::string> Errors;
  Application()->OnException = [&](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
  Console->SetDirty(false);
  // An editor that throws is reported through the application's handler and leaves the center
  // clean.
  EditorAction = [](TComponent*) { throw EInvalidOperation("editor failed"); };
  DoubleClickNode(Box);
  EXPECT_EQ(EditorRuns, 1);
  EXPECT_EQ(Errors, std::vector<std::string>{"editor failed"});
  EXPECT_FALSE(Console->Dirty()) << "a failed editor changed nothing";
  // The center's refresh after the editor rebuilds the tree without the component.
  EditorAction = [](TComponent* C) { delete C; };
  // The editor deletes Box. The center's refresh rebuilds the tree without it and still marks the
  // center dirty.
  DoubleClickNode(Box);
  EXPECT_EQ(EditorRuns, 2);
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1", "  Label1"}));
  EXPECT_TRUE(Console->Dirty());
}

// ----------------------------------------------------------------- reordering

TEST_F(CompTree, MovingUpAndDownKeepsASelectedBlockTogether) {
  Join();
  auto* Extra = new TDataThing(Stage);
  Extra->SetName("Extra1");
  // The stage owns Panel1, Button1, Label1, Data1, the manager, Extra1.
  const std::vector<TComponent*> Start = Owned(Stage);
  // Hands a selection straight to the tree, with nothing reported to the center.
  auto Select = [&](std::initializer_list<TComponent*> Cs) {
    TComponentList L(false);
    for (TComponent* C : Cs) L.Add(C);
    Tree->SetSelectedComps(&L);
  };
  // Restores the creation order. Setting indexes from 0 upward puts each component back at its
  // original place.
  auto Reset = [&] {
    for (int I = 0; I < int(Start.size()); ++I) Start[size_t(I)]->SetComponentIndex(I);
  };
  // Short names for the cases. The starting order is P, B, L, D, M, X.
  TComponent *P = Panel1, *B = Button1, *L = Label1, *D = Data1, *M = Manager, *X = Extra;
  const struct {
    std::vector<TComponent*> Selected;  // in selection order
    int Delta;                          // > 0: down
    std::vector<TComponent*> Expected;
  } Cases[] = {
      {{P}, -1, {P, B, L, D, M, X}},                                       // the first stays first
      {{X}, 1, {P, B, L, D, M, X}},                                        // the last stays last
      {{L}, -1, {P, L, B, D, M, X}},    {{B, L}, 1, {P, D, B, L, M, X}},   // two neighbours move together
      {{L, B}, 1, {P, D, B, L, M, X}},                                     // whatever the selection order
      {{B, L}, -1, {B, L, P, D, M, X}}, {{M, X}, 1, {P, B, L, D, M, X}},   // a block at the end stays
      {{P, D}, 1, {B, P, L, M, D, X}},                                     // apart, each moves
      {{P, X}, 2, {B, L, P, D, M, X}},  {{B, X}, -9, {B, X, P, L, D, M}},  // beyond the start: at the start, in order
  };
  // Traces: {B,L} down by 1 moves the block past D, giving P, D, B, L, M, X. {P,D} down by 1 moves
  // each separately, giving B, P, L, M, D, X. {B,X} up by 9 puts both at the start in their old
  // order, giving B, X, P, L, D, M.
  for (const auto& C : Cases) {
    Reset();
    // Clears the previous case's selection before handing in the new one.
    Select({});
    TComponentList Sel(false);
    for (TComponent* S : C.Selected) Sel.Add(S);
    Tree->SetSelectedComps(&Sel);
    Tree->SetDirty(false);
    if (C.Delta > 0)
      Tree->MoveSelCompIndexesDown(C.Delta);
    else
      Tree->MoveSelCompIndexesUp(-C.Delta);
    EXPECT_EQ(Owned(Stage), C.Expected) << C.Delta;
    // The dirty flags are set even when nothing could move, as in the first two cases.
    EXPECT_TRUE(Tree->Dirty());
    EXPECT_TRUE(Console->Dirty());
  }
  // The tree shows the new order with the selection restored.
  Reset();
  // From P, B, L, D, M, X, two moves up make L first: L, P, B, D, M, X.
  Select({Label1});
  Tree->MoveSelCompIndexesUp(1);
  Tree->MoveSelCompIndexesUp(1);
  // The tree shows non-visual components first, in their new order, then the controls. The
  // selection is restored after the rebuild.
  EXPECT_EQ(Outline(),
            (std::vector<std::string>{"Stage", "  Data1", "  Extra1", "  Label1", "  Panel1", "    Button1"}));
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Label1}));
}

TEST_F(CompTree, OnAFormRootTheControlsChangeTheirPlaceAmongTheParentsControlsToo) {
  // A form root: moving components also reorders the controls among their parent's children.
  auto* Root = new TForm(Application());
  Root->SetBounds(0, 0, 300, 200);
  std::vector<TButton*> Buttons;
  for (int I = 0; I < 4; ++I) {
    auto* B = new TButton(Root);
    B->SetName("B" + std::to_string(I));
    B->SetParent(Root);
    Buttons.push_back(B);
  }
  auto Controls = [&] {
    std::vector<TControl*> R;
    for (int I = 0; I < Root->ControlCount(); ++I) R.push_back(Root->Controls(I));
    return R;
  };
  Tree->SetRootControl(Root);
  TComponentList Sel(false);
  Sel.Add(Buttons[1]);
  Sel.Add(Buttons[2]);
  Tree->SetSelectedComps(&Sel);
  Tree->MoveSelCompIndexesDown(1);
  // B1 and B2 move down together past B3, and the controls list follows the component order.
  EXPECT_EQ(Controls(), (std::vector<TControl*>{Buttons[0], Buttons[3], Buttons[1], Buttons[2]}));
  EXPECT_EQ(Owned(Root), (std::vector<TComponent*>{Buttons[0], Buttons[3], Buttons[1], Buttons[2]}));
  // Moving up 5 exceeds the start, so the block goes to the front in its order.
  Tree->MoveSelCompIndexesUp(5);
  EXPECT_EQ(Controls(), (std::vector<TControl*>{Buttons[1], Buttons[2], Buttons[0], Buttons[3]}));
  // On a panel root only the component order changes.
  Tree->SetRootControl(Stage);
  const std::vector<TControl*> Before = {Panel1, Label1};
  Sel.Clear();
  Sel.Add(Label1);
  Tree->SetSelectedComps(&Sel);
  // On a panel root, only the component order changes; the controls list is not reordered.
  Tree->MoveSelCompIndexesUp(1);
  std::vector<TControl*> StageControls;
  for (int I = 0; I < Stage->ControlCount(); ++I) StageControls.push_back(Stage->Controls(I));
  EXPECT_EQ(StageControls.size(), 2u);
  EXPECT_EQ(Owned(Stage)[1], Label1);
  // Label1 is first among the stage's controls because it is a graphic control, not because of the
  // move.
  EXPECT_EQ(Stage->Controls(0), Label1) << "a graphic control comes first among the controls anyway";
  Tree->SetRootControl(nullptr);
  delete Root;
}

// ---------------------------------------------- the center, and what goes away

TEST_F(CompTree, TheCenterGivesTheRootAndThePopupMenu) {
  Manager = new TVelDesignManager(Stage);
  Console = new TVelDesignCenter(Form);
  auto* Menu = new TPopupMenu(Form);
  Console->SetDesignManager(Manager);
  Console->SetDesignPopupMenu(Menu);
  // The tree takes its root from the center's manager, which designs Stage, and its popup menu
  // from the center.
  Tree->SetConsoleCenter(Console);
  EXPECT_EQ(Tree->ConsoleCenter(), Console);
  EXPECT_EQ(Tree->RootControl(), Stage);
  EXPECT_EQ(Outline().size(), 5u);
  EXPECT_EQ(Tree->PopupMenu(), Menu);
  // Setting no center only stores null; the root and the menu stay.
  Tree->SetConsoleCenter(nullptr);
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
  EXPECT_EQ(Tree->RootControl(), Stage) << "none is only stored";
  EXPECT_EQ(Tree->PopupMenu(), Menu);
  // A center without a manager gives no root, only its menu.
  auto* Other = new TVelDesignCenter(Form);
  Tree->SetRootControl(nullptr);
  // A center without a manager gives no root. Its menu, null here, replaces the earlier one.
  Tree->SetConsoleCenter(Other);
  EXPECT_EQ(Tree->RootControl(), nullptr);
  EXPECT_EQ(Tree->PopupMenu(), nullptr);
  delete Other;
  // Deleting the center clears the tree's reference to it.
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr) << "a destroyed center is let go";
  // Refreshing with no center and no root must still work.
  Tree->Refresh();
}

TEST_F(CompTree, ARootOrAComponentThatGoesAwayIsLetGo) {
  // A root owned by another form: its end reaches the tree all the same.
  auto* Other = new TForm(Application());
  // The root panel is owned by another form and has no name, so it shows as "[NoName]".
  auto* Root = new TPanel(Other);
  Root->SetParent(Other);
  auto* Inside = new TButton(Root);
  Inside->SetName("Inside");
  Inside->SetParent(Root);
  Tree->SetRootControl(Root);
  ASSERT_EQ(Outline(), (std::vector<std::string>{"[NoName]", "  Inside"}));
  ClickNode(Inside);
  // Destroying the other form frees the root. The tree then drops the root and all its nodes.
  delete Other;
  EXPECT_EQ(Tree->RootControl(), nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
  Tree->Refresh();

  // A component destroyed between rebuilds leaves a node without one.
  Join();
  // Rebuilds with Stage as the root through the center.
  ClickNode(Label1);
  ClickNode(Data1, {ssCtrl});
  // The tree is not rebuilt here, so Label1's node stays but no longer points to a component.
  delete Label1;
  TTreeNode* Stale = nullptr;
  for (int I = 0; I < Tree->Items()->Count(); ++I)
    if (Tree->Items()->Item(I)->Text() == "Label1") Stale = Tree->Items()->Item(I);
  ASSERT_NE(Stale, nullptr);
  EXPECT_EQ(Stale->Data(), nullptr);
  // The deleted component is gone from the remembered selection at once.
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Data1}));
  // Reselecting and refilling from the nodes must both skip the stale node.
  Tree->ReSelectComps();
  Tree->FillSelectedComps();
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{Data1}));
  // Clicking, renaming and double-clicking the stale node do nothing to anybody.
  const TPoint P = Center(Tree, Stale->DisplayRect(true));
  // Clicking the stale node selects no component.
  ClickWith(Form, P.X, P.Y, {});
  Later();
  EXPECT_EQ(Tree->SelectedComps()->Count(), 0);
  // Renaming the stale node changes nothing and leaves the tree clean.
  Key(VK_F2);
  Type(U"Ghost");
  Key(VK_RETURN, {}, U'\r');
  EXPECT_FALSE(Tree->Dirty());
  // Double-clicking the stale node runs no editor.
  DoubleClick(Form, P.X, P.Y);
  Tree->Refresh();
  // A refresh finally rebuilds the tree without Label1.
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Stage", "  Data1", "  Panel1", "    Button1"}));
}

TEST_F(CompTree, AFormWithATreeReadsBack) {
  Tree->SetName("Tree1");
  Tree->SetRootControl(Stage);
  Tree->SetCompFilterStyles({cfControl});
  Tree->SetShowKnownCompsOnly(false);
  TMemoryStream Stream;
  // The tree, its root reference and its settings are streamed with the form.
  Stream.WriteComponent(Form);
  delete Form;
  Form = nullptr;
  Stream.SetPosition(0);
  auto* Copy = new TForm(Application());
  // The root is resolved by its name, Stage, when the copy is read.
  Stream.ReadComponent(Copy);
  auto* T = dynamic_cast<TVelCompTreeView*>(Copy->FindComponent("Tree1"));
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->RootControl(), Copy->FindComponent("Stage"));
  EXPECT_EQ(T->CompFilterStyles(), TCompFilterStyles{cfControl});
  EXPECT_FALSE(T->ShowKnownCompsOnly());
  // The stage's own components are the stage's, not the form's: they are not written with it.
  ASSERT_EQ(T->Items()->Count(), 1);
  // Components owned by the stage were not streamed with the form, so the copy's tree holds only
  // the root node.
  EXPECT_EQ(T->Items()->Item(0)->Data(), T->RootControl());
  // The tree's own image list is recreated and owned by the tree, not read from the stream.
  EXPECT_EQ(T->Images()->Owner(), T) << "its own images, not written";
}

// ----------------------------------------------------------------------- look

TEST_F(CompTree, TheTreeAsItIsSeen) {
  TVelClassesImageList Glyphs(nullptr);
  TVelDesignClassList Classes;
  Classes.SetAutoRegister(false);
  // The class list's images begin with the four reserved glyphs, then the icons added below.
  Classes.SetImages(&Glyphs);
  // Four glyphs for the tree's own use, then the palette icons of the classes.
  for (const char* Name : {"GlyphDefEmpty", "GlyphDefComp", "GlyphDefControl", "GlyphDefForm"}) {
    TBitmap B;
    B.LoadFromResourceName(HInstance(), Name);
    Glyphs.Add(&B, nullptr);
  }
  auto Icon = [&](const char* Name) {
    TBitmap B;
    B.LoadFromResourceName(HInstance(), Name);
    return Glyphs.Add(&B, nullptr);
  };
  // Icon returns the index of the added image. The Label row gives -1, so Label nodes show no
  // image.
  Classes.AddClass(TPanel::StaticClass(), "", Icon("TVelDesignManager"));
  Classes.AddClass(TButton::StaticClass(), "", 2);
  Classes.AddClass(TLabel::StaticClass(), "", -1);
  Classes.AddClass(TDataThing::StaticClass(), "", 1);
  Tree->SetClassList(&Classes);
  Join();
  ClickNode(Label1);
  ClickNode(Button1, {ssCtrl});
  // A picture of the whole form, saved as a PNG for viewing.
  std::unique_ptr<TBitmap> Shot(Form->GetFormImage());
  SavePng(Shot.get(), "comp_tree.png");
  // The selected nodes are highlighted, the others are not.
  for (TComponent* C :
       {static_cast<TComponent*>(Label1), static_cast<TComponent*>(Button1), static_cast<TComponent*>(Data1)}) {
    const TRect R = NodeOf(C)->DisplayRect(true);
    // One pixel inside each node's text rectangle, converted to form coordinates.
    const TPoint In = At(Tree, R.Left + 1, R.Top + 1);
    const bool Selected = C != Data1;
    // Only the unselected Data1 shows the plain window colour there; the two selected nodes are
    // highlighted.
    EXPECT_EQ(ColorToRGB(PixelOf(Shot.get(), In.X, In.Y)) == ColorToRGB(clWindow), !Selected) << C->Name();
  }
  Tree->SetClassList(nullptr);
}

}  // namespace
