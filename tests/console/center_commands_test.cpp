// The design center's clipboard commands on a designed stage, with the manager,
// the tree view and the inspector attached: what is copied, where a paste
// goes and where it lands, how the selection follows, the dirty state, the
// order in which each report reaches the elements, and copy and paste by the
// keyboard through an application's actions.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/surface_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/controls/shortcuts.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Components = std::vector<TComponent*>;
using Strings = std::vector<std::string>;

class CenterCommands : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    // The center, tree and inspector are attached while the manager is not designing, and
    // designing is switched on only after all three are in place; ProcessMessages then lets the
    // messages of that switch run before any handler below is installed.
    Manager->SetIsDesigning(false);
    Center = new TVelDesignCenter(Form);
    Tree = new TLoggedTreeView(Form);
    Inspector = new TLoggedInspector(Form, &Log);
    Center->SetDesignManager(Manager);
    Center->SetCompTreeView(Tree);
    Center->SetObjInspector(Inspector);
    Manager->SetIsDesigning(true);
    ProcessMessages();
    // Each element's step, and whether the manager had the center's selection by then.
    Tree->OnLog = [this](const char* Entry) {
      const std::string Step(Entry);
      Log.push_back(Step == "tree.select" ? Step + ManagerMark() : Step);
    };
    Inspector->OnChangeActiveComponent = [this](TObject*) { Log.push_back("inspector.active" + ManagerMark()); };
    Center->OnCompsChange = [this](TObject*) { Log.push_back("OnCompsChange"); };
    Center->OnControlsMoved = [this](TObject*) { Log.push_back("OnControlsMoved"); };
    Center->OnInspectorPropChange = [this](TObject*) { Log.push_back("OnInspectorPropChange"); };
    // Every test starts with a clean design, so a Dirty() of true is caused by the test itself.
    Center->SetDirty(false);
  }

  /// "" when the manager selects what the center does, " (manager behind)" otherwise.
  std::string ManagerMark() const {
    // The two lists are compared item by item and in order, so the same components in another
    // order also count as the manager being behind.
    return Items(Manager->SelectedComps()) == Items(Center->SelCompList()) ? "" : " (manager behind)";
  }
  static Components Items(const TComponentList* List) {
    Components R;
    // A null list gives an empty vector, so an element that has no list compares as selecting
    // nothing.
    for (int I = 0; List && I < List->Count(); ++I) R.push_back(List->Items(I));
    return R;
  }
  static Components Items(const TObjectList* List) {
    Components R;
    // An item that is not a TComponent becomes nullptr in the result, so it still shows up as a
    // mismatch in a comparison.
    for (int I = 0; List && I < List->Count(); ++I) R.push_back(dynamic_cast<TComponent*>(List->Items(I)));
    return R;
  }
  /// Makes Selection the common selection of every element.
  void Select(const Components& Selection) {
    // The center's list is replaced, then ConsoleCompListChanged hands it to the other elements;
    // Log is cleared last, so a test sees only the steps of its own command.
    Center->SelCompList()->Clear();
    for (TComponent* C : Selection) Center->SelCompList()->Add(C);
    Center->ConsoleCompListChanged();
    Log.clear();
  }
  void Copy(const Components& Selection) {
    Select(Selection);
    // CopySelComps copies the center's selection, so the selection is set through Select first.
    Center->CopySelComps();
  }
  static TPoint PlaceOf(const TComponent* C) {
    auto* Control = dynamic_cast<const TControl*>(C);
    // Anything that is not a control, nullptr included, gives (-1, -1), which no pasted control's
    // place equals.
    return Control ? TPoint{Control->Left(), Control->Top()} : TPoint{-1, -1};
  }

  TVelDesignCenter* Center = nullptr;
  TLoggedTreeView* Tree = nullptr;
  TLoggedInspector* Inspector = nullptr;
  Strings Log;
};

