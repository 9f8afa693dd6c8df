// Actions and action lists: Execute and Update through the list, the
// application and the action; clients linked to actions (buttons and menu
// items) through real input; idle updates; shortcuts typed on a form.
#include "velstudio/platform/controls/actnlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;

namespace {

// An action whose Update decides its enabled state itself and reports the
// update as handled, as the library's design actions do.
class TJudgedAction : public TCustomAction {
  VEL_CLASS(TJudgedAction, TCustomAction)
  explicit TJudgedAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  // Allowed is the enabled state that Update applies. Throws makes Update raise EConvertError
  // before it touches Enabled, so the tests can see how callers treat an update that fails.
  // Updates counts every call, including the ones that raise.
  bool Allowed = true;
  bool Throws = false;
  int Updates = 0;
  // Update counts before it can throw, so raising calls are counted too; the idle test relies on
  // this when it expects four updates after two of them raised. Returning true reports the update
  // as handled whatever Allowed is.
  bool Update() override {
    ++Updates;
    if (Throws) throw EConvertError("cannot decide");
    SetEnabled(Allowed);
    return true;
  }
};

// An action that works on edits that have the focus.
class TEditTargetAction : public TAction {
  VEL_CLASS(TEditTargetAction, TAction)
  explicit TEditTargetAction(TComponent* AOwner) : TAction(AOwner) {}
  std::vector<std::string> Log;
  // Any TCustomEdit is accepted as a target. Log records each call with the target's name, so a
  // test can check both the order of the calls and which control received them.
  bool HandlesTarget(TObject* Target) override { return dynamic_cast<TCustomEdit*>(Target) != nullptr; }
  void ExecuteTarget(TObject* Target) override { Log.push_back("execute " + static_cast<TEdit*>(Target)->Name()); }
  void UpdateTarget(TObject* Target) override { Log.push_back("update " + static_cast<TEdit*>(Target)->Name()); }
};

}  // namespace

VEL_IMPLEMENT_CLASS(TJudgedAction, "Tests");
VEL_IMPLEMENT_CLASS(TEditTargetAction, "Tests");

class Actions : public WindowFixture {
 protected:
  // Presses and releases the key, then pumps the queue so the key has been fully handled before
  // the caller checks anything. Char is passed only with the key-down.
  static void Key(UINT Vk, char32_t Char = 0) {
    InjectKey(Vk, true, Char);
    InjectKey(Vk, false);
    ProcessMessages();
  }
  // Ctrl goes down before Key and comes up after it, so the key arrives with Ctrl held. The final
  // pump delivers the Ctrl release before the test goes on.
  static void CtrlKey(UINT Vk) {
    InjectKey(VK_CONTROL, true);
    Key(Vk);
    InjectKey(VK_CONTROL, false);
    ProcessMessages();
  }
  /// Lets the application go idle once (nothing waits in the queue).
  static void GoIdle() {
    // Draining the queue first leaves HandleMessage with nothing waiting, which is the idle case
    // described above.
    ProcessMessages();
    Application()->HandleMessage();
  }
};

// ----------------------------------------------------------- Execute and Update

