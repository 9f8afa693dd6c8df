// The default design popup menu on a designed stage joined by a design
// center, opened with real right clicks: its items for a control with a
// component editor, with an attribute editor, for several controls and for
// the stage, the enabled state its shared actions give them, verbs and
// commands chosen from it, translated captions; and a double click on a
// sizer running the control's attribute or component editor.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/surface_fixture.h"
#include "velstudio/console/attrib_editors.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/rtl/resources.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Components = std::vector<TComponent*>;
using Strings = std::vector<std::string>;

// What the editors below did, in order.
Strings& Ran() {
  // One log is shared by every test editor class; SetUp clears it before each test.
  static Strings Log;
  return Log;
}

// Each of these empty subclasses exists only as its own class, so that an editor can be registered
// for it alone.
class TVerbButton : public TButton {
  VEL_CLASS(TVerbButton, TButton)
  using TButton::TButton;
};
VEL_IMPLEMENT_CLASS(TVerbButton, "Tests");

class TAttribPanel : public TPanel {
  VEL_CLASS(TAttribPanel, TPanel)
  using TPanel::TPanel;
};
VEL_IMPLEMENT_CLASS(TAttribPanel, "Tests");

// Gets both a component editor and an attribute editor; its attribute editor declines double
// clicks.
class TQuietPanel : public TPanel {
  VEL_CLASS(TQuietPanel, TPanel)
  using TPanel::TPanel;
};
VEL_IMPLEMENT_CLASS(TQuietPanel, "Tests");

/// Three verbs; a verb makes the button wider, so that the refresh shows.
class TThreeVerbs : public TComponentEditor {
  VEL_CLASS(TThreeVerbs, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  int GetVerbCount() override { return 3; }
  std::string GetVerb(int Index) override { return "Verb" + std::to_string(Index); }
  // Verbs1 starts 80 wide, so one verb makes it 90. The menu test checks that the sizer follows.
  void ExecuteVerb(int Index) override {
    Ran().push_back(GetVerb(Index));
    if (auto* C = dynamic_cast<TControl*>(Component())) C->SetWidth(C->Width() + 10);
  }
  void Edit() override { Ran().push_back("component editor"); }
};
VEL_IMPLEMENT_CLASS(TThreeVerbs, "Tests");

/// Verbs A and B; a double click runs Edit.
class TTwoAttribVerbs : public TVelCompAttribEditor {
  VEL_CLASS(TTwoAttribVerbs, TVelCompAttribEditor)
  using TVelCompAttribEditor::TVelCompAttribEditor;
  int GetVerbCount() override { return 2; }
  std::string GetVerb(int Index) override { return Index == 0 ? "A" : "B"; }
  void ExecuteVerb(int Index) override {
    // The suffix shows whether the editor was handed a designer that is an IVelFormDesigner.
    Ran().push_back("attrib " + GetVerb(Index) +
                    (dynamic_cast<IVelFormDesigner*>(Designer()) ? " with a run-time designer" : ""));
  }
  void Edit() override { Ran().push_back("attribute editor"); }
};
VEL_IMPLEMENT_CLASS(TTwoAttribVerbs, "Tests");

/// An attribute editor that leaves double clicks to the component editor.
class TNoEvoke : public TVelCompAttribEditor {
  VEL_CLASS(TNoEvoke, TVelCompAttribEditor)
  using TVelCompAttribEditor::TVelCompAttribEditor;
  // Returning false sends a sizer double click to the registered component editor instead; the
  // last test checks this.
  bool GetDefaultEvoke() override { return false; }
  void Edit() override { Ran().push_back("attribute editor"); }
};
VEL_IMPLEMENT_CLASS(TNoEvoke, "Tests");

class TQuietComponentEditor : public TComponentEditor {
  VEL_CLASS(TQuietComponentEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  void Edit() override { Ran().push_back("component editor"); }
};
VEL_IMPLEMENT_CLASS(TQuietComponentEditor, "Tests");

class DefaultMenu : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    // SetUp runs once per test, but the function-local static runs the lambda only once per
    // process, so each class is registered a single time.
    static const bool Registered = [] {
      RegisterComponentEditor(TVerbButton::StaticClass(), ComponentEditorClass<TThreeVerbs>());
      RegisterVelComponentAttribEditor(TAttribPanel::StaticClass(), ComponentEditorClass<TTwoAttribVerbs>());
      RegisterComponentEditor(TQuietPanel::StaticClass(), ComponentEditorClass<TQuietComponentEditor>());
      RegisterVelComponentAttribEditor(TQuietPanel::StaticClass(), ComponentEditorClass<TNoEvoke>());
      return true;
    }();
    (void)Registered;
    Ran().clear();
    Verbs = Make<TVerbButton>("Verbs1", Stage, 250, 100, 80, 24);
    Attrib = Make<TAttribPanel>("Attrib1", Stage, 250, 150, 120, 80);
    Tree = new TVelCompTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(530, 20, 100, 400);
    Center = new TVelDesignCenter(Form);
    Menu = new TVelDefDesignCompPopupMenu(Form);
    Center->SetDesignManager(Manager);
    Center->SetCompTreeView(Tree);
    Center->SetDesignPopupMenu(Menu);
    ProcessMessages();
    // The center is marked clean after setup, so each test only sees the dirty state its own steps
    // cause.
    Center->SetDirty(false);
  }
  void TearDown() override {
    // Translations loaded by one test would otherwise change the captions that later tests
    // compare.
    ClearStringTranslation(HInstance());
    SurfaceFixture::TearDown();
  }

