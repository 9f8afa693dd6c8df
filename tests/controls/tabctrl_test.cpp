// The tab control: selection by the user (with Change) and in code (without,
// D9), the tabs as they change, keys, scrolling, the page and the painted look.
#include "velstudio/platform/controls/tabctrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

// Each test gets a 400x250 form holding a 300x200 tab control at 10,10. OnChanging logs the index
// before the move and answers with AllowChange. OnChange logs the index after it. The tests
// compare Log with the exact sequence of events they expect.
class TabControls : public WindowFixture {
 protected:
  void SetUp() override {
    Form = NewForm(400, 250);
    Tabs = new TTabControl(Form);
    Tabs->SetParent(Form);
    Tabs->SetBounds(10, 10, 300, 200);
    Tabs->OnChanging = [this](TObject* Sender, bool& Allow) {
      EXPECT_EQ(Sender, Tabs);
      // TabIndex still holds the old selection inside OnChanging, which is why a click from 2 to 1
      // logs "changing from 2" before "change to 1".
      Log.push_back("changing from " + std::to_string(Tabs->TabIndex()));
      // A test sets AllowChange to false to have the control refuse the move; the selection then
      // stays where it was.
      Allow = AllowChange;
    };
    Tabs->OnChange = [this](TObject*) { Log.push_back("change to " + std::to_string(Tabs->TabIndex())); };
  }

  /// Clicks the middle of a tab.
  void ClickTab(int Index) {
    // TabRect is in the control's own coordinates. A tab scrolled out of sight has an empty
    // rectangle (its Right is 0), so the assert stops the click from landing in empty space.
    const TRect R = Tabs->TabRect(Index);
    ASSERT_LT(R.Left, R.Right) << "tab " << Index << " is not shown";
    // Adding the control's Left and Top turns the tab's middle into form coordinates. For example,
    // a tab at 2..62 by 2..22 is clicked at 10+32, 10+12 = 42, 22.
    Click(Form, Tabs->Left() + (R.Left + R.Right) / 2, Tabs->Top() + (R.Top + R.Bottom) / 2);
  }
  // The modifiers go down first, then the key is pressed and released, then the modifiers come up.
  // Messages are pumped so the control has handled the keys before the caller reads TabIndex.
  static void Key(UINT Vk, std::initializer_list<UINT> Modifiers = {}) {
    for (UINT M : Modifiers) InjectKey(M, true);
    InjectKey(Vk, true);
    InjectKey(Vk, false);
    for (UINT M : Modifiers) InjectKey(M, false);
    ProcessMessages();
  }

  TForm* Form = nullptr;
  TTabControl* Tabs = nullptr;
  std::vector<std::string> Log;
  bool AllowChange = true;
};

TEST_F(TabControls, SettingTabIndexInCodeCallsNoChangeAndTheUsersClickDoes) {
  Tabs->Tabs()->SetCommaText("Standard,Data,Dialogs");
  // Filling an empty control selects its first tab, and no event is logged for it.
  EXPECT_EQ(Tabs->TabIndex(), 0) << "the first tab of an empty control is selected";
  Tabs->SetTabIndex(2);
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_TRUE(Log.empty()) << "D9: no Change for a selection in code";

  // Only a click logs a pair of events: OnChanging with the old index, then OnChange with the new
  // one.
  ClickTab(1);
  EXPECT_EQ(Tabs->TabIndex(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"changing from 2", "change to 1"}));
  Log.clear();
  // Clicking the tab that is already selected fires neither event, not even OnChanging.
  ClickTab(1);  // the selected tab again
  EXPECT_TRUE(Log.empty());
  AllowChange = false;
  // With the change refused, OnChanging is logged but OnChange is not, and TabIndex keeps 1.
  ClickTab(0);
  EXPECT_EQ(Tabs->TabIndex(), 1) << "OnChanging refused";
  EXPECT_EQ(Log, (std::vector<std::string>{"changing from 1"}));
  // Below the tabs is the page: no tab there.
  EXPECT_EQ(Tabs->IndexOfTabAt(20, 150), -1);
}

