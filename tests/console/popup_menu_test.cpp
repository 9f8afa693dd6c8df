// The design popup menus: opening at a component, trimming the selection to
// what was clicked, and the verb items of component and attribute editors.
#include "velstudio/console/popup_menu.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "velstudio/console/VelDesignPopupMenu.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Strings = std::vector<std::string>;
using Components = std::vector<TComponent*>;

// Verbs run by the editors below, in order.
Strings& Executed() {
  // One log for the whole test program, as a function-local static. SetUp clears it so each test
  // sees only the verbs it ran itself.
  static Strings Log;
  return Log;
}

// TVerbHolder and TAttribHolder exist only as classes to register the two test editors against.
class TVerbHolder : public TComponent {
  VEL_CLASS(TVerbHolder, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TVerbHolder, "Tests");

class TAttribHolder : public TComponent {
  VEL_CLASS(TAttribHolder, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TAttribHolder, "Tests");

/// Three verbs; records which runs and whether it has a run-time designer.
class TThreeVerbEditor : public TComponentEditor {
  // The editor records "Verb<index>" for each verb it runs. It adds " designer" when its
  // Designer() is an IVelFormDesigner, so running verb 1 with a run-time designer logs "Verb1
  // designer".
  VEL_CLASS(TThreeVerbEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  int GetVerbCount() override { return 3; }
  std::string GetVerb(int Index) override { return "Verb" + std::to_string(Index); }
  void ExecuteVerb(int Index) override {
    Executed().push_back(GetVerb(Index) + (dynamic_cast<IVelFormDesigner*>(Designer()) ? " designer" : ""));
  }
};
VEL_IMPLEMENT_CLASS(TThreeVerbEditor, "Tests");

/// Verbs A and B.
class TTwoVerbAttribEditor : public TVelCompAttribEditor {
  // A component attribute editor whose verbs log as "attrib A" or "attrib B". This tells them
  // apart from component-editor verbs in the shared log.
  VEL_CLASS(TTwoVerbAttribEditor, TVelCompAttribEditor)
  using TVelCompAttribEditor::TVelCompAttribEditor;
  int GetVerbCount() override { return 2; }
  std::string GetVerb(int Index) override { return Index == 0 ? "A" : "B"; }
  void ExecuteVerb(int Index) override { Executed().push_back("attrib " + GetVerb(Index)); }
};
VEL_IMPLEMENT_CLASS(TTwoVerbAttribEditor, "Tests");

// The fixture registers the two editors and clears the verb log. It also builds menus that already
// hold one application item, so tests can see where verb items go relative to it.
class PopupMenu : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // The static initialiser runs the registrations once per process. Repeated SetUp calls
    // therefore never register the same editor class twice.
    static const bool Registered = [] {
      RegisterComponentEditor(TVerbHolder::StaticClass(), ComponentEditorClass<TThreeVerbEditor>());
      RegisterVelComponentAttribEditor(TAttribHolder::StaticClass(), ComponentEditorClass<TTwoVerbAttribEditor>());
      return true;
    }();
    (void)Registered;
    Executed().clear();
  }