TEST_F(Actions, ExecuteAsksTheListTheApplicationAndTheActionInTurn) {
  // Enabled is the action's state before Execute. The paired flags choose whether each handler is
  // assigned and what it sets Handled to. Result is what Execute must return, and Calls is the
  // order in which the handlers must be reached.
  struct TCase {
    const char* Name;
    bool Enabled;
    bool ListHandles, ListAssigned;
    bool AppHandles, AppAssigned;
    bool ActionAssigned;
    bool UpdateDisables, UpdateThrows;
    bool Result;
    std::vector<std::string> Calls;
  };
  // The chain stops at the first handler that sets Handled. For example, in "the list passes on"
  // the list answers false and the application answers true, so Calls is {"list","app"} and
  // Execute returns true. In "no handler at all" nothing is assigned and Execute returns false. In
  // the two update cases, OnUpdate runs before any handler and leaves the action disabled, so no
  // handler is called at all.
  const std::vector<TCase> Cases{
      {"disabled action", false, false, true, false, true, true, false, false, false, {}},
      {"handled by the list", true, true, true, false, true, true, false, false, true, {"list"}},
      {"the list passes on", true, false, true, true, true, true, false, false, true, {"list", "app"}},
      {"handled by the application", true, false, false, true, true, true, false, false, true, {"app"}},
      {"handled by the action", true, false, true, false, true, true, false, false, true, {"list", "app", "action"}},
      {"no handler at all", true, false, false, false, false, false, false, false, false, {}},
      {"its update disables it", true, false, true, false, true, true, true, false, false, {}},
      {"its update raises", true, false, true, false, true, true, false, true, false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::string> Calls;
    TForm* Form = NewForm(100, 100);
    auto* List = new TActionList(Form);
    auto* A = new TAction(Form);
    A->SetActionList(List);
    A->SetEnabled(C.Enabled);
    if (C.ListAssigned)
      List->OnExecute = [&](TBasicAction* Act, bool& Handled) {
        EXPECT_EQ(Act, A);
        Calls.push_back("list");
        Handled = C.ListHandles;
      };
    if (C.AppAssigned)
      Application()->OnActionExecute = [&](TBasicAction*, bool& Handled) {
        Calls.push_back("app");
        Handled = C.AppHandles;
      };
    if (C.ActionAssigned) {
      A->OnExecute = [&](TObject* Sender) {
        EXPECT_EQ(Sender, A);
        Calls.push_back("action");
      };
    }
    // Only one of these two flags is set in any case, so the two assignments never compete.
    if (C.UpdateDisables) A->OnUpdate = [&](TObject*) { A->SetEnabled(false); };
    if (C.UpdateThrows) A->OnUpdate = [](TObject*) { throw std::runtime_error("broken rule"); };
    EXPECT_EQ(A->Execute(), C.Result);
    EXPECT_EQ(Calls, C.Calls);
    if (C.UpdateThrows) {
      EXPECT_FALSE(A->Enabled()) << "an update that raises disables the action";
    }
    Application()->OnActionExecute = nullptr;
    // The form owns both List and A, so deleting it frees them before the next case builds fresh
    // ones.
    delete Form;
  }
}

TEST_F(Actions, UpdateAsksTheListTheApplicationAndTheAction) {
  struct TCase {
    const char* Name;
    bool ListHandles, AppHandles, ActionAssigned;
    bool Result;
    std::vector<std::string> Calls;
  };
  // The list is always asked first. In "nobody" the list and the application both leave Handled
  // false and there is no OnUpdate, so Update returns false after making exactly those two calls.
  const std::vector<TCase> Cases{
      {"handled by the list", true, false, true, true, {"list"}},
      {"handled by the application", false, true, true, true, {"list", "app"}},
      {"handled by the action", false, false, true, true, {"list", "app", "action"}},
      {"nobody", false, false, false, false, {"list", "app"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::string> Calls;
    // Locals are destroyed in reverse order, so A is destroyed before List at the end of every
    // iteration.
    TActionList List(nullptr);
    TAction A(nullptr);
    A.SetActionList(&List);
    List.OnUpdate = [&](TBasicAction*, bool& Handled) {
      Calls.push_back("list");
      Handled = C.ListHandles;
    };
    Application()->OnActionUpdate = [&](TBasicAction*, bool& Handled) {
      Calls.push_back("app");
      Handled = C.AppHandles;
    };
    if (C.ActionAssigned) A.OnUpdate = [&](TObject*) { Calls.push_back("action"); };
    EXPECT_EQ(A.Update(), C.Result);
    EXPECT_EQ(Calls, C.Calls);
    // Cleared for the same reason as in the Execute test: the lambda refers to this iteration's
    // Calls.
    Application()->OnActionUpdate = nullptr;
  }
}

// Execute first runs the descendant's Update. With Allowed false, Update disables the action, and
// Execute returns false without running OnExecute; Updates is then 1. With Allowed true, the next
// Execute re-enables the action and runs the handler once.
TEST_F(Actions, ADescendantsUpdateDecidesAndExecuteFollowsIt) {
  TJudgedAction A(nullptr);
  int Runs = 0;
  A.OnExecute = [&](TObject*) { ++Runs; };
  A.Allowed = false;
  EXPECT_FALSE(A.Execute());
  EXPECT_FALSE(A.Enabled());
  EXPECT_EQ(A.Updates, 1);
  A.Allowed = true;
  EXPECT_TRUE(A.Execute());
  EXPECT_EQ(Runs, 1);
  A.Throws = true;
  // SafeUpdate must catch what Update raises and return false, leaving the action disabled. A
  // later Execute raises again in Update, so Runs stays at 1.
  EXPECT_FALSE(A.SafeUpdate());
  EXPECT_FALSE(A.Enabled());
  EXPECT_FALSE(A.Execute());
  EXPECT_EQ(Runs, 1);
}

TEST_F(Actions, ActionsNobodyHandlesAreOfferedToTheFocusedControl) {
  TForm* Form = NewForm(200, 100);
  auto* Edit = new TEdit(Form);
  Edit->SetName("Edit1");
  Edit->SetParent(Form);
  Edit->SetFocus();
  ProcessMessages();
  // The action has no list, no OnExecute, and no application handler, since earlier tests clear
  // theirs. Execute and Update therefore fall through to the focused edit, which HandlesTarget
  // accepts.
  TEditTargetAction A(nullptr);
  EXPECT_TRUE(A.Execute());
  EXPECT_TRUE(A.Update());
  // Execute brings the action up to date first.
  EXPECT_EQ(A.Log, (std::vector<std::string>{"update Edit1", "execute Edit1", "update Edit1"}));
}

// Bold keeps GroupIndex 0, so each Execute simply toggles its check. Left and Right share group 1
// and behave like radio items: checking one clears the other, and executing the checked one leaves
// it checked.
TEST_F(Actions, AutoCheckAndGroupsOfOneList) {
  TActionList List(nullptr);
  TAction Bold(nullptr), Left(nullptr), Right(nullptr);
  for (TAction* A : {&Bold, &Left, &Right}) {
    A->SetActionList(&List);
    A->SetAutoCheck(true);
  }
  Left.SetGroupIndex(1);
  Right.SetGroupIndex(1);
  EXPECT_FALSE(Bold.Execute()) << "no handler ran, the check flipped all the same";
  EXPECT_TRUE(Bold.Checked());
  Bold.Execute();
  EXPECT_FALSE(Bold.Checked());
  Left.Execute();
  EXPECT_TRUE(Left.Checked());
  Right.Execute();
  EXPECT_TRUE(Right.Checked());
  EXPECT_FALSE(Left.Checked()) << "one checked action of a group unchecks the others";
  Right.Execute();
  EXPECT_TRUE(Right.Checked()) << "a checked action of a group stays checked";
  EXPECT_FALSE(Bold.Checked());
}

// None of these objects has an owner, so the test deletes each of them itself.
TEST_F(Actions, ListsKeepCategoriesAndLetGoOfTheirActions) {
  auto* List = new TActionList(nullptr);
  auto* Copy = new TAction(nullptr);
  auto* Paste = new TAction(nullptr);
  auto* Front = new TAction(nullptr);
  Copy->SetCategory("Edit");
  Paste->SetCategory("edit");
  Front->SetCategory("Control");
  int Changes = 0;
  List->OnChange = [&](TObject*) { ++Changes; };
  for (TAction* A : {Copy, Front, Paste}) A->SetActionList(List);
  // Each SetActionList adds one action and fires OnChange once, which gives three changes for
  // three actions.
  EXPECT_EQ(Changes, 3);
  // Categories are matched without regard to case and keep the spelling of the first action that
  // brought them. Copy's "Edit" comes first and Paste's "edit" joins it, so the list holds two
  // categories, in the order they were added.
  EXPECT_EQ(List->Categories(), (std::vector<std::string>{"Edit", "Control"}));
  EXPECT_EQ(List->ActionsInCategory("EDIT"), (std::vector<TContainedAction*>{Copy, Paste}));
  // SetIndex moves Paste to the front of the list, and both the list and the action report the new
  // position.
  Paste->SetIndex(0);
  EXPECT_EQ(List->Actions(0), Paste);
  EXPECT_EQ(Paste->Index(), 0);
  // With three actions the valid indexes are 0 to 2, so asking for 3 raises EListError.
  EXPECT_THROW(List->Actions(3), EListError);
  delete Copy;
  EXPECT_EQ(List->ActionCount(), 2) << "a destroyed action leaves its list";
  delete List;
  EXPECT_EQ(Paste->ActionList(), nullptr) << "the actions outlive their list";
  EXPECT_EQ(Paste->Index(), -1);
  delete Paste;
  delete Front;
}

TEST_F(Actions, ShortCutTextsRoundTrip) {
  struct TCase {
    const char* Text;
    TShortCut ShortCut;
    const char* Written;
  };
  // Parsing ignores case and spaces around "+", and it accepts "Delete" although it writes "Del".
  // Modifiers are always written as Ctrl, then Shift. VK_F1 + 3 is the F4 key. Each text it cannot
  // parse gives an empty TShortCut, and an empty TShortCut is written as "".
  const std::vector<TCase> Cases{
      {"Ctrl+C", ShortCut('C', {ssCtrl}), "Ctrl+C"},
      {"ctrl + shift + z", ShortCut('Z', {ssCtrl, ssShift}), "Ctrl+Shift+Z"},
      {"Shift+Del", ShortCut(VK_DELETE, {ssShift}), "Shift+Del"},
      {"Delete", ShortCut(VK_DELETE, {}), "Del"},
      {"Alt+F4", ShortCut(VK_F1 + 3, {ssAlt}), "Alt+F4"},
      {"F12", ShortCut(VK_F12, {}), "F12"},
      {"Ctrl+Ins", ShortCut(VK_INSERT, {ssCtrl}), "Ctrl+Ins"},
      {"Esc", ShortCut(VK_ESCAPE, {}), "Esc"},
      {"Ctrl+", TShortCut{}, ""},
      {"Hyper+C", TShortCut{}, ""},
      {"F13", TShortCut{}, ""},
      {"", TShortCut{}, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TextToShortCut(C.Text), C.ShortCut);
    EXPECT_EQ(ShortCutToText(C.ShortCut), C.Written);
  }
  // ShortCutToKey splits a shortcut back into its key and its set of modifiers.
  WORD Key = 0;
  TShiftState Shift;
  ShortCutToKey(TextToShortCut("Ctrl+Alt+X"), Key, Shift);
  EXPECT_EQ(Key, 'X');
  EXPECT_EQ(Shift, (TShiftState{ssCtrl, ssAlt}));
}

TEST_F(Actions, AnActionPublishesWhatItsClientsShow) {
  struct TProp {
    const char* Name;
    const char* Type;
  };
  const std::vector<TProp> Expected{
      {"Name", "string"},
      {"Tag", "Integer"},
      {"Category", "string"},
      {"AutoCheck", "Boolean"},
      {"Caption", "string"},
      {"Checked", "Boolean"},
      {"Enabled", "Boolean"},
      {"GroupIndex", "Integer"},
      {"HelpContext", "THelpContext"},
      {"HelpKeyword", "string"},
      {"HelpType", "THelpType"},
      {"Hint", "string"},
      {"ImageIndex", "Integer"},
      {"ShortCut", "TShortCut"},
      {"SecondaryShortCuts", "TShortCutList"},
      {"Visible", "Boolean"},
      {"OnExecute", "TNotifyEvent"},
      {"OnHint", "THintEvent"},
      {"OnUpdate", "TNotifyEvent"},
  };
  const std::vector<PPropInfo> Props = GetPropList(TAction::StaticClass()->ClassInfo());
  // The sizes are compared first so that an extra or missing property fails here rather than
  // reading past Expected. The loop then also checks that the properties come in this order.
  ASSERT_EQ(Props.size(), Expected.size());
  for (std::size_t I = 0; I < Props.size(); ++I) {
    EXPECT_EQ(Props[I]->Name, Expected[I].Name);
    EXPECT_EQ(Props[I]->PropType->Name, Expected[I].Type) << Expected[I].Name;
  }
  // Defaults: nothing of a fresh action is stored but what was set.
  TAction A(nullptr);
  TMemoryStream S;
  // S holds a fresh action. S2 holds the same action after three properties were set, and it must
  // be larger and read back into B with those values. This shows that default values are not
  // written.
  S.WriteComponent(&A);
  A.SetShortCut(TextToShortCut("Ctrl+S"));
  A.SetHelpType(htContext);
  A.SetHelpContext(THelpContext(12));
  TMemoryStream S2;
  S2.WriteComponent(&A);
  S2.SetPosition(0);
  TAction B(nullptr);
  S2.ReadComponent(&B);
  EXPECT_EQ(B.ShortCut(), TextToShortCut("Ctrl+S"));
  EXPECT_EQ(B.HelpType(), htContext);
  EXPECT_EQ(B.HelpContext(), THelpContext(12));
  EXPECT_LT(S.Size(), S2.Size());
}

// ------------------------------------------------------------------ clients

TEST_F(Actions, AButtonShowsItsActionFollowsItAndRunsItWhenClicked) {
  TForm* Form = NewForm(200, 120);
  auto* A = new TAction(Form);
  A->SetCaption("&Copy");
  A->SetHint("Copy|Copies the selection");
  auto* B = new TButton(Form);
  B->SetParent(Form);
  B->SetBounds(10, 10, 80, 25);
  // Linking the action copies its caption and hint into the button at once.
  B->SetAction(A);
  EXPECT_EQ(B->Action(), A);
  EXPECT_EQ(B->Caption(), "&Copy");
  EXPECT_EQ(B->Hint(), "Copy|Copies the selection");

  A->SetEnabled(false);
  EXPECT_FALSE(B->Enabled());
  A->SetEnabled(true);
  A->SetCaption("&Kopieren");
  EXPECT_EQ(B->Caption(), "&Kopieren");
  A->SetVisible(false);
  EXPECT_FALSE(B->Visible());
  A->SetVisible(true);
  // A caption of the button's own stops it following the action's caption, nothing else.
  B->SetCaption("Mine");
  A->SetCaption("&Copy");
  EXPECT_EQ(B->Caption(), "Mine");
  A->SetHint("Other");
  EXPECT_EQ(B->Hint(), "Other");

  std::vector<TComponent*> Runs;
  // While the action runs, ActionComponent names the client that started it, and it is cleared
  // again once Execute returns.
  A->OnExecute = [&](TObject*) { Runs.push_back(A->ActionComponent()); };
  Click(Form, 30, 20);
  EXPECT_EQ(Runs, std::vector<TComponent*>{B}) << "the click ran the action, from the button";
  EXPECT_EQ(A->ActionComponent(), nullptr);

  // A destroyed action leaves the button as it was, without an action.
  delete A;
  // Deleting the action unlinks it from the button. The button keeps the caption it had, and a
  // click then runs its own OnClick.
  EXPECT_EQ(B->Action(), nullptr);
  EXPECT_EQ(B->Caption(), "Mine");
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  Click(Form, 30, 20);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(Actions, AHandlerMayFreeTheActionOrTheMenuItemThatRanIt) {
  TForm* Form = NewForm(200, 120);
  auto* A = new TAction(Form);
  auto* B = new TButton(Form);
  B->SetParent(Form);
  B->SetBounds(10, 10, 80, 25);
  B->SetAction(A);
  // The action deletes itself while it is executing. The button must notice this and drop its
  // link.
  A->OnExecute = [&](TObject*) { delete A; };
  Click(Form, 30, 20);
  EXPECT_EQ(B->Action(), nullptr);
  // A menu item may be freed by what it runs (a menu that rebuilds itself).
  auto* A2 = new TAction(Form);
  // Item has no owner and is deleted inside the handler that it started. After that the action
  // must have no clients left and no ActionComponent.
  auto* Item = new TMenuItem(nullptr);
  Item->SetAction(A2);
  A2->OnExecute = [&](TObject* Sender) {
    EXPECT_EQ(static_cast<TAction*>(Sender)->ActionComponent(), Item);
    delete Item;
  };
  Item->Click();
  EXPECT_EQ(A2->ClientCount(), 0);
  EXPECT_EQ(A2->ActionComponent(), nullptr);
}

TEST_F(Actions, MenuItemsFollowTheirActionAndThePopupUpdatesItFirst) {
  TForm* Form = NewForm(300, 200);
  auto* Menu = new TPopupMenu(Form);
  auto* A = new TJudgedAction(Form);
  A->SetCaption("&Paste");
  A->SetChecked(true);
  A->SetImageIndex(3);
  auto* Item = new TMenuItem(Form);
  Item->SetCaption("&Paste");
  Menu->Items()->Add(Item);
  // Linking the item copies Checked and ImageIndex from the action, and later changes to Checked
  // keep following it.
  Item->SetAction(A);
  EXPECT_EQ(Item->Caption(), "&Paste");
  EXPECT_TRUE(Item->Checked());
  EXPECT_EQ(Item->ImageIndex(), 3);
  A->SetChecked(false);
  EXPECT_FALSE(Item->Checked());

  // The popup brings the action up to date before the menu shows.
  A->Allowed = false;
  // Popup must update the action exactly once before the menu shows. With Allowed false, that
  // update disables the action and so the item.
  Menu->Popup(50, 50);
  EXPECT_EQ(A->Updates, 1);
  EXPECT_FALSE(Item->Enabled());
  Menu->CloseMenu();
  A->Allowed = true;
  int Runs = 0;
  A->OnExecute = [&](TObject*) { ++Runs; };
  Menu->Popup(50, 50);
  EXPECT_TRUE(Item->Enabled());
  // The click is aimed at the centre of the item. Its screen rectangle is converted to the client
  // coordinates of the menu window that draws the item, and that window receives the move, the
  // press and the release.
  const TRect R = Menu->ItemScreenRect(Item);
  HWND Wnd = Menu->ItemWindow(Item);
  TPoint P = Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  ScreenToClient(Wnd, P);
  InjectMouseMove(Wnd, P);
  InjectMouseButton(Wnd, TInputButton::Left, true, P);
  InjectMouseButton(Wnd, TInputButton::Left, false, P);
  ProcessMessages();
  EXPECT_EQ(Runs, 1) << "clicking the item ran its action";
  delete A;
  EXPECT_EQ(Item->Action(), nullptr);
}

TEST_F(Actions, IdleUpdatesOnlyActionsOfVisibleControls) {
  TForm* Form = NewForm(300, 200);
  auto* Panel = new TPanel(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(100, 0, 150, 100);
  struct TClient {
    const char* Name;
    TWinControl* Parent;
    bool Visible;
    TJudgedAction* Action = nullptr;
    TButton* Button = nullptr;
  };
  // Only "shown" is visible on a visible form. "hidden" is hidden itself, and the third button
  // sits in a panel that is hidden below.
  std::vector<TClient> Clients{{"shown", Form, true}, {"hidden", Form, false}, {"in a hidden panel", Panel, true}};
  for (TClient& C : Clients) {
    C.Button = new TButton(Form);
    C.Button->SetParent(C.Parent);
    C.Action = new TJudgedAction(Form);
    C.Button->SetAction(C.Action);
    C.Button->SetVisible(C.Visible);
  }
  Panel->SetVisible(false);
  // A form that is not shown.
  auto* Hidden = new TForm(Application());
  auto* OnHidden = new TButton(Hidden);
  OnHidden->SetParent(Hidden);
  auto* HiddenAction = new TJudgedAction(Hidden);
  OnHidden->SetAction(HiddenAction);
  // An action linked to nothing.
  auto* Loose = new TJudgedAction(Form);

  // Only the action of the visible button is updated. Actions of hidden buttons, of buttons in a
  // hidden panel, of a form that was never shown, and of no client at all are each skipped.
  GoIdle();
  EXPECT_EQ(Clients[0].Action->Updates, 1);
  EXPECT_EQ(Clients[1].Action->Updates, 0);
  EXPECT_EQ(Clients[2].Action->Updates, 0);
  EXPECT_EQ(HiddenAction->Updates, 0);
  EXPECT_EQ(Loose->Updates, 0);
  // What an idle update decides reaches the button.
  Clients[0].Action->Allowed = false;
  GoIdle();
  EXPECT_FALSE(Clients[0].Button->Enabled());
  // An update that raises disables the action, and idling goes on.
  Clients[0].Action->Throws = true;
  // The action is enabled again first, so the disabling after the raise can be seen. Updates then
  // counts 1 (first idle), 2 (Allowed false), 3 (raise) and 4: the button is still visible, so
  // idling keeps updating the now-disabled action.
  Clients[0].Action->SetEnabled(true);
  GoIdle();
  EXPECT_FALSE(Clients[0].Action->Enabled());
  GoIdle();
  EXPECT_EQ(Clients[0].Action->Updates, 4);
}

TEST_F(Actions, AShortCutTypedOnTheFormRunsItsAction) {
  TForm* Form = NewForm(300, 200);
  auto* List = new TActionList(Form);
  auto* Copy = new TAction(Form);
  Copy->SetActionList(List);
  Copy->SetShortCut(TextToShortCut("Ctrl+C"));
  // A secondary shortcut is added as text and matches like the main one.
  Copy->SecondaryShortCuts()->Add("Ctrl+Ins");
  // Del is owned by the form but belongs to no list, and its shortcut is still heard.
  auto* Del = new TAction(Form);  // an action of the form outside any list
  Del->SetShortCut(TextToShortCut("Del"));
  std::vector<std::string> Runs;
  Copy->OnExecute = [&](TObject*) { Runs.push_back("copy"); };
  Del->OnExecute = [&](TObject*) { Runs.push_back("delete"); };
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetFocus();
  ProcessMessages();
  ASSERT_TRUE(Button->Focused());

  CtrlKey('C');
  CtrlKey(VK_INSERT);
  Key(VK_DELETE);
  Key('C');  // without Ctrl: not the shortcut
  EXPECT_EQ(Runs, (std::vector<std::string>{"copy", "copy", "delete"}));

  // A disabled action does not run.
  Runs.clear();
  // Execute runs Update first. This OnUpdate disables Copy, so Ctrl+C then runs nothing.
  Copy->OnUpdate = [&](TObject*) { Copy->SetEnabled(false); };
  CtrlKey('C');
  EXPECT_TRUE(Runs.empty());

  // An edit keeps the keys it handles: Ctrl+C copies its text, Delete deletes.
  Runs.clear();
  Copy->OnUpdate = nullptr;
  Copy->SetEnabled(true);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetText("abc");
  Edit->SetFocus();
  ProcessMessages();
  // With the caret at the start, Delete removes "a" inside the edit. The Del action does not run,
  // since the edit handles that key itself.
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "bc");
  EXPECT_TRUE(Runs.empty());

  // The actions of another form do not hear the keys of this one.
  auto* Other = new TForm(Application());
  auto* OtherAction = new TAction(Other);
  OtherAction->SetShortCut(TextToShortCut("Ctrl+K"));
  OtherAction->OnExecute = [&](TObject*) { Runs.push_back("other"); };
  // Focus goes back to the button so that the keys reach this form while Other has an action bound
  // to Ctrl+K.
  Button->SetFocus();
  ProcessMessages();
  CtrlKey('K');
  EXPECT_TRUE(Runs.empty());
}

TEST_F(Actions, AShortCutWhoseActionDestroysTheFocusedControlEndsTheKey) {
  // The action reports the key as not handled, yet frees the control that
  // had it: nothing may reach the freed control afterwards.
  class TFreeing : public TAction {
   public:
    using TAction::TAction;
    TControl* Victim = nullptr;
    // Execute deletes the focused button and still returns false, so the key counts as unhandled
    // after its control is gone.
    bool Execute() override {
      delete Victim;
      Victim = nullptr;
      return false;
    }
  };
  TForm* Form = NewForm(300, 200);
  auto* Action = new TFreeing(Form);
  Action->SetShortCut(TextToShortCut("Ctrl+Z"));
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetFocus();
  ProcessMessages();
  ASSERT_TRUE(Button->Focused());
  Action->Victim = Button;
  CtrlKey('Z');
  // Victim is cleared, which shows Execute ran. ControlCount 0 shows the deleted button has left
  // the form, and the key's handling must end without reaching it again.
  EXPECT_EQ(Action->Victim, nullptr);
  EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(Actions, AnActionListAndItsActionsStreamWithTheForm) {
  TForm* Form = NewForm(100, 100);
  Form->SetName("Form1");
  auto* List = new TActionList(Form);
  List->SetName("ActionList1");
  auto* A = new TAction(Form);
  A->SetName("CopyAction");
  A->SetCaption("&Copy");
  A->SetCategory("Edit");
  A->SetShortCut(TextToShortCut("Ctrl+C"));
  A->SecondaryShortCuts()->Add("Ctrl+Ins");
  A->SetActionList(List);
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("Menu1");
  auto* Item = new TMenuItem(Form);
  Item->SetName("CopyItem");
  Menu->Items()->Add(Item);
  Item->SetAction(A);

  // This makes the menu classes known by name to the reader, which must create them when it reads
  // the form.
  RegisterClasses({TPopupMenu::StaticClass(), TMenuItem::StaticClass()});
  TMemoryStream S;
  S.WriteComponent(Form);
  auto* Copy = new TForm(nullptr);
  S.SetPosition(0);
  S.ReadComponent(Copy);
  auto* List2 = dynamic_cast<TActionList*>(Copy->FindComponent("ActionList1"));
  auto* A2 = dynamic_cast<TAction*>(Copy->FindComponent("CopyAction"));
  auto* Item2 = dynamic_cast<TMenuItem*>(Copy->FindComponent("CopyItem"));
  ASSERT_NE(List2, nullptr);
  ASSERT_NE(A2, nullptr);
  ASSERT_NE(Item2, nullptr);
  // Links are restored by name inside the copy. The read action points at the copy's list rather
  // than the original one, and the read item points at the read action, whose caption it shows.
  EXPECT_EQ(A2->ActionList(), List2);
  EXPECT_EQ(A2->Caption(), "&Copy");
  EXPECT_EQ(A2->Category(), "Edit");
  EXPECT_EQ(A2->ShortCut(), TextToShortCut("Ctrl+C"));
  EXPECT_TRUE(A2->HasShortCut(TextToShortCut("Ctrl+Ins")));
  EXPECT_EQ(Item2->Action(), A2);
  EXPECT_EQ(Item2->Caption(), "&Copy");
  delete Copy;
}
