// The design actions on a designed stage joined by a design center: their
// classes, captions and hints, when each is enabled, what each does, the base
// step (dirty state and OnExecute), a center that goes away, reading them back
// from a stream, and Ctrl+C, Ctrl+V and Ctrl+X through an action list on the form.
#include "velstudio/console/design_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/surface_fixture.h"
#include "velstudio/console/VelDesignActions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/controls/shortcuts.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Components = std::vector<TComponent*>;

// The twelve classes in the order the host's action editor lists them.
const std::vector<TClass>& ActionClasses() {
  // The order here also fixes the order of the fixture's actions, and so the digit order of
  // EnabledMap.
  static const std::vector<TClass> Classes = {
      TVelDesignEditCopy::StaticClass(),
      TVelDesignEditCut::StaticClass(),
      TVelDesignEditPaste::StaticClass(),
      TVelDesignEditSelAll::StaticClass(),
      TVelDesignEditDelSel::StaticClass(),
      TVelDesignSelCtrlBringToFront::StaticClass(),
      TVelDesignSelCtrlSendToBack::StaticClass(),
      TVelDesignSelCtrlFlipSelChildren::StaticClass(),
      TVelDesignSelCtrlFlipAllChildren::StaticClass(),
      TVelDesignSelCtrlPositionAlign::StaticClass(),
      TVelDesignSelCtrlPositionSize::StaticClass(),
      TVelDesignSelCtrlPositionScale::StaticClass(),
  };
  return Classes;
}

class DesignActions : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    Center = new TVelDesignCenter(Form);
    // With a tree view, the center selects what is pasted.
    Tree = new TVelCompTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(530, 20, 100, 400);
    Center->SetDesignManager(Manager);
    Center->SetCompTreeView(Tree);
    for (TClass C : ActionClasses()) {
      // Each class is created with the form as owner. The null check fails the setup if a class is
      // not a TVelDesignAction.
      auto* A = dynamic_cast<TVelDesignAction*>(C->CreateComponent(Form));
      ASSERT_NE(A, nullptr) << C->ClassName();
      A->SetConsoleCenter(Center);
      // The handler checks that the action passes itself as sender, and counts runs by class name.
      A->OnExecute = [this, A](TObject* Sender) {
        EXPECT_EQ(Sender, A);
        ++Executed[A->ClassName()];
      };
      Actions.push_back(A);
    }
    ProcessMessages();
    Center->SetDirty(false);
  }

  template <class T>
  T* Action() const {
    // The exact class must match too, because Cut derives from Copy; otherwise asking for Copy
    // could return Cut.
    for (TVelDesignAction* A : Actions)
      if (auto* Found = dynamic_cast<T*>(A); Found && A->ClassType() == T::StaticClass()) return Found;
    return nullptr;
  }
  /// The center's selection, handed to the elements as the console does.
  void Select(std::initializer_list<TComponent*> Components) {
    Center->SelCompList()->Clear();
    for (TComponent* C : Components) Center->SelCompList()->Add(C);
    Center->ConsoleCompListChanged();
  }
  /// '1' for each enabled action after its update, '0' for each disabled one, in class order.
  std::string EnabledMap() const {
    std::string R;
    for (TVelDesignAction* A : Actions) {
      // Update must report the update as handled, then the enabled state is read.
      EXPECT_TRUE(A->Update()) << "handled";
      R += A->Enabled() ? '1' : '0';
    }
    return R;
  }
  static Components Items(const TComponentList* L) {
    Components R;
    for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I));
    return R;
  }
  /// The windowed children of the stage that are not sizers, bottom to top.
  std::vector<TControl*> StageOrder() const {
    std::vector<TControl*> R;
    for (int I = 0; I < Stage->ControlCount(); ++I)
      if (auto* W = dynamic_cast<TWinControl*>(Stage->Controls(I)); W && !IsVelDesignCtrl(W)) R.push_back(W);
    return R;
  }

  TVelDesignCenter* Center = nullptr;
  TVelCompTreeView* Tree = nullptr;
  std::vector<TVelDesignAction*> Actions;
  std::map<std::string, int> Executed;
};