TEST_F(CenterCommands, APastedCopyLandsOneStepAwayUnderANewNameAndBecomesTheSelection) {
  Copy({Button1});
  const int Before = Stage->ComponentCount();
  auto* Pasted = dynamic_cast<TButton*>(Center->PasteComps());
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Stage->ComponentCount(), Before + 1);
  EXPECT_EQ(Pasted->Owner(), Stage);
  EXPECT_EQ(Pasted->Parent(), Stage);
  // Button1 sits at (10, 10), as the clicks at 20 + 10 + 5 below assume; with the default step of
  // 4 to the right and 4 down, the copy lands at (14, 14).
  EXPECT_EQ(PlaceOf(Pasted), (TPoint{14, 14}));
  // The copy takes a free name in the stage, and the original keeps its own.
  EXPECT_NE(Pasted->Name(), "Button1");
  EXPECT_EQ(Stage->FindComponent(Pasted->Name()), Pasted);
  EXPECT_EQ(Button1->Name(), "Button1");
  for (const TComponentList* List : std::initializer_list<const TComponentList*>{
           Center->SelCompList(), Manager->SelectedComps(), Tree->SelectedComps()})
    EXPECT_EQ(Items(List), Components{Pasted});
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{Pasted});
  // The manager took the newcomer in: it has a sizer and its proxy.
  EXPECT_NE(Manager->GetSelectSizer(), nullptr);
  EXPECT_TRUE(Center->Dirty());
}

TEST_F(CenterCommands, ThePasteGoesIntoTheSelectedContainerOrTheNearestOneOrTheStage) {
  // A non-visual component on the stage, to show that such components do not decide where a paste
  // goes.
  auto* Data = new TComponent(Stage);
  Data->SetName("Data1");
  Copy({Edit1});
  struct TCase {
    const char* What;
    Components Selection;
    TWinControl* Target;
  };
  // The rule the cases trace: a selected container takes the paste; a single selected control
  // sends it to that control's parent, with non-visual components in the selection ignored;
  // several controls, no control, only non-visual components or the stage itself send it to the
  // stage.
  const TCase Cases[] = {
      {"a selected container", {Panel1}, Panel1},
      {"a plain control in a container", {Inner}, Panel1},
      {"a non-windowed control in a container", {Label1}, Panel1},
      {"a plain control on the stage", {Button1}, Stage},
      {"one control among non-visual components", {Data, Inner}, Panel1},
      {"several controls", {Inner, Button2}, Stage},
      {"nothing", {}, Stage},
      {"non-visual components only", {Data}, Stage},
      {"the stage", {Stage}, Stage},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Select(Case.Selection);
    auto* Pasted = dynamic_cast<TEdit*>(Center->PasteComps());
    ASSERT_NE(Pasted, nullptr);
    EXPECT_EQ(Pasted->Parent(), Case.Target);
    // Wherever the copy is parented, the stage owns it.
    EXPECT_EQ(Pasted->Owner(), Stage);
    // Each copy is removed before the next case, so every case pastes into the same stage.
    delete Pasted;
  }
}

TEST_F(CenterCommands, TheLeftOffsetMovesRightAndTheTopOffsetDown) {
  Center->SetClipPasteLeftOffset(10);
  Center->SetClipPasteTopOffset(3);
  Copy({Button2});
  // Button2 sits at (120, 10): the first paste moves the copy 10 right and 3 down to (130, 13),
  // the second by another step to (140, 16).
  EXPECT_EQ(PlaceOf(Center->PasteComps()), (TPoint{130, 13}));
  EXPECT_EQ(PlaceOf(Center->PasteComps()), (TPoint{140, 16}));
  Center->SetClipPasteLeftOffset(0);
  Center->SetClipPasteTopOffset(0);
  // With both offsets at zero the third paste lands on Button2's own place (120, 10) and not on
  // (140, 16), so each step is measured from the copied control's place and not from the previous
  // copy.
  EXPECT_EQ(PlaceOf(Center->PasteComps()), (TPoint{120, 10}));
}

TEST_F(CenterCommands, CuttingWithTheStageSelectedCopiesItButDeletesOnlyTheOthers) {
  Select({Stage, Button1});
  Center->CutSelComps();
  // Each copied component appears in the clipboard text as a line "object Name: Class", which the
  // searches below rely on.
  const std::string Text = Clipboard()->AsText();
  EXPECT_NE(Text.find("object Stage: TPanel"), std::string::npos) << Text;
  EXPECT_NE(Text.find("object Button1: TButton"), std::string::npos) << Text;
  EXPECT_EQ(Stage->FindComponent("Button1"), nullptr);
  // The stage is copied but never deleted, and it is what remains selected.
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
  EXPECT_TRUE(Center->Dirty());
  // What was cut comes back.
  Select({Button2, Edit1});
  Center->PasteComps();
  // Of the stage and Button1 on the clipboard, a single component comes back and it is a button;
  // it lands at Button1's old place (10, 10) plus the default step of 4 each way.
  const TComponent* Back = Center->SelCompList()->Count() == 1 ? Center->SelCompList()->Items(0) : nullptr;
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->ClassType(), TButton::StaticClass());
  EXPECT_EQ(PlaceOf(Back), (TPoint{14, 14}));
}