  /// The items as "caption" (with sub-items in brackets), "~" before a
  /// disabled one.
  static std::string Shape(const TMenuItem* Parent) {
    // For example, an Edit item with a disabled Undo gives "&Edit [~&Undo | ...]". Sub-items are
    // rendered recursively and siblings are joined by " | ".
    std::string R;
    for (int I = 0; I < Parent->Count(); ++I) {
      const TMenuItem* Item = Parent->Items(I);
      if (I > 0) R += " | ";
      if (!Item->Enabled()) R += "~";
      R += Item->Caption();
      if (Item->Count() > 0) R += " [" + Shape(Item) + "]";
    }
    return R;
  }
  static std::string Shape(const TPopupMenu* M) { return Shape(M->Items()); }
  static Components Items(const TComponentList* L) {
    Components R;
    for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I));
    return R;
  }
  /// Clicks an item of the shown menu with real input (sub-menus open by the mouse first).
  void ChooseItem(std::initializer_list<const char*> Path) {
    TMenuItem* Parent = Menu->Items();
    for (const char* Caption : Path) {
      // Captions are looked up as stored, accelerator ampersand included, such as "&Edit".
      TMenuItem* Item = Parent->Find(Caption);
      ASSERT_NE(Item, nullptr) << Caption;
      const TRect R = Menu->ItemScreenRect(Item);
      const HWND Wnd = Menu->ItemWindow(Item);
      ASSERT_NE(Wnd, nullptr) << Caption;
      // The mouse goes to the middle of the item, first converted from screen coordinates to the
      // client coordinates of the window that shows it.
      TPoint P = Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
      ScreenToClient(Wnd, P);
      InjectMouseMove(Wnd, P);
      InjectMouseButton(Wnd, TInputButton::Left, true, P);
      InjectMouseButton(Wnd, TInputButton::Left, false, P);
      // Messages are pumped after each click, so a sub-menu is open and its window exists before
      // the next caption in the path is looked up.
      ProcessMessages();
      Parent = Item;
    }
  }
  /// Saves what a top-level window (a menu) shows under the test output folder.
  static void SaveWindow(HWND Wnd, const std::string& Name) {
    // Pending painting is done first, so the captured image shows the current content.
    UpdateWindow(Wnd);
    const std::filesystem::path Dir = std::filesystem::current_path() / "test-output";
    std::filesystem::create_directories(Dir);
    ASSERT_EQ(cairo_surface_write_to_png(GetWindowImage(Wnd), (Dir / Name).string().c_str()), CAIRO_STATUS_SUCCESS);
  }
  void Select(std::initializer_list<TComponent*> Components) {
    Center->SelCompList()->Clear();
    for (TComponent* C : Components) Center->SelCompList()->Add(C);
    // Tells the center that the selection changed, as the console does.
    Center->ConsoleCompListChanged();
  }

  TVerbButton* Verbs = nullptr;
  TAttribPanel* Attrib = nullptr;
  TVelCompTreeView* Tree = nullptr;
  TVelDesignCenter* Center = nullptr;
  TVelDefDesignCompPopupMenu* Menu = nullptr;
};