TEST_F(DesignActions, ClassesCaptionsAndHints) {
  const struct {
    TVelDesignAction* Action;
    TClass Parent;
    const char* Caption;
    const char* Hint;
  } Cases[] = {
      {Action<TVelDesignEditCopy>(), TVelDesignEditAction::StaticClass(), "&Copy", ""},
      {Action<TVelDesignEditCut>(), TVelDesignEditCopy::StaticClass(), "&Cut", ""},
      {Action<TVelDesignEditPaste>(), TVelDesignEditAction::StaticClass(), "&Paste", ""},
      {Action<TVelDesignEditSelAll>(), TVelDesignEditAction::StaticClass(), "Select &All", ""},
      {Action<TVelDesignEditDelSel>(), TVelDesignEditAction::StaticClass(), "&Delete", ""},
      {Action<TVelDesignSelCtrlBringToFront>(), TVelDesignSelCtrlAction::StaticClass(), "&Bring to Front",
       "&Bring to Front|&Bring to Front"},
      {Action<TVelDesignSelCtrlSendToBack>(), TVelDesignSelCtrlAction::StaticClass(), "&Send to Back",
       "&Send to Back|&Send to Back"},
      {Action<TVelDesignSelCtrlFlipSelChildren>(), TVelDesignSelCtrlAction::StaticClass(), "&Selected",
       "&Selected|&Selected"},
      {Action<TVelDesignSelCtrlFlipAllChildren>(), TVelDesignSelCtrlAction::StaticClass(), "&All", "&All|&All"},
      {Action<TVelDesignSelCtrlPositionAlign>(), TVelDesignSelCtrlAction::StaticClass(), "&Align...",
       "&Align...|&Align..."},
      {Action<TVelDesignSelCtrlPositionSize>(), TVelDesignSelCtrlAction::StaticClass(), "&Size...",
       "&Size...|&Size..."},
      {Action<TVelDesignSelCtrlPositionScale>(), TVelDesignSelCtrlAction::StaticClass(), "Scal&e...",
       "Scal&e...|Scal&e..."},
  };
  for (const auto& C : Cases) {
    ASSERT_NE(C.Action, nullptr);
    SCOPED_TRACE(C.Action->ClassName());
    EXPECT_EQ(C.Action->ClassParent(), C.Parent);
    EXPECT_EQ(C.Action->Caption(), C.Caption);
    EXPECT_EQ(C.Action->Hint(), C.Hint);
    // Forms that hold one read back without any registration by the application.
    EXPECT_EQ(GetClass(C.Action->ClassName()), C.Action->ClassType());
  }
  EXPECT_EQ(TVelDesignSelCtrlAction::StaticClass()->ClassParent(), TVelDesignCompAction::StaticClass());
  EXPECT_EQ(TVelDesignCompAction::StaticClass()->ClassParent(), TVelDesignAction::StaticClass());
  EXPECT_EQ(TVelDesignEditAction::StaticClass()->ClassParent(), TVelDesignAction::StaticClass());
  EXPECT_EQ(TVelDesignAction::StaticClass()->ClassParent(), TCustomAction::StaticClass());

  std::vector<std::string> Published;
  // The published properties in order, with ConsoleCenter right after the inherited Name and Tag.
  for (PPropInfo P : GetPropList(Action<TVelDesignEditCopy>())) Published.push_back(P->Name);
  const std::vector<std::string> Expected = {
      "Name",     "Tag",       "ConsoleCenter", "AutoCheck",   "Caption",
      "Checked",  "Enabled",   "GroupIndex",    "HelpContext", "HelpKeyword",
      "HelpType", "Hint",      "ImageIndex",    "ShortCut",    "SecondaryShortCuts",
      "Visible",  "OnExecute", "OnHint",        "OnUpdate"};
  EXPECT_EQ(Published, Expected);
}