TEST_F(TabControls, TheSelectionFollowsTheTabs) {
  struct TCase {
    const char* Name;
    std::function<void(TTabControl*)> Do;
    int Expected;
  };
  // Each case starts again from tabs A, B and C with A selected, then checks where the selection
  // ends up. Indexes out of range give -1 rather than being clamped.
  const std::vector<TCase> Cases{
      {"an index beyond the tabs selects none", [](TTabControl* T) { T->SetTabIndex(7); }, -1},
      {"below -1 selects none", [](TTabControl* T) { T->SetTabIndex(-3); }, -1},
      {"clearing the tabs", [](TTabControl* T) { T->Tabs()->Clear(); }, -1},
      {"deleting the selected last tab",
       [](TTabControl* T) {
         T->SetTabIndex(2);
         T->Tabs()->Delete(2);
       },
       -1},
      {"deleting another tab keeps the index",
       [](TTabControl* T) {
         // Deleting a tab after the selected one leaves the selected index untouched.
         T->SetTabIndex(1);
         T->Tabs()->Delete(2);
       },
       1},
      {"refilling an emptied control selects the first tab",
       [](TTabControl* T) {
         // Once cleared, the control selects nothing (-1); the first tab added selects index 0
         // again, as a first fill does.
         T->Tabs()->Clear();
         T->Tabs()->Add("New");
       },
       0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Tabs->Tabs()->SetCommaText("A,B,C");
    Tabs->SetTabIndex(0);
    C.Do(Tabs);
    EXPECT_EQ(Tabs->TabIndex(), C.Expected);
  }
  // Changes made in code fire no events, so the log stays empty across every case.
  EXPECT_TRUE(Log.empty());
}

TEST_F(TabControls, KeysSelectTabsWhileTheControlHasTheFocus) {
  Tabs->Tabs()->SetCommaText("One,Two,Three");
  // The control must hold the focus, with messages pumped, before the injected keys reach it.
  Tabs->SetFocus();
  ProcessMessages();
  ASSERT_TRUE(Tabs->Focused());
  // Moving right goes 0 to 1 to 2; the third press changes nothing and logs nothing. The log
  // therefore has only two pairs before Ctrl+Tab.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // the last tab stays
  EXPECT_EQ(Tabs->TabIndex(), 2);
  // Ctrl+Tab wraps from the last tab to 0, Ctrl+Shift+Tab wraps from 0 to the last, and Left then
  // moves 2 to 1. That gives five logged pairs in all.
  Key(VK_TAB, {VK_CONTROL});  // wraps round
  EXPECT_EQ(Tabs->TabIndex(), 0);
  Key(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(Tabs->TabIndex(), 2);
  Key(VK_LEFT);
  EXPECT_EQ(Log, (std::vector<std::string>{"changing from 0", "change to 1", "changing from 1", "change to 2",
                                           "changing from 2", "change to 0", "changing from 0", "change to 2",
                                           "changing from 2", "change to 1"}));
}

TEST_F(TabControls, TabsThatDoNotFitScroll) {
  // At 180 wide, the six captions cannot share one row, so the row scrolls.
  Tabs->SetWidth(180);
  for (const char* T : {"Standard", "Layout", "Lists", "Graphics", "Data Sources", "Dialogs"}) Tabs->Tabs()->Add(T);
  EXPECT_EQ(Tabs->FirstVisibleTab(), 0);
  EXPECT_EQ(Tabs->TabRect(5).Right, 0) << "out of sight";
  // The right arrow scrolls; a click in the last pixels of the row hits no tab.
  const int ArrowY = Tabs->Top() + (Tabs->TabRect(0).Top + Tabs->TabRect(0).Bottom) / 2;
  // The x offsets treat the bar as a 2 px border with two 16 px arrows at its right. The right
  // arrow is clicked 8 px in from the inner edge and the left arrow 24 px in. The check below
  // expects the tabs to end 32 px before that edge.
  Click(Form, Tabs->Left() + Tabs->Width() - 2 - 8, ArrowY);
  EXPECT_EQ(Tabs->FirstVisibleTab(), 1);
  Click(Form, Tabs->Left() + Tabs->Width() - 2 - 24, ArrowY);
  EXPECT_EQ(Tabs->FirstVisibleTab(), 0);
  // Scrolling with the arrows moves only FirstVisibleTab; the selection stays on tab 0.
  EXPECT_EQ(Tabs->TabIndex(), 0);
  // Selecting a tab out of sight brings it into sight.
  Tabs->SetTabIndex(5);
  EXPECT_GT(Tabs->FirstVisibleTab(), 0);
  // After selecting tab 5 in code, its rectangle is non-empty and ends left of the two arrows.
  const TRect R = Tabs->TabRect(5);
  EXPECT_GT(R.Right, R.Left);
  EXPECT_LE(R.Right, Tabs->Width() - 2 - 32);
  ClickTab(Tabs->FirstVisibleTab());
  EXPECT_EQ(Tabs->TabIndex(), Tabs->FirstVisibleTab());
  EXPECT_TRUE(Tabs->Focused()) << "a click on a tab focuses the control";
  // GetFormImage hands back a bitmap the test owns, so unique_ptr frees it.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "tabcontrol_scrolled.png");
}

TEST_F(TabControls, AlignedChildrenFillThePageAndThePageIsPainted) {
  Tabs->Tabs()->SetCommaText("Standard,Data,Dialogs");
  Tabs->SetTabIndex(1);
  auto* Page = new TPanel(Form);
  Page->SetParent(Tabs);
  // An alClient child fills DisplayRect exactly, and that rectangle starts below the tab row.
  Page->SetAlign(alClient);
  const TRect D = Tabs->DisplayRect();
  EXPECT_EQ(Page->BoundsRect(), D);
  EXPECT_GT(D.Top, Tabs->TabHeight());
  // The panel is set back to alNone and moved to a small area, which leaves part of the page bare
  // for the pixel checks.
  Page->SetAlign(alNone);
  Page->SetBounds(D.Left, D.Top + 20, 80, 40);

  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "tabcontrol.png");
  // At maps control coordinates to the form image by adding the control's Left and Top.
  auto At = [&](int X, int Y) { return PixelOf(Image.get(), Tabs->Left() + X, Tabs->Top() + Y); };
  const TRect Sel = Tabs->TabRect(1), Other = Tabs->TabRect(0);
  // One pixel above the selected tab is the highlight accent. Its bottom row is face colour with
  // no frame line, while under the other tabs the page frame shows in shadow.
  EXPECT_EQ(At((Sel.Left + Sel.Right) / 2, Sel.Top - 1), ColorToRGB(clHighlight)) << "the selected tab's accent";
  EXPECT_EQ(At((Sel.Left + Sel.Right) / 2, Sel.Bottom - 1), ColorToRGB(clBtnFace)) << "it opens into the page";
  EXPECT_EQ(At((Other.Left + Other.Right) / 2, Other.Bottom - 1), ColorToRGB(clBtnShadow))
      << "the page's frame runs under the other tabs";
  EXPECT_EQ(At(0, Tabs->Height() - 1), ColorToRGB(clBtnShadow));
  // The loop counts pixels whose red channel is below 100 inside an unselected tab. More than 10
  // of them means its caption was drawn.
  int Ink = 0;
  for (int Y = Other.Top; Y < Other.Bottom; ++Y)
    for (int X = Other.Left; X < Other.Right; ++X) Ink += GetRValue(At(X, Y)) < 100;
  EXPECT_GT(Ink, 10) << "the caption";
}

TEST_F(TabControls, TabsAndTheSelectionStream) {
  Tabs->SetName("Tabs");
  Tabs->Tabs()->SetCommaText("Standard,Data,Dialogs");
  Tabs->SetTabIndex(2);
  Form->SetName("Form1");
  TMemoryStream S;
  // The whole form is written with its children and read into a new form that has no owner, so the
  // test deletes it itself.
  S.WriteComponent(Form);
  S.SetPosition(0);
  auto* Copy = new TForm(nullptr);
  S.ReadComponent(Copy);
  // FindComponent works by name, which is why both the form and the tab control were named before
  // writing.
  auto* Tabs2 = dynamic_cast<TTabControl*>(Copy->FindComponent("Tabs"));
  ASSERT_NE(Tabs2, nullptr);
  EXPECT_EQ(Tabs2->Tabs()->CommaText(), "Standard,Data,Dialogs");
  EXPECT_EQ(Tabs2->TabIndex(), 2);
  delete Copy;
}
