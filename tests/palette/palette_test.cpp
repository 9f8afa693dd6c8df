// The component tree view's selection and the palette's armed class.
#include <gtest/gtest.h>

#include <vector>

#include "support/window_fixture.h"
#include "velstudio/palette/VelCompPallete.h"
#include "velstudio/palette/VelCompTreeView.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/pallete_tool_bar.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Each test gets a fresh 300 by 200 form, and every component below is created with that form as
// its owner.
class Palette : public WindowFixture {
 protected:
  void SetUp() override { Form = NewForm(300, 200); }
  TForm* Form = nullptr;
};

// Copies the entries in index order into a vector, so that a whole selection can be compared in
// one EXPECT_EQ.
std::vector<TComponent*> Items(const TComponentList* List) {
  std::vector<TComponent*> R;
  for (int I = 0; I < List->Count(); ++I) R.push_back(List->Items(I));
  return R;
}

TEST_F(Palette, TreeViewKeepsItsOwnCopyOfTheSelection) {
  auto* Tree = new TVelCompTreeView(Form);
  int Changes = 0;
  Tree->OnSelectionChange = [&](TObject*) { ++Changes; };
  auto* A = new TComponent(Form);
  auto* B = new TComponent(Form);
  TComponentList List(false);
  List.Add(A);
  List.Add(B);
  // SetSelectedComps copies the entries, so the tree's list is a different object. Deleting from
  // List afterwards leaves the tree's selection as it was. Destroying B still removes B from the
  // copy.
  Tree->SetSelectedComps(&List);
  EXPECT_NE(Tree->SelectedComps(), &List);
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{A, B}));
  List.Delete(0);
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{A, B}));
  delete B;
  EXPECT_EQ(Items(Tree->SelectedComps()), (std::vector<TComponent*>{A}));
  // Its own list handed back changes nothing; none empties the selection.
  Tree->SetSelectedComps(Tree->SelectedComps());
  // Only the first SetSelectedComps counted. Handing back the same contents fires no
  // OnSelectionChange.
  EXPECT_EQ(Changes, 1);
  // A null list clears the selection, and because the contents differ it fires OnSelectionChange a
  // second time.
  Tree->SetSelectedComps(nullptr);
  EXPECT_TRUE(Items(Tree->SelectedComps()).empty());
  EXPECT_EQ(Changes, 2);
}

// Refresh fires OnRefresh once with the tree as Sender. Dirty starts false. ConsoleCenter drops a
// component as soon as that component is destroyed.
TEST_F(Palette, TreeViewReportsRefreshesAndKeepsCenterAndDirtyFlag) {
  auto* Tree = new TVelCompTreeView(Form);
  int Refreshes = 0;
  Tree->OnRefresh = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Tree);
    ++Refreshes;
  };
  Tree->Refresh();
  EXPECT_EQ(Refreshes, 1);
  EXPECT_FALSE(Tree->Dirty());
  Tree->SetDirty(true);
  EXPECT_TRUE(Tree->Dirty());
  auto* Center = new TComponent(Form);
  Tree->SetConsoleCenter(Center);
  EXPECT_EQ(Tree->ConsoleCenter(), Center);
  delete Center;
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
}

TEST_F(Palette, ToolBarArmsOneComponentClassAndReleasesIt) {
  auto* Bar = new TVelCompPalleteToolBar(Form);
  int Changes = 0;
  Bar->OnChange = [&](TObject*) { ++Changes; };
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  Bar->SetCurrClass(TButton::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TButton::StaticClass());
  // Arming the class that is already armed fires no OnChange. The count after Button, Button, Edit
  // and the release is therefore 3, not 4.
  Bar->SetCurrClass(TButton::StaticClass());
  EXPECT_EQ(Changes, 1);
  Bar->SetCurrClass(TEdit::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TEdit::StaticClass());
  Bar->DeselectComps();
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  EXPECT_EQ(Changes, 3);
  // Releasing with nothing armed changes nothing.
  Bar->DeselectComps();
  EXPECT_EQ(Changes, 3);
}

// TPersistent is no component class. Offering it leaves nothing armed and also clears the TButton
// armed just before.
TEST_F(Palette, ToolBarArmsNoClassThatCannotBeAComponent) {
  auto* Bar = new TVelCompPalleteToolBar(Form);
  Bar->SetCurrClass(TButton::StaticClass());
  Bar->SetCurrClass(TPersistent::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
}

}  // namespace