TEST_F(DesignActions, EnablingRules) {
  // Baseline undoes every change a case can make: manager, enabled flags, stage visibility, action
  // centers and the selection.
  auto Baseline = [&] {
    Center->SetDesignManager(Manager);
    Center->SetEnabled(true);
    Manager->SetEnabled(true);
    Stage->Show();
    for (TVelDesignAction* A : Actions) A->SetConsoleCenter(Center);
    Select({Button1});
  };
  // Data is a non-visual component owned by the stage. Selecting it enables everything, like a
  // control.
  auto* Data = new TComponent(Stage);
  const struct {
    const char* Name;
    std::function<void()> Arrange;
    const char* Enabled;  // Copy Cut Paste SelAll Delete Front Back FlipSel FlipAll Align Size Scale
  } Cases[] = {
      {"one control selected", [] {}, "111111111111"},
      {"no center",
       [&] {
         for (TVelDesignAction* A : Actions) A->SetConsoleCenter(nullptr);
       },
       "000000000000"},
      {"the center is disabled", [&] { Center->SetEnabled(false); }, "000000000000"},
      {"the center is disabled, its manager not",
       [&] {
         Center->SetEnabled(false);
         Manager->SetEnabled(true);
       },
       "000000000000"},
      {"the manager is disabled", [&] { Manager->SetEnabled(false); }, "000000000000"},
      {"the center has no manager", [&] { Center->SetDesignManager(nullptr); }, "000000000000"},
      {"the stage is hidden", [&] { Stage->Hide(); }, "000000000000"},
      {"nothing is selected", [&] { Select({}); }, "001100000000"},
      {"only the stage is selected", [&] { Select({Stage}); }, "001101111111"},
      {"the stage first, then a control",
       [&] {
         Select({Stage, Button1});
       },
       "001101111111"},
      {"a control, then the stage",
       [&] {
         Select({Button1, Stage});
       },
       "111111111111"},
      {"a non-visual component", [&] { Select({Data}); }, "111111111111"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Baseline();
    C.Arrange();
    EXPECT_EQ(EnabledMap(), C.Enabled);
  }
  // Update decides alone: neither the list nor the action's own OnUpdate is asked.
  int Updates = 0;
  auto* List = new TActionList(Form);
  Action<TVelDesignEditCopy>()->SetActionList(List);
  List->OnUpdate = [&](TBasicAction*, bool& Handled) {
    ++Updates;
    Handled = true;
  };
  Action<TVelDesignEditCopy>()->OnUpdate = [&](TObject*) { ++Updates; };
  Baseline();
  Select({});
  // The action is enabled by hand first, so the check shows that the list update turned it off.
  Action<TVelDesignEditCopy>()->SetEnabled(true);
  List->UpdateActions();
  EXPECT_FALSE(Action<TVelDesignEditCopy>()->Enabled());
  EXPECT_EQ(Updates, 0);
}

TEST_F(DesignActions, UpdateTargetKeepsEnabledOnlyWithACenterAndAVisibleStage) {
  auto* Copy = Action<TVelDesignEditCopy>();
  auto* Paste = Action<TVelDesignEditPaste>();
  Select({Stage});  // the stage first does not matter here
  // Both actions need only a center and a visible stage, so they stay enabled even with the stage
  // selected.
  for (TVelDesignAction* A : {static_cast<TVelDesignAction*>(Copy), static_cast<TVelDesignAction*>(Paste)}) {
    A->SetEnabled(true);
    A->UpdateTarget(Form);
    EXPECT_TRUE(A->Enabled()) << A->ClassName();
  }
  // Copy and Cut also need a selection.
  Select({});
  Copy->UpdateTarget(Form);
  Action<TVelDesignEditCut>()->UpdateTarget(Form);
  Paste->UpdateTarget(Form);
  EXPECT_FALSE(Copy->Enabled());
  EXPECT_FALSE(Action<TVelDesignEditCut>()->Enabled());
  EXPECT_TRUE(Paste->Enabled());
  // A disabled action stays disabled; a hidden stage or no center disables.
  Paste->SetEnabled(false);
  Paste->UpdateTarget(Form);
  EXPECT_FALSE(Paste->Enabled());
  Paste->SetEnabled(true);
  Stage->Hide();
  Paste->UpdateTarget(Form);
  EXPECT_FALSE(Paste->Enabled());
  Stage->Show();
  Paste->SetEnabled(true);
  Paste->SetConsoleCenter(nullptr);
  Paste->UpdateTarget(Form);
  EXPECT_FALSE(Paste->Enabled());
}

// ------------------------------------------------------------ effects

class ActionEffect;
// A parameter for the effect tests: the action class to run, how to prepare, what to check
// afterwards, and whether running it marks the center dirty.
struct TEffectCase {
  const char* Name;
  TClass Class;
  std::function<void(ActionEffect&)> Arrange;
  std::function<void(ActionEffect&)> Check;
  bool MarksDirty;
};

// GoogleTest prints a parameter through this, so failures name the case.
void PrintTo(const TEffectCase& C, std::ostream* Os) { *Os << C.Name; }

// Re-exports the fixture's protected members and controls, so the case lambdas can reach them
// through the fixture reference.
class ActionEffect : public DesignActions, public ::testing::WithParamInterface<TEffectCase> {
 public:
  using DesignActions::Action;
  using DesignActions::Center;
  using DesignActions::Items;
  using DesignActions::Select;
  using DesignActions::StageOrder;
  TPanel* StagePanel() const { return Stage; }
  TButton* B1() const { return Button1; }
  TButton* B2() const { return Button2; }
  TPanel* P1() const { return Panel1; }
  TButton* InnerButton() const { return Inner; }
  TLabel* L1() const { return Label1; }
  TEdit* E1() const { return Edit1; }
  TVelDesignAction* Of(TClass C) const {
    for (TVelDesignAction* A : Actions)
      if (A->ClassType() == C) return A;
    return nullptr;
  }
  int ExecutedOf(TClass C) { return Executed[C->ClassName()]; }
};

TEST_P(ActionEffect, RunsItsCommandThenTheBaseStep) {
  const TEffectCase& C = GetParam();
  C.Arrange(*this);
  // The center is reset after Arrange, because Arrange may dirty it (Paste copies first).
  Center->SetDirty(false);
  TVelDesignAction* A = Of(C.Class);
  ASSERT_NE(A, nullptr);
  const bool Result = A->Execute();
  ProcessMessages();
  C.Check(*this);
  EXPECT_EQ(Center->Dirty(), C.MarksDirty);
  // The base step fires OnExecute (and answers that a handler ran); select all does neither.
  EXPECT_EQ(ExecutedOf(C.Class), C.MarksDirty ? 1 : 0);
  // Execute answers true in every case, select all included.
  EXPECT_EQ(Result, true);
}

INSTANTIATE_TEST_SUITE_P(
    DesignActions, ActionEffect,
    ::testing::Values(TEffectCase{"Copy", TVelDesignEditCopy::StaticClass(),
                                  [](ActionEffect& F) { F.Select({F.B1()}); },
                                  [](ActionEffect& F) {
                                    EXPECT_NE(Clipboard()->AsText().find("object Button1: TButton"), std::string::npos);
                                    EXPECT_EQ(F.StagePanel()->FindComponent("Button1"), F.B1());
                                  },
                                  true},
                      TEffectCase{"Cut", TVelDesignEditCut::StaticClass(), [](ActionEffect& F) { F.Select({F.B1()}); },
                                  [](ActionEffect& F) {
                                    EXPECT_NE(Clipboard()->AsText().find("object Button1: TButton"), std::string::npos);
                                    EXPECT_EQ(F.StagePanel()->FindComponent("Button1"), nullptr);
                                    EXPECT_EQ(F.Items(F.Center->SelCompList()), Components{F.StagePanel()});
                                  },
                                  true},
                      TEffectCase{"Paste", TVelDesignEditPaste::StaticClass(),
                                  [](ActionEffect& F) {
                                    F.Select({F.B1()});
                                    // The copy puts Button1 on the clipboard, so the paste has
                                    // something to read.
                                    F.Center->CopySelComps();
                                  },
                                  [](ActionEffect& F) {
                                    // Button1 and Button2 already exist, so the pasted copy is
                                    // named Button3.
                                    auto* Pasted = dynamic_cast<TButton*>(F.StagePanel()->FindComponent("Button3"));
                                    ASSERT_NE(Pasted, nullptr);
                                    EXPECT_EQ(Pasted->Parent(), F.StagePanel());
                                    // The pasted button is 80 wide and 24 high, placed at 14,14 on
                                    // the stage.
                                    EXPECT_EQ(Pasted->BoundsRect(), (TRect{14, 14, 94, 38}));
                                    EXPECT_EQ(F.Items(F.Center->SelCompList()), Components{Pasted});
                                  },
                                  true},
                      TEffectCase{"SelectAll", TVelDesignEditSelAll::StaticClass(),
                                  [](ActionEffect& F) { F.Select({}); },
                                  [](ActionEffect& F) {
                                    // Select all gives the six designed components in this order;
                                    // the stage itself is not included.
                                    EXPECT_EQ(F.Items(F.Center->SelCompList()),
                                              (Components{F.B1(), F.B2(), F.P1(), F.InnerButton(), F.L1(), F.E1()}));
                                  },
                                  false},
                      TEffectCase{"Delete", TVelDesignEditDelSel::StaticClass(),
                                  [](ActionEffect& F) {
                                    F.Select({F.B2(), F.E1()});
                                  },
                                  [](ActionEffect& F) {
                                    EXPECT_EQ(F.StagePanel()->FindComponent("Button2"), nullptr);
                                    EXPECT_EQ(F.StagePanel()->FindComponent("Edit1"), nullptr);
                                    EXPECT_EQ(F.Items(F.Center->SelCompList()), Components{F.StagePanel()});
                                  },
                                  true},
                      TEffectCase{"BringToFront", TVelDesignSelCtrlBringToFront::StaticClass(),
                                  [](ActionEffect& F) { F.Select({F.B1()}); },
                                  [](ActionEffect& F) { EXPECT_EQ(F.StageOrder().back(), F.B1()); }, true},
                      TEffectCase{"SendToBack", TVelDesignSelCtrlSendToBack::StaticClass(),
                                  [](ActionEffect& F) { F.Select({F.E1()}); },
                                  [](ActionEffect& F) { EXPECT_EQ(F.StageOrder().front(), F.E1()); }, true},
                      TEffectCase{"FlipSelected", TVelDesignSelCtrlFlipSelChildren::StaticClass(),
                                  [](ActionEffect& F) { F.Select({F.P1()}); },
                                  [](ActionEffect& F) {
                                    // The expected value follows the mirror formula ClientWidth −
                                    // 10 − 60, applied inside P1. P1 itself stays at Left 10.
                                    EXPECT_EQ(F.InnerButton()->Left(), F.P1()->ClientWidth() - 10 - 60);
                                    EXPECT_EQ(F.P1()->Left(), 10);
                                  },
                                  true},
                      TEffectCase{"FlipAll", TVelDesignSelCtrlFlipAllChildren::StaticClass(),
                                  [](ActionEffect& F) { F.Select({F.P1()}); },
                                  [](ActionEffect& F) {
                                    // The stage's own children are mirrored the same way, using
                                    // each control's width: 80 for Button1 and 200 for P1.
                                    EXPECT_EQ(F.B1()->Left(), F.StagePanel()->ClientWidth() - 10 - 80);
                                    EXPECT_EQ(F.P1()->Left(), F.StagePanel()->ClientWidth() - 10 - 200);
                                    // Mirrored once inside the selected panel as well, not twice.
                                    EXPECT_EQ(F.InnerButton()->Left(), F.P1()->ClientWidth() - 10 - 60);
                                  },
                                  true}),
    [](const ::testing::TestParamInfo<TEffectCase>& Info) { return std::string(Info.param.Name); });

// ------------------------------------------------------------ the base step

TEST_F(DesignActions, ADisabledActionRunsNoCommandWhateverStartsIt) {
  Select({Button2});
  Center->SetEnabled(false);
  // With the center disabled, Execute answers false and runs neither the command nor OnExecute.
  EXPECT_FALSE(Action<TVelDesignEditDelSel>()->Execute());
  EXPECT_FALSE(Action<TVelDesignEditSelAll>()->Execute());
  EXPECT_EQ(Stage->FindComponent("Button2"), Button2);
  EXPECT_EQ(Executed["TVelDesignEditDelSel"], 0);
  // The base step still marks an assigned center dirty.
  EXPECT_TRUE(Center->Dirty());

  // Without a manager nothing can be reached: the commands do nothing.
  Center->SetEnabled(true);
  Center->SetDesignManager(nullptr);
  const int Count = Stage->ComponentCount();
  // (No dialog opens either: the dialog commands are disabled too.)
  for (TVelDesignAction* A : Actions) EXPECT_FALSE(A->Execute()) << A->ClassName();
  EXPECT_EQ(Stage->ComponentCount(), Count);
  // Button2 keeps its place at Left 120, so no align, size or flip command ran.
  EXPECT_EQ(Button2->Left(), 120);
}

TEST_F(DesignActions, TheCenterThatGoesIsForgotten) {
  auto* Copy = Action<TVelDesignEditCopy>();
  Select({Button1});
  ASSERT_TRUE(Copy->Update());
  ASSERT_TRUE(Copy->Enabled());
  // Deleting the center must clear every action's reference to it.
  delete Center;
  Center = nullptr;
  for (TVelDesignAction* A : Actions) EXPECT_EQ(A->ConsoleCenter(), nullptr) << A->ClassName();
  EXPECT_EQ(EnabledMap(), "000000000000");
  for (TVelDesignAction* A : Actions) EXPECT_FALSE(A->Execute()) << A->ClassName();
}

TEST_F(DesignActions, AnOnExecuteHandlerMayDestroyItsAction) {
  auto* Copy = Action<TVelDesignEditCopy>();
  Select({Button1});
  // The handler deletes the action that runs it. Execute must still return true without touching
  // the center afterwards, which stays clean.
  Copy->OnExecute = [](TObject* Sender) { delete Sender; };
  // The deleted action is removed from the list, so later fixture code does not reach it.
  Actions.erase(std::find(Actions.begin(), Actions.end(), Copy));
  EXPECT_TRUE(Copy->Execute());
  EXPECT_FALSE(Center->Dirty());
}

TEST_F(DesignActions, AFormWithDesignActionsReadsBackWithItsCenter) {
  auto* Holder = new TForm(Application());
  Holder->SetName("Holder");
  auto* HeldCenter = new TVelDesignCenter(Holder);
  HeldCenter->SetName("Center1");
  auto* List = new TActionList(Holder);
  List->SetName("ActionList1");
  auto* Cut = new TVelDesignEditCut(Holder);
  Cut->SetName("Cut1");
  Cut->SetActionList(List);
  Cut->SetConsoleCenter(HeldCenter);
  Cut->SetShortCut(ShortCut('X', {ssCtrl}));
  Cut->SetCaption("Cu&t it");
  TMemoryStream Stream;
  Stream.WriteComponent(Holder);
  // The original form is gone before reading, so the references read back can only resolve to the
  // new form's components.
  delete Holder;

  Stream.SetPosition(0);
  auto* Copy = new TForm(Application());
  Stream.ReadComponent(Copy);
  auto* Read = dynamic_cast<TVelDesignEditCut*>(Copy->FindComponent("Cut1"));
  ASSERT_NE(Read, nullptr);
  // The center and action list references are restored by component name within the read form.
  EXPECT_EQ(Read->ConsoleCenter(), Copy->FindComponent("Center1"));
  EXPECT_EQ(Read->ActionList(), Copy->FindComponent("ActionList1"));
  EXPECT_EQ(Read->ShortCut(), ShortCut('X', {ssCtrl}));
  EXPECT_EQ(Read->Caption(), "Cu&t it");
}

// ------------------------------------------------------------ shortcuts

TEST_F(DesignActions, CtrlCCtrlVAndCtrlXThroughAnActionListOnTheForm) {
  auto* List = new TActionList(Form);
  // Shortcuts only work for an action that is in a list, so each action joins the form's list
  // before its shortcut is set.
  auto Shortcut = [&](TVelDesignAction* A, WORD Key) {
    A->SetActionList(List);
    A->SetShortCut(ShortCut(Key, {ssCtrl}));
  };
  Shortcut(Action<TVelDesignEditCopy>(), 'C');
  Shortcut(Action<TVelDesignEditPaste>(), 'V');
  Shortcut(Action<TVelDesignEditCut>(), 'X');
  // Injects a full Ctrl+key press and release, then pumps messages so the action list sees the
  // shortcut.
  auto CtrlKey = [](UINT Vk) {
    InjectKey(VK_CONTROL, true);
    InjectKey(Vk, true);
    InjectKey(Vk, false);
    InjectKey(VK_CONTROL, false);
    ProcessMessages();
  };

  // A real click selects Edit1 and gives the form the keyboard for the shortcuts.
  ClickAt(At(Edit1, 5, 5));
  ASSERT_EQ(Items(Center->SelCompList()), Components{Edit1});
  CtrlKey('C');
  EXPECT_NE(Clipboard()->AsText().find("object Edit1: TEdit"), std::string::npos);
  CtrlKey('V');
  ASSERT_EQ(Center->SelCompList()->Count(), 1);
  TComponent* Pasted = Center->SelCompList()->Items(0);
  ASSERT_NE(Pasted, Edit1);
  EXPECT_EQ(Pasted->ClassType(), TEdit::StaticClass());
  // The pasted edit is 100 wide and 24 high, placed at 254,14.
  EXPECT_EQ(dynamic_cast<TControl*>(Pasted)->BoundsRect(), (TRect{254, 14, 354, 38}));
  EXPECT_EQ(Executed["TVelDesignEditPaste"], 1);
  EXPECT_TRUE(Center->Dirty());

  // With the design switched off, the shortcut runs nothing.
  Center->SetEnabled(false);
  // With the design disabled, neither Ctrl+V nor Ctrl+X may change the number of stage components.
  const int Count = Stage->ComponentCount();
  CtrlKey('V');
  CtrlKey('X');
  EXPECT_EQ(Stage->ComponentCount(), Count);

  // Switched on again, a click gives the keyboard back to the designed control.
  Center->SetEnabled(true);
  // Clicks at 98,21 inside the pasted 100-wide edit, which selects it.
  ClickAt(At(dynamic_cast<TControl*>(Pasted), 98, 21));
  ASSERT_EQ(Items(Center->SelCompList()), Components{Pasted});
  const std::string Name = Pasted->Name();
  CtrlKey('X');
  EXPECT_EQ(Stage->FindComponent(Name), nullptr);
  // After Cut removes the edit, the selection falls back to the stage.
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
}

}  // namespace