// The items the menu always has after any verbs. Undo and Redo are disabled in every case here.
const std::string Standard =
    "&Edit [~&Undo | ~&Redo | - | &Copy | &Cut | &Paste | Select &All | - | &Delete] | &Control [&Bring to Front | "
    "&Send to Back] | - | "
    "&Position [&Align... | &Size... | Scal&e...] | &Flip Children [&All | &Selected]";

TEST_F(DefaultMenu, ItsItemsForWhatWasRightClicked) {
  const struct {
    const char* Name;
    std::function<void()> Click;
    Components Selection;
    std::string Shape;
  } Cases[] = {
      {"a control with a component editor",
       [&] { RightClickAt(At(Verbs, 10, 10)); },
       {Verbs},
       "Verb0 | Verb1 | Verb2 | - | " + Standard},
      {"a control with an attribute editor",
       [&] { RightClickAt(At(Attrib, 10, 10)); },
       {Attrib},
       "- | B | A | " + Standard},
      {"a sizer of several selected controls",
       [&] {
         // When several controls are selected, a right click on one of their sizers keeps the
         // whole selection and shows no verbs.
         Select({Button1, Button2, Verbs});
         RightClickAt(At(Button2, 10, 10));
       },
       {Button1, Button2, Verbs},
       Standard},
      {"the stage",
       [&] { RightClickAt(At(Stage, 450, 350)); },
       {Stage},
       "&Edit [~&Undo | ~&Redo | - | ~&Copy | ~&Cut | &Paste | Select &All | - | ~&Delete] | &Control [&Bring to Front "
       "| &Send to Back] | - "
       "| &Position [&Align... | &Size... | Scal&e...] | &Flip Children [&All | &Selected]"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case starts from Button1 selected, so the expected selection shows what the right
    // click itself changed.
    Select({Button1});
    C.Click();
    ASSERT_TRUE(Menu->IsShown());
    EXPECT_EQ(Items(Center->SelCompList()), C.Selection);
    EXPECT_EQ(Shape(Menu), C.Shape);
    Menu->CloseMenu();
  }
  // Every verb item carries its index plus 1000; the standard items do not.
  RightClickAt(At(Verbs, 10, 10));
  // Verb items are the first three, tagged 1000, 1001 and 1002.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Menu->Items()->Items(I)->Tag(), 1000 + I);
  EXPECT_LT(Menu->Items()->Find("&Edit")->Tag(), 1000);
  Menu->CloseMenu();
}

TEST_F(DefaultMenu, EveryDefaultMenuSharesTheFourteenActionsAndTheLastOneToOpenOwnsThem) {
  std::vector<TBasicAction*> Seen;
  // Before the first popup the top items have no sub-items; they are filled in when the menu pops
  // up.
  for (int I = 0; I < Menu->Items()->Count(); ++I) EXPECT_EQ(Menu->Items()->Items(I)->Count(), 0);
  Menu->PopupBaseOnComp(Stage, 10, 10);
  Menu->CloseMenu();
  std::function<void(const TMenuItem*)> Collect = [&](const TMenuItem* Parent) {
    for (int I = 0; I < Parent->Count(); ++I) {
      if (TBasicAction* A = Parent->Items(I)->Action()) Seen.push_back(A);
      Collect(Parent->Items(I));
    }
  };
  Collect(Menu->Items());
  // 14 is Undo and Redo plus the twelve edit and selected-control actions, in menu order.
  ASSERT_EQ(Seen.size(), 14u);
  const std::vector<TClass> Order = {TVelDesignEditUndo::StaticClass(),
                                     TVelDesignEditRedo::StaticClass(),
                                     TVelDesignEditCopy::StaticClass(),
                                     TVelDesignEditCut::StaticClass(),
                                     TVelDesignEditPaste::StaticClass(),
                                     TVelDesignEditSelAll::StaticClass(),
                                     TVelDesignEditDelSel::StaticClass(),
                                     TVelDesignSelCtrlBringToFront::StaticClass(),
                                     TVelDesignSelCtrlSendToBack::StaticClass(),
                                     TVelDesignSelCtrlPositionAlign::StaticClass(),
                                     TVelDesignSelCtrlPositionSize::StaticClass(),
                                     TVelDesignSelCtrlPositionScale::StaticClass(),
                                     TVelDesignSelCtrlFlipAllChildren::StaticClass(),
                                     TVelDesignSelCtrlFlipSelChildren::StaticClass()};
  for (std::size_t I = 0; I < Seen.size(); ++I) {
    EXPECT_EQ(Seen[I]->ClassType(), Order[I]);
    // The actions have no owner component, yet each one points at the center of the menu that
    // opened last.
    EXPECT_EQ(Seen[I]->Owner(), nullptr);
    EXPECT_EQ(static_cast<TVelDesignAction*>(Seen[I])->ConsoleCenter(), Center);
    EXPECT_TRUE(IsVelDesignCtrl(Seen[I]));
  }

  // A second menu with another center: the same actions, now its center's.
  auto* Other = new TVelDesignCenter(Form);
  auto* Second = new TVelDefDesignCompPopupMenu(Form);
  Other->SetDesignPopupMenu(Second);
  // Popping up the second menu rebinds the same shared action objects to Other. The first Edit
  // sub-item is the very same Undo action.
  Second->PopupBaseOnComp(nullptr, 10, 10);
  Second->CloseMenu();
  EXPECT_EQ(Second->Items()->Find("&Edit")->Items(0)->Action(), Seen[0]);
  for (TBasicAction* A : Seen) EXPECT_EQ(static_cast<TVelDesignAction*>(A)->ConsoleCenter(), Other);
  // Without a center nothing is enabled but select... nothing at all; the selection stays.
  Second->PopupBaseOnComp(nullptr, 10, 10);
  // Other was never given a design manager, so every item is disabled.
  EXPECT_EQ(Shape(Second),
            "&Edit [~&Undo | ~&Redo | - | ~&Copy | ~&Cut | ~&Paste | ~Select &All | - | ~&Delete] | &Control [~&Bring "
            "to Front | ~&Send "
            "to Back] | - | &Position [~&Align... | ~&Size... | ~Scal&e...] | &Flip Children [~&All | ~&Selected]");
  Second->CloseMenu();
  // The centers go; the actions forget them.
  delete Other;
  // Deleting Other clears the center of every shared action.
  for (TBasicAction* A : Seen) EXPECT_EQ(static_cast<TVelDesignAction*>(A)->ConsoleCenter(), nullptr);
}

TEST_F(DefaultMenu, AnApplicationsOwnItemsGoAtTheFirstPopup) {
  // An item added before the first popup is gone once the menu has popped up, as the Find below
  // shows.
  auto* Mine = new TMenuItem(Menu);
  Mine->SetCaption("Mine");
  Menu->Items()->Add(Mine);
  Menu->PopupBaseOnComp(Stage, 10, 10);
  Menu->CloseMenu();
  EXPECT_EQ(Menu->Items()->Find("Mine"), nullptr);
  // Two rounds show that repeated popups rebuild the menu without duplicating any item.
  for (int Round = 0; Round < 2; ++Round) {
    RightClickAt(At(Verbs, 10, 10));
    EXPECT_EQ(Shape(Menu), "Verb0 | Verb1 | Verb2 | - | " + Standard) << "one set of items";
    Menu->CloseMenu();
  }
}

TEST_F(DefaultMenu, ChosenVerbsAndCommandsRun) {
  RightClickAt(At(Verbs, 10, 10));
  ChooseItem({"Verb1"});
  EXPECT_EQ(Ran(), Strings{"Verb1"});
  // 80 + 10 from the chosen verb gives 90. The sizer is 4 wider than the control, 94, once the
  // center refreshes.
  EXPECT_EQ(Verbs->Width(), 90);
  EXPECT_EQ(SizerOf(Verbs)->Width(), 94) << "the center's refresh refits the sizer";
  EXPECT_TRUE(Center->Dirty());

  Ran().clear();
  RightClickAt(At(Attrib, 10, 10));
  ChooseItem({"B"});
  // An attribute editor's verb runs with a designer that is an IVelFormDesigner.
  EXPECT_EQ(Ran(), Strings{"attrib B with a run-time designer"});

  // A command: the sizer of Button1 and Button1 come to the front of the stage.
  Select({Button1});
  RightClickAt(At(Button1, 10, 10));
  ChooseItem({"&Control", "&Bring to Front"});
  EXPECT_FALSE(Menu->IsShown());
  std::vector<TControl*> Order;
  // Sizers and non-windowed controls are skipped, so the last entry is the topmost designed
  // windowed control.
  for (int I = 0; I < Stage->ControlCount(); ++I)
    if (!IsVelDesignCtrl(Stage->Controls(I)) && dynamic_cast<TWinControl*>(Stage->Controls(I)))
      Order.push_back(Stage->Controls(I));
  EXPECT_EQ(Order.back(), Button1);

  // Delete, from the edit sub-menu.
  RightClickAt(At(Button2, 10, 10));
  ChooseItem({"&Edit", "&Delete"});
  EXPECT_EQ(Stage->FindComponent("Button2"), nullptr);
  // After the delete, the selection falls back to the stage.
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
}

TEST_F(DefaultMenu, ATranslatedCopyCaptionShowsOnTheActionAndItsItem) {
  // The first popup creates the items and shared actions before the translation is loaded. The
  // test therefore shows that existing actions take up the new captions at the next popup.
  Menu->PopupBaseOnComp(Stage, 10, 10);
  Menu->CloseMenu();
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "velstudio_menu_zh.po";
  // Each entry is keyed by its msgctxt. Only Copy and Align are translated.
  std::ofstream(File) << "msgctxt \"sMenuCopy\"\nmsgid \"&Copy\"\nmsgstr \"复制(&C)\"\n\n"
                      << "msgctxt \"sMenuPositionAlign\"\nmsgid \"&Align...\"\nmsgstr \"对齐(&A)...\"\n";
  LoadStringTranslation(HInstance(), File.string());
  // The file is deleted right after loading, so the translations must already be held in memory.
  std::filesystem::remove(File);
  Select({Button1});
  RightClickAt(At(Button1, 10, 10));
  // The Edit sub-menu holds Undo, Redo, a separator, then Copy at index 3 and Cut at index 4.
  TMenuItem* Copy = Menu->Items()->Find("&Edit")->Items(3);
  EXPECT_EQ(Copy->Caption(), "复制(&C)");
  EXPECT_EQ(static_cast<TCustomAction*>(Copy->Action())->Caption(), "复制(&C)");
  TMenuItem* Align = Menu->Items()->Find("&Position")->Items(0);
  EXPECT_EQ(Align->Caption(), "对齐(&A)...");
  // Hints keep the "short|long" form, with both halves translated.
  EXPECT_EQ(static_cast<TCustomAction*>(Align->Action())->Hint(), "对齐(&A)...|对齐(&A)...");
  EXPECT_EQ(Menu->Items()->Find("&Edit")->Items(4)->Caption(), "&Cut") << "no other change";
  // Clicking Edit opens its sub-menu, so that both menu windows can be saved.
  ChooseItem({"&Edit"});
  ASSERT_NE(Menu->ItemWindow(Copy), nullptr) << "the sub-menu is open";
  SaveWindow(Menu->MenuWindow(), "def_popup_menu.png");
  SaveWindow(Menu->ItemWindow(Copy), "def_popup_menu_edit_zh.png");
  Menu->CloseMenu();
}

// ------------------------------------------------------------ double clicks on sizers

TEST_F(DefaultMenu, ADoubleClickOnASizerRunsTheAttributeEditorElseTheComponentEditor) {
  // Placed below the other controls, on free space of the stage.
  auto* Quiet = Make<TQuietPanel>("Quiet1", Stage, 10, 250, 100, 60);
  ProcessMessages();
  const struct {
    TControl* Control;
    const char* Editor;
  } Cases[] = {
      {Attrib, "attribute editor"},  // its attribute editor takes double clicks
      {Quiet, "component editor"},   // its attribute editor leaves them to the component editor
      {Verbs, "component editor"},   // no attribute editor
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Control->Name());
    Ran().clear();
    // Each case starts with a clean center and an empty log, so the checks see only that case's
    // double click.
    Center->SetDirty(false);
    // The first click selects; the next two reach the sizer, the second as a double click.
    ClickAt(At(C.Control, 5, 5));
    ClickAt(At(C.Control, 5, 5));
    ClickAt(At(C.Control, 5, 5));
    EXPECT_EQ(Ran(), Strings{C.Editor});
    EXPECT_TRUE(Center->Dirty());
    // Away from it, so that the next first click is no double click.
    ClickAt(At(Stage, 450, 380));
    ClickAt(At(Stage, 460, 380));
  }
}

}  // namespace