  // Returns a menu of type M owned by Form with one item, "Fixed". Verbs placed before it, or
  // after it behind a separator, show up in Captions.
  template <class M = TVelDesignCompPopupMenu>
  M* NewMenu() {
    auto* Menu = new M(Form);
    auto* Fixed = new TMenuItem(Menu);
    Fixed->SetCaption("Fixed");
    Menu->Items()->Add(Fixed);
    return Menu;
  }
  // Lists only the top-level captions, in menu order, separators "-" included.
  static Strings Captions(const TPopupMenu* Menu) {
    Strings R;
    for (int I = 0; I < Menu->Items()->Count(); ++I) R.push_back(Menu->Items()->Items(I)->Caption());
    return R;
  }
  // Returns the first top-level item with that caption, or null when there is none.
  static TMenuItem* ItemOf(const TPopupMenu* Menu, const std::string& Caption) {
    for (int I = 0; I < Menu->Items()->Count(); ++I)
      if (Menu->Items()->Items(I)->Caption() == Caption) return Menu->Items()->Items(I);
    return nullptr;
  }
};

// PopupComponent is already the given component when OnPopup fires, as the handler checks. OnPopup
// fires exactly once and the menu ends up shown.
TEST_F(PopupMenu, PopupBaseOnCompOpensTheMenuAsIfTheComponentHadBeenClicked) {
  auto* Menu = NewMenu();
  auto* Button = Named<TButton>(Form, "Button1", Form);
  int Popups = 0;
  Menu->OnPopup = [&](TObject*) {
    ++Popups;
    EXPECT_EQ(Menu->PopupComponent(), Button);
  };
  Menu->PopupBaseOnComp(Button, 40, 30);
  EXPECT_EQ(Menu->PopupComponent(), Button);
  EXPECT_EQ(Popups, 1);
  EXPECT_TRUE(Menu->IsShown());
  Menu->CloseMenu();
  // Without a center the items stay as the application made them.
  EXPECT_EQ(Captions(Menu), Strings{"Fixed"});
}

// With a center and exactly one selected TVerbHolder, the three verbs go above the application's
// items, followed by one "-". A second popup removes the old verb items before adding new ones, so
// there is still one set. Verb items carry tags 1000 plus their index, so Verb0 to Verb2 get 1000
// to 1002.
TEST_F(PopupMenu, TheComponentEditorsVerbsComeFirstFollowedByOneSeparator) {
  auto* Menu = NewMenu();
  Center->SetDesignPopupMenu(Menu);
  Fill(Center->SelCompList(), {Named<TVerbHolder>(Form, "Holder1")});
  for (int Round = 0; Round < 2; ++Round) {  // a second popup leaves one set of verbs
    Menu->PopupBaseOnComp(nullptr, 10, 10);
    Menu->CloseMenu();
    EXPECT_EQ(Captions(Menu), (Strings{"Verb0", "Verb1", "Verb2", "-", "Fixed"}));
  }
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Menu->Items()->Items(I)->Tag(), 1000 + I);
  // Not exactly one selected component: no verbs, and the old ones are gone.
  Center->SelCompList()->Add(Named<TVerbHolder>(Form, "Holder2"));
  // With two components selected, no editor is consulted. The verbs and separator from the
  // previous popup still go.
  Menu->PopupBaseOnComp(nullptr, 10, 10);
  Menu->CloseMenu();
  EXPECT_EQ(Captions(Menu), Strings{"Fixed"});
}

// Opening removes any item whose tag marks it as a verb item, even one the application added
// itself. Tag 2000 is removed just like the verbs' own 1000-based tags.
TEST_F(PopupMenu, AnItemTaggedAsAVerbIsRemovedAtTheNextPopup) {
  auto* Menu = NewMenu();
  Center->SetDesignPopupMenu(Menu);
  auto* Mine = new TMenuItem(Menu);
  Mine->SetCaption("Mine");
  Mine->SetTag(2000);
  Menu->Items()->Add(Mine);
  Menu->PopupBaseOnComp(nullptr, 10, 10);
  Menu->CloseMenu();
  EXPECT_EQ(Captions(Menu), Strings{"Fixed"});
}

// Clicking a verb item runs that verb through an editor with a run-time designer. The center then
// refreshes: the tree is selected and then refreshed. Finally the design is marked dirty.
TEST_F(PopupMenu, ClickingAVerbRunsItThenRefreshesAndMarksTheDesignDirty) {
  auto* Menu = NewMenu();
  Center->SetDesignPopupMenu(Menu);
  Center->SetCompTreeView(Tree);
  Fill(Center->SelCompList(), {Named<TVerbHolder>(Form, "Holder1")});
  Menu->PopupBaseOnComp(nullptr, 10, 10);
  Menu->CloseMenu();
  // The log is cleared after the popup, so only the calls caused by the click remain to be
  // compared.
  Log.clear();
  ItemOf(Menu, "Verb1")->Click();
  // A new editor ran the verb, with a run-time designer.
  EXPECT_EQ(Executed(), Strings{"Verb1 designer"});
  EXPECT_EQ(Log, (Strings{"tree.select", "tree.refresh"}));  // the center's refresh
  EXPECT_TRUE(Center->Dirty());
}

// The extended menu puts the attribute editor's verbs after the application's items, behind one
// separator, last verb first. That gives B with tag 1001, then A with tag 1000. A second popup
// again leaves a single set.
TEST_F(PopupMenu, TheExtendedMenuAppendsTheAttributeVerbsInReverseOrder) {
  auto* Menu = NewMenu<TVelDesignCompPopupMenuEx>();
  Center->SetDesignPopupMenu(Menu);
  Fill(Center->SelCompList(), {Named<TAttribHolder>(Form, "Holder1")});
  for (int Round = 0; Round < 2; ++Round) {
    Menu->PopupBaseOnComp(nullptr, 10, 10);
    Menu->CloseMenu();
    EXPECT_EQ(Captions(Menu), (Strings{"Fixed", "-", "B", "A"}));
  }
  EXPECT_EQ(ItemOf(Menu, "B")->Tag(), 1001);
  EXPECT_EQ(ItemOf(Menu, "A")->Tag(), 1000);
  ItemOf(Menu, "B")->Click();
  EXPECT_EQ(Executed(), Strings{"attrib B"});
  // A component with neither kind of editor: only the application's items.
  Fill(Center->SelCompList(), {Named(Form, "Plain1")});
  // A component with neither kind of editor gets no separator either, only the application's item.
  Menu->PopupBaseOnComp(nullptr, 10, 10);
  Menu->CloseMenu();
  EXPECT_EQ(Captions(Menu), Strings{"Fixed"});
}