TEST_F(CenterCommands, CopyingNothingKeepsTheClipboardAndPastingNothingChangesNothing) {
  // This text survives the empty copy, and since it describes no components the paste below
  // creates nothing, returns nullptr and leaves the selection, Log and the dirty state as they
  // were.
  Clipboard()->SetAsText("kept");
  Copy({});
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  const int Before = Stage->ComponentCount();
  Select({Button1});
  EXPECT_EQ(Center->PasteComps(), nullptr);
  EXPECT_EQ(Stage->ComponentCount(), Before);
  EXPECT_EQ(Items(Center->SelCompList()), Components{Button1});
  EXPECT_EQ(Log, Strings{});
  EXPECT_FALSE(Center->Dirty());
  // No manager, no stage: nothing to paste into.
  Copy({Button1});
  // Detached from the manager, the center has no stage, so even a clipboard holding Button1 yields
  // nullptr and no new component.
  Center->SetDesignManager(nullptr);
  EXPECT_EQ(Center->PasteComps(), nullptr);
  EXPECT_EQ(Stage->ComponentCount(), Before);
}

TEST_F(CenterCommands, EachReportReachesTheElementsInItsOrder) {
  struct TCase {
    const char* What;
    std::function<void()> Report;
    Strings Expected;
  };
  // Button1 is on the clipboard for the paste case. The cases run in order on the same stage, each
  // starting from the selection the one before left.
  Copy({Button1});
  // Each list gives the steps in the order the elements hear them. The click adds 120 + 5 and 10 +
  // 5 to the offset of 20 every click here uses, landing 5 pixels inside Button2 at (120, 10). In
  // the tree case the tree already holds the new list, so only the inspector is told, before the
  // manager has it. A paste refreshes the tree before selecting the newcomer; a deletion refreshes
  // it last. A rename only refreshes the inspector.
  const TCase Cases[] = {
      {"a click on the stage",
       [&] { Click(Form, 20 + 120 + 5, 20 + 10 + 5); },
       // The press selects; the release ends the (empty) drag of the sizer.
       {"inspector.active", "inspector.refresh", "tree.select", "OnCompsChange", "inspector.values",
        "OnControlsMoved"}},
      {"a selection in the tree",
       [&] {
         TComponentList List(false);
         List.Add(Edit1);
         List.Add(Button2);
         Tree->SetSelectedComps(&List);
         // The tree already holds Edit1 and Button2, as if the user had picked them in it; Log is
         // cleared so the tree's reports of that step are not compared.
         Log.clear();
         Center->CompTreeSelCompChanged();
       },
       {"inspector.active (manager behind)", "inspector.refresh"}},
      {"the center's own list",
       [&] {
         Center->SelCompList()->Clear();
         Center->SelCompList()->Add(Inner);
         Center->ConsoleCompListChanged();
       },
       {"tree.select (manager behind)", "inspector.active (manager behind)", "inspector.refresh"}},
      {"a paste (an insertion into the stage)",
       [&] { Center->PasteComps(); },
       {"tree.refresh", "tree.select (manager behind)", "inspector.active (manager behind)", "inspector.refresh"}},
      {"controls moved", [&] { Center->DesignerSelCompMoved(); }, {"inspector.values", "OnControlsMoved"}},
      {"a property changed", [&] { Center->InspectorPropChanged(); }, {"OnInspectorPropChange"}},
      {"a node renamed", [&] { Center->CompTreeNodeNameChanged(); }, {"inspector.refresh"}},
      {"a deletion",
       [&] {
         Center->SelCompList()->Clear();
         Center->SelCompList()->Add(Button2);
         Center->DelSelCtrls();
       },
       {"tree.select (manager behind)", "inspector.active (manager behind)", "inspector.refresh", "tree.refresh"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Log.clear();
    Case.Report();
    EXPECT_EQ(Log, Case.Expected);
    // Whoever reported, every element ends on the center's selection.
    EXPECT_EQ(Items(Manager->SelectedComps()), Items(Center->SelCompList()));
    EXPECT_EQ(Items(Tree->SelectedComps()), Items(Center->SelCompList()));
    EXPECT_EQ(Items(Inspector->GetActiveComponents()), Items(Center->SelCompList()));
  }
}

TEST_F(CenterCommands, PastingAndCuttingMakeTheDesignDirty) {
  Copy({Button1});
  EXPECT_FALSE(Center->Dirty());  // copying changes nothing
  Center->PasteComps();
  EXPECT_TRUE(Manager->Dirty());
  EXPECT_TRUE(Center->Dirty());
  // Clearing the center's flag clears it on the manager, the tree and the inspector too.
  Center->SetDirty(false);
  EXPECT_FALSE(Manager->Dirty());
  EXPECT_FALSE(Tree->Dirty());
  EXPECT_FALSE(Inspector->Dirty());
  Select({Button2});
  Center->CutSelComps();
  EXPECT_TRUE(Center->Dirty());
}

TEST_F(CenterCommands, CtrlCAndCtrlVOnTheStageCopyAndPasteThroughTheApplicationsActions) {
  auto* Actions = new TActionList(Form);
  auto* CopyAction = new TAction(Form);
  CopyAction->SetActionList(Actions);
  CopyAction->SetShortCut(ShortCut('C', {ssCtrl}));
  CopyAction->OnExecute = [this](TObject*) { Center->CopySelComps(); };
  auto* PasteAction = new TAction(Form);
  PasteAction->SetActionList(Actions);
  PasteAction->SetShortCut(ShortCut('V', {ssCtrl}));
  PasteAction->OnExecute = [this](TObject*) { Center->PasteComps(); };
  auto* CutAction = new TAction(Form);
  CutAction->SetActionList(Actions);
  CutAction->SetShortCut(ShortCut('X', {ssCtrl}));
  CutAction->OnExecute = [this](TObject*) { Center->CutSelComps(); };
  // Control down, the key down and up, control up, then ProcessMessages so the shortcut has
  // reached its action before the next check.
  auto CtrlKey = [](UINT Vk) {
    InjectKey(VK_CONTROL, true);
    InjectKey(Vk, true);
    InjectKey(Vk, false);
    InjectKey(VK_CONTROL, false);
    ProcessMessages();
  };

  // Edit1 sits at (250, 10); this click lands 5 pixels inside it.
  Click(Form, 20 + 250 + 5, 20 + 10 + 5);  // Edit1
  ASSERT_EQ(Items(Center->SelCompList()), Components{Edit1});
  CtrlKey('C');
  EXPECT_NE(Clipboard()->AsText().find("object Edit1: TEdit"), std::string::npos);
  CtrlKey('V');
  ASSERT_EQ(Center->SelCompList()->Count(), 1);
  TComponent* Pasted = Center->SelCompList()->Items(0);
  EXPECT_EQ(Pasted->ClassType(), TEdit::StaticClass());
  // Edit1's place (250, 10) plus the default step of 4 each way.
  EXPECT_EQ(PlaceOf(Pasted), (TPoint{254, 14}));
  ProcessMessages();
  // The form's image is written to a PNG file; the unique_ptr deletes the bitmap GetFormImage
  // returned.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "center_pasted_edit.png");
  // The newcomer is designed: a click selects it like any other control.
  Click(Form, 20 + 10 + 5, 20 + 10 + 5);
  ASSERT_EQ(Items(Center->SelCompList()), Components{Button1});
  // The point (300, 20) in the stage is where the copy at (254, 14) covers Edit1; the click must
  // select the copy, not Edit1.
  Click(Form, 20 + 300, 20 + 20);  // where the copy lies over Edit1
  EXPECT_EQ(Items(Center->SelCompList()), Components{Pasted});
  const std::string PastedName = Pasted->Name();
  CtrlKey('X');
  EXPECT_EQ(Stage->FindComponent(PastedName), nullptr);
  // As with cutting in the center directly, the stage is left selected.
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
}

}  // namespace