// Each case starts from Panel, Inner (inside Panel), Data1 and Outer selected. Clicking Outer
// keeps the selected controls that share its parent (Panel, Outer). Clicking Inner keeps Inner,
// the only selected control in Panel. Clicking nothing keeps only the non-visual Data1, and
// clicking Data1 keeps it alone. Clicking the tree view, a console control, keeps everything.
TEST_F(PopupMenu, OpeningTrimsTheSelectionToWhatWasClicked) {
  auto* Panel = Named<TPanel>(Form, "Panel1", Form);
  auto* Inner = Named<TButton>(Form, "Inner1", Panel);
  auto* Outer = Named<TButton>(Form, "Outer1", Form);
  auto* NonVisual = Named(Form, "Data1");
  Center->SetCompTreeView(Tree);
  const struct {
    const char* Name;
    TComponent* Clicked;
    Components Expected;
  } Cases[] = {
      {"a control keeps its selected siblings", Outer, {Panel, Outer}},
      {"a control inside a container", Inner, {Inner}},
      {"no component keeps the non-visual components", nullptr, {NonVisual}},
      {"a non-visual component", NonVisual, {NonVisual}},
      {"a design control leaves the selection alone", Tree, {Panel, Inner, NonVisual, Outer}},
  };
  auto* Menu = NewMenu();
  Center->SetDesignPopupMenu(Menu);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each popup trims the selection, so it is refilled before every case.
    Fill(Center->SelCompList(), {Panel, Inner, NonVisual, Outer});
    Menu->PopupBaseOnComp(C.Clicked, 10, 10);
    Menu->CloseMenu();
    EXPECT_EQ(Items(Center->SelCompList()), C.Expected);
  }
}

// This runs the whole path with real input. SetDesignPopupMenu also hands the menu to the tree
// view, which the ASSERT checks. A right click at 50,60 on Form lands inside the tree's 10,10 to
// 160,210 bounds.
TEST_F(PopupMenu, ARightClickOnTheTreeViewOpensTheCentersMenuAndAClickRunsAVerb) {
  auto* Menu = NewMenu();
  Tree->SetParent(Form);
  Tree->SetBounds(10, 10, 150, 200);
  Center->SetCompTreeView(Tree);
  Center->SetObjInspector(Inspector);
  Center->SetDesignPopupMenu(Menu);
  ASSERT_EQ(Tree->PopupMenu(), Menu);
  auto* Holder = Named<TVerbHolder>(Form, "Holder1");
  Fill(Center->SelCompList(), {Holder});

  // The click is injected into Form and then routed to the tree view, which opens its popup menu.
  Click(Form, 50, 60, TInputButton::Right);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_EQ(Menu->PopupComponent(), Tree);
  // The tree view is one of the console's own controls: the selection stays.
  EXPECT_EQ(Items(Center->SelCompList()), Components{Holder});
  EXPECT_EQ(Captions(Menu), (Strings{"Verb0", "Verb1", "Verb2", "-", "Fixed"}));

  TMenuItem* Verb = ItemOf(Menu, "Verb2");
  // The item is clicked at the middle of its screen rectangle, converted into the client
  // coordinates of the window that draws it. This is because the mouse input goes to that window.
  TRect R = Menu->ItemScreenRect(Verb);
  HWND Wnd = Menu->ItemWindow(Verb);
  ASSERT_NE(Wnd, nullptr);
  TPoint P = Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  ScreenToClient(Wnd, P);
  InjectMouseMove(Wnd, P);
  InjectMouseButton(Wnd, TInputButton::Left, true, P);
  InjectMouseButton(Wnd, TInputButton::Left, false, P);
  // The injected move, press and release are only handled when messages are processed. After that
  // the menu has closed, the verb has run, and the inspector and tree are both dirty.
  ProcessMessages();
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_EQ(Executed(), Strings{"Verb2 designer"});
  EXPECT_TRUE(Inspector->Dirty());
  EXPECT_TRUE(Tree->Dirty());
}

}  // namespace
