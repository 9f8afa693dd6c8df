/*
 * Exercises TComponent ownership, notification, naming, ordering and life tracking, and the
 * TComponentList that follows components until they are destroyed. Most tests build a small
 * ownership tree of TWatcher components that write into one shared log vector. They then delete or
 * move a component and compare the log with the exact order of notices the library must produce.
 * TWatcher can also free another component or itself while it handles a removal notice, which
 * tests how the library copes with components vanishing mid-walk. TQuietWatcher opts out of owner
 * notices, and parameterized tests destroy list items in many permutations.
 */
#include "velstudio/platform/rtl/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace vel::platform;

namespace {

// A component that records every notification it hears, and can react to one.
class TWatcher : public TComponent {
  VEL_CLASS(TWatcher, TComponent)
  explicit TWatcher(TComponent* AOwner, std::vector<std::string>* ALog = nullptr, std::string ATag = "")
      : TComponent(AOwner), Log(ALog), Label(std::move(ATag)) {}
  // The log line is written while the TWatcher part still exists, so it always comes before any
  // notice the base destructor sends, as DestructionStepsInOrder expects.
  ~TWatcher() override {
    if (Log) Log->push_back(Label + " destroyed");
  }

  // The base call comes first and passes the notice down to owned components, so children log
  // before their owner: stage, manager, sizer gives "sizer", then "manager", then "stage".
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The entry is the label, "+" or "-", the component's name ("?" for null) and "(destroying)"
    // when csDestroying is set. A component with a blank name gives entries such as "a
    // -(destroying)".
    if (Log)
      Log->push_back(Label + (Operation == opInsert ? " +" : " -") +
                     (AComponent == nullptr ? "?" : AComponent->Name()) +
                     (AComponent && AComponent->ComponentState().Contains(csDestroying) ? "(destroying)" : ""));
    // Free orders fire only on removal of some other component, so a watcher's own removal never
    // triggers them.
    if (Operation == opRemove && AComponent != this) {
      // Take the orders first: freeing another component notifies this one again.
      TComponent* Other = FreeOtherOnRemove;
      const bool FreeSelf = FreeSelfOnRemove;
      FreeOtherOnRemove = nullptr;
      FreeSelfOnRemove = false;
      // Deleting a null pointer does nothing, so a watcher without an order just falls through.
      delete Other;
      if (FreeSelf) {
        // Nothing after this may touch members, so OnNotify is skipped for a watcher that has
        // freed itself.
        delete this;
        return;
      }
    }
    // The hook runs last, after logging and any free orders, and only while the watcher still
    // exists.
    if (OnNotify) OnNotify(AComponent, Operation);
  }

  // Not owned; null turns logging off for this watcher.
  std::vector<std::string>* Log;
  std::string Label;
  std::function<void(TComponent*, TOperation)> OnNotify;
  // One-shot orders, cleared by the first removal notice about another component.
  bool FreeSelfOnRemove = false;
  TComponent* FreeOtherOnRemove = nullptr;
};

// Returns its argument so that creating and naming fit in one expression.
TComponent* Named(TComponent* C, const std::string& Name) {
  C->SetName(Name);
  return C;
}

}  // namespace

VEL_IMPLEMENT_CLASS(TWatcher, "Tests");

TEST(Component, OwnerListsComponentsInInsertionOrderAndDestroysThem) {
  std::vector<std::string> Log;
  auto* Owner = new TWatcher(nullptr, &Log, "owner");
  auto* A = new TWatcher(Owner, &Log, "a");
  auto* B = new TWatcher(Owner, &Log, "b");
  // A and B were created with Owner, so the constructor inserted them in that order.
  ASSERT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(0), A);
  EXPECT_EQ(Owner->Components(1), B);
  EXPECT_EQ(B->ComponentIndex(), 1);
  // With two components, index 2 is out of range and must throw rather than return null.
  EXPECT_THROW(Owner->Components(2), EListError);
  Log.clear();
  // Once "owner destroyed" is logged, the owner's TWatcher part is gone, so the owner itself logs
  // nothing more. Only a logs b's removal, with b's blank name.
  delete Owner;
  // Last owned component first; the owner's base notification reaches the remaining ones.
  EXPECT_EQ(Log, (std::vector<std::string>{"owner destroyed", "b destroyed", "a -(destroying)", "a destroyed"}));
}

TEST(Component, InsertAndRemoveNotifyThroughTheOwnershipTree) {
  std::vector<std::string> Log;
  TWatcher Stage(nullptr, &Log, "stage");
  auto* Manager = new TWatcher(&Stage, &Log, "manager");
  auto* Sizer = new TWatcher(Manager, &Log, "sizer");
  (void)Sizer;
  Log.clear();

  // Created with no owner, so the only insertion notice comes from InsertComponent.
  auto* Button = new TComponent(nullptr);
  Button->SetName("Button1");
  Stage.InsertComponent(Button);
  // The stage hears first; its base notification passes the call on to what it owns, recursively.
  EXPECT_EQ(Log, (std::vector<std::string>{"sizer +Button1", "manager +Button1", "stage +Button1"}));
  EXPECT_EQ(Button->Owner(), &Stage);

  Log.clear();
  delete Button;
  EXPECT_EQ(Log, (std::vector<std::string>{"sizer -Button1(destroying)", "manager -Button1(destroying)",
                                           "stage -Button1(destroying)"}));
  // Only Manager remains, since deleting Button took it out of Stage.
  EXPECT_EQ(Stage.ComponentCount(), 1);
}

TEST(Component, InsertComponentMovesBetweenOwnersAndRejectsCycles) {
  TComponent A(nullptr), B(nullptr);
  // C starts in A, so InsertComponent into B must first take it out of A.
  auto* C = new TComponent(&A);
  B.InsertComponent(C);
  EXPECT_EQ(C->Owner(), &B);
  EXPECT_EQ(A.ComponentCount(), 0);
  EXPECT_EQ(B.ComponentCount(), 1);
  // B owns C, so letting C own B would make a cycle.
  EXPECT_THROW(C->InsertComponent(&B), EComponentError);  // would own its own owner
  EXPECT_THROW(B.InsertComponent(&B), EComponentError);
  // RemoveComponent only detaches the component, so C has to be deleted by hand.
  B.RemoveComponent(C);
  EXPECT_EQ(C->Owner(), nullptr);
  delete C;
}

// Six silent kids and Target share one owner. Deleting Target sends a removal notice that the
// owner passes to the kids while some of them are being freed.
TEST(Component, NotificationSurvivesComponentsFreeingThemselvesAndOthers) {
  std::vector<std::string> Log;
  TWatcher Owner(nullptr, &Log, "owner");
  std::vector<TWatcher*> Kids;
  for (int I = 0; I < 6; ++I) Kids.push_back(new TWatcher(&Owner, nullptr, "k" + std::to_string(I)));
  // Kid 4 frees kid 1 and itself when it hears of a removal; kid 2 frees itself.
  Kids[4]->FreeOtherOnRemove = Kids[1];
  Kids[4]->FreeSelfOnRemove = true;
  Kids[2]->FreeSelfOnRemove = true;
  auto* Target = new TComponent(&Owner);
  Target->SetName("Target");
  delete Target;  // the walk must not touch freed components (the sanitizer build checks)
  // Kids 1, 2 and 4 and Target are gone, which leaves kids 0, 3 and 5 in their original order.
  ASSERT_EQ(Owner.ComponentCount(), 3);
  EXPECT_EQ(Owner.Components(0), Kids[0]);
  EXPECT_EQ(Owner.Components(1), Kids[3]);
  EXPECT_EQ(Owner.Components(2), Kids[5]);
}

TEST(Component, DestructionStepsInOrder) {
  std::vector<std::string> Log;
  TWatcher Form(nullptr, &Log, "form");
  auto* Outside = new TWatcher(nullptr, &Log, "outside");
  auto* X = new TWatcher(&Form, &Log, "x");
  X->SetName("X");
  auto* Owned = new TWatcher(X, &Log, "owned");
  Owned->SetName("Owned");
  // Outside has no owner, so it hears about X only through this link.
  Outside->FreeNotification(X);
  Log.clear();

  bool OwnedWasDestroying = false;
  // Runs when Outside hears of X, so it samples Owned's state before Owned is freed.
  Outside->OnNotify = [&](TComponent*, TOperation) {
    // While X is torn down, everything it owns already reads as destroying.
    OwnedWasDestroying = Owned->ComponentState().Contains(csDestroying);
  };
  delete X;
  EXPECT_EQ(Log, (std::vector<std::string>{
                     "x destroyed",             // the derived destructor runs first
                     "outside -X(destroying)",  // free-notification subscribers first
                     "owned destroyed",         // then the owned components
                     "form -X(destroying)",     // then the owner's removal
                 }));
  EXPECT_TRUE(OwnedWasDestroying);
  delete Outside;
}

TEST(Component, FreeNotificationWorksAcrossOwnersBothWays) {
  std::vector<std::string> Log;
  TComponent FormA(nullptr), FormB(nullptr);
  auto* Menu = new TWatcher(&FormA, &Log, "menu");
  Menu->SetName("Menu");
  auto* Control = new TWatcher(&FormB, &Log, "control");
  Control->SetName("Control");
  // The menu and control have different owners; only the link connects them.
  Control->FreeNotification(Menu);
  Log.clear();
  delete Menu;
  // FormA is a plain TComponent, so its removal notice adds nothing to the log.
  EXPECT_EQ(Log, (std::vector<std::string>{"menu destroyed", "control -Menu(destroying)"}));

  // The link is dropped: destroying the control later tells nobody about the menu.
  auto* Menu2 = new TWatcher(&FormA, &Log, "menu2");
  Menu2->SetName("Menu2");
  Menu2->FreeNotification(Control);
  Menu2->RemoveFreeNotification(Control);
  Log.clear();
  delete Control;
  EXPECT_EQ(Log, (std::vector<std::string>{"control destroyed"}));
  // Once Menu2 has no links left, its csFreeNotification flag is cleared.
  EXPECT_FALSE(Menu2->ComponentState().Contains(csFreeNotification));
}

TEST(Component, ManyFreeNotificationLinksEachNotifyOnceUntilRemoved) {
  // Enough links that the watcher indexes them; linked twice, unlinked and
  // destroyed out of their order of linking.
  constexpr int N = 40;
  std::vector<std::string> Log;
  TComponent Owner(nullptr);
  auto* Watcher = new TWatcher(nullptr, &Log, "watcher");
  std::vector<TComponent*> Items;
  for (int I = 0; I < N; ++I) {
    // Forty items, each linked once to Watcher.
    Items.push_back(Named(new TComponent(&Owner), "C" + std::to_string(I)));
    Watcher->FreeNotification(Items.back());
  }
  // Relinking I = 0, 3, 6, … must not add a second notice.
  for (int I = 0; I < N; I += 3) Watcher->FreeNotification(Items[size_t(I)]);  // no second link
  // Unlinked items are I = 1, 5, 9, … (I % 4 == 1), and these must stay silent when destroyed.
  for (int I = 1; I < N; I += 4) Watcher->RemoveFreeNotification(Items[size_t(I)]);
  std::vector<std::string> Expected;
  // Odd items are destroyed from 39 downward. Item 39 (39 % 4 = 3) is logged, and item 37 (37 % 4
  // = 1) is not.
  for (int I = N - 1; I >= 0; I -= 2) {
    if (I % 4 != 1) Expected.push_back("watcher -C" + std::to_string(I) + "(destroying)");
    delete Items[size_t(I)];
    Items[size_t(I)] = nullptr;
  }
  for (int I = 0; I < N; I += 2) {
    if (I % 4 != 1) Expected.push_back("watcher -C" + std::to_string(I) + "(destroying)");
    delete Items[size_t(I)];
  }
  EXPECT_EQ(Log, Expected);
  // With every linked item destroyed, the watcher's flag must be clear.
  EXPECT_FALSE(Watcher->ComponentState().Contains(csFreeNotification));
  // Linked again after emptying, and destroyed first: nothing dangles.
  auto* Late = Named(new TComponent(&Owner), "Late");
  Watcher->FreeNotification(Late);
  // The watcher dies first, so it must drop its link to Late. Late is later freed with Owner.
  delete Watcher;
  EXPECT_FALSE(Late->ComponentState().Contains(csFreeNotification));
}

TEST(Component, NameRules) {
  TComponent Owner(nullptr);
  auto* A = Named(new TComponent(&Owner), "Button1");
  auto* B = new TComponent(&Owner);
  EXPECT_EQ(B->Name(), "");  // blank names are fine, and many may be blank
  // A second blank-named component, freed along with Owner.
  new TComponent(&Owner);

  struct Case {
    const char* Name;
    const char* Error;
  };
  // The bad names are: a leading digit, a space, a non-ASCII letter, and two case variants of A's
  // name. The last two show that duplicate checks ignore case.
  const Case Bad[] = {{"1Button", "'1Button' is not a valid component name"},
                      {"Button 2", "'Button 2' is not a valid component name"},
                      {"Bütton", "'Bütton' is not a valid component name"},
                      {"button1", "A component named button1 already exists"},
                      {"BUTTON1", "A component named BUTTON1 already exists"}};
  for (const Case& C : Bad) {
    try {
      B->SetName(C.Name);
      ADD_FAILURE() << C.Name;
    } catch (const EComponentError& E) {
      EXPECT_EQ(E.Message(), C.Error);
    }
    // A rejected name leaves the old name in place.
    EXPECT_EQ(B->Name(), "") << "unchanged after " << C.Name;
  }

  // A does not collide with itself, so a change of case only is allowed.
  A->SetName("BUTTON1");  // a component may change the case of its own name
  EXPECT_EQ(A->Name(), "BUTTON1");
  // The lookup ignores case.
  EXPECT_EQ(Owner.FindComponent("button1"), A);
  // An empty name matches nothing, even though two components here are blank.
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
  A->SetName("");
  EXPECT_EQ(Owner.FindComponent("button1"), nullptr);

  // Without an owner any valid identifier is accepted.
  TComponent Lonely(nullptr);
  Lonely.SetName("Button1");
  EXPECT_EQ(Lonely.Name(), "Button1");
}

TEST(Component, InsertComponentAcceptsADuplicateName) {
  TComponent Owner(nullptr);
  Named(new TComponent(&Owner), "Button1");
  auto* Newcomer = Named(new TComponent(nullptr), "Button1");
  // Unlike SetName, insertion does not check for a clash of names.
  Owner.InsertComponent(Newcomer);
  EXPECT_EQ(Newcomer->Owner(), &Owner);
  EXPECT_EQ(Owner.ComponentCount(), 2);
}

TEST(Component, ComponentIndexIsClamped) {
  TComponent Owner(nullptr);
  std::vector<TComponent*> C;
  for (int I = 0; I < 4; ++I) C.push_back(Named(new TComponent(&Owner), "C" + std::to_string(I)));
  // 99 is clamped to the last index: C1 C2 C3 C0.
  C[0]->SetComponentIndex(99);
  EXPECT_EQ(Owner.Components(3), C[0]);
  // -5 is clamped to 0: C0 C1 C2 C3. Moving C3 to 1 then gives C0 C3 C1 C2.
  C[0]->SetComponentIndex(-5);
  EXPECT_EQ(Owner.Components(0), C[0]);
  C[3]->SetComponentIndex(1);
  std::vector<std::string> Names;
  for (int I = 0; I < Owner.ComponentCount(); ++I) Names.push_back(Owner.Components(I)->Name());
  EXPECT_EQ(Names, (std::vector<std::string>{"C0", "C3", "C1", "C2"}));
  TComponent Free(nullptr);
  Free.SetComponentIndex(3);  // no owner: nothing to move
  EXPECT_EQ(Free.ComponentIndex(), -1);
}

TEST(Component, DesigningStateSpreadsThroughOwnership) {
  TComponent Stage(nullptr);
  auto* Panel = new TComponent(&Stage);
  auto* Inner = new TComponent(Panel);
  // The flag spreads to Panel and down to Inner.
  Stage.SetDesigning(true);
  EXPECT_TRUE(Inner->ComponentState().Contains(csDesigning));
  auto* Late = new TComponent(nullptr);
  // A component inserted later takes on the owner's designing flag.
  Stage.InsertComponent(Late);
  EXPECT_TRUE(Late->ComponentState().Contains(csDesigning));
  // With false as the second argument, only Stage changes and Panel keeps the flag.
  Stage.SetDesigning(false, false);
  EXPECT_FALSE(Stage.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(Panel->ComponentState().Contains(csDesigning));
  // The tag starts at 0.
  EXPECT_EQ(Panel->Tag(), 0);
  Panel->SetTag(1003);
  EXPECT_EQ(Panel->Tag(), 1003);
}

// ------------------------------------------------------------ TComponentList

class ComponentListOrder : public ::testing::TestWithParam<int> {};

// Checks that both a list and its copy drop every entry of a destroyed component, whatever the
// order of destruction.
TEST_P(ComponentListOrder, DestroyedComponentsDropOutInAnyOrder) {
  constexpr int N = 5;
  TComponent Owner(nullptr);
  std::vector<TComponent*> Items;
  for (int I = 0; I < N; ++I) Items.push_back(Named(new TComponent(&Owner), "C" + std::to_string(I)));

  TComponentList List;
  for (TComponent* C : Items) List.Add(C);
  // Items[2] has two entries, and both must vanish when it dies.
  List.Add(Items[2]);  // listed twice
  TComponentList Copy;
  Copy.Assign(List);

  // Destroy in the permutation numbered by the parameter.
  std::vector<int> Order(N);
  std::iota(Order.begin(), Order.end(), 0);
  // Starting from 0 1 2 3 4, the parameter counts next_permutation steps. With 120 orders in all,
  // 119 is the last one, 4 3 2 1 0.
  for (int K = 0; K < GetParam(); ++K) std::next_permutation(Order.begin(), Order.end());
  std::vector<TComponent*> Alive = Items;
  for (int I : Order) {
    delete Items[size_t(I)];
    Alive.erase(std::find(Alive.begin(), Alive.end(), Items[size_t(I)]));
    for (TComponentList* L : {&List, &Copy}) {
      std::vector<TComponent*> Listed;
      for (int J = 0; J < L->Count(); ++J) Listed.push_back(L->Items(J));
      // Every remaining entry must still be a live component.
      for (TComponent* C : Listed) EXPECT_NE(std::find(Alive.begin(), Alive.end(), C), Alive.end());
      EXPECT_EQ(L->IndexOf(Items[size_t(I)]), -1);
    }
  }
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(Copy.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Permutations, ComponentListOrder, ::testing::Values(0, 1, 7, 31, 60, 119));

TEST(ComponentList, ListDestroyedBeforeItsItemsLeavesNoLink) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  {
    // List adds a free-notification link to A, which sets A's flag.
    TComponentList List;
    List.Add(A);
    EXPECT_TRUE(A->ComponentState().Contains(csFreeNotification));
  }
  // Destroying the list removed its link and cleared A's flag.
  EXPECT_FALSE(A->ComponentState().Contains(csFreeNotification));
  delete A;  // no call into the destroyed list
}

TEST(ComponentList, RemovingAndClearingUnlinks) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  TComponentList List;
  List.Add(A);
  List.Add(B);
  List.Add(A);
  // A was added twice, so one entry and its link remain.
  List.Remove(A);  // one occurrence left: still linked
  EXPECT_TRUE(A->ComponentState().Contains(csFreeNotification));
  // Deleting the last entry unlinks A.
  List.Delete(List.IndexOf(A));
  EXPECT_FALSE(A->ComponentState().Contains(csFreeNotification));
  List.Clear();
  EXPECT_FALSE(B->ComponentState().Contains(csFreeNotification));
  EXPECT_EQ(Owner.ComponentCount(), 2);  // a non-owning list frees nothing
  delete B;
  EXPECT_EQ(List.Count(), 0);
}

TEST(ComponentList, ADeleteLoopReadingTheCurrentLengthEnds) {
  // Destroying a listed panel destroys the components it owns; they leave the list by themselves.
  TComponent Stage(nullptr);
  auto* Panel = new TComponent(&Stage);
  auto* Inner = new TComponent(Panel);
  auto* Other = new TComponent(&Stage);
  TComponentList Sel;
  Sel.Add(Inner);
  Sel.Add(Panel);
  Sel.Add(Other);
  while (Sel.Count() > 0) delete Sel.Items(Sel.Count() - 1);
  EXPECT_EQ(Stage.ComponentCount(), 0);
}

TEST(ComponentList, OwningListFreesItsItems) {
  std::vector<std::string> Log;
  {
    // true makes the list own its items, and it frees them last first.
    TComponentList List(true);
    List.Add(new TWatcher(nullptr, &Log, "a"));
    List.Add(new TWatcher(nullptr, &Log, "b"));
  }
  EXPECT_EQ(Log, (std::vector<std::string>{"b destroyed", "a destroyed"}));
}

namespace {

// A component that needs no owner notices, and counts the calls it gets.
class TQuietWatcher : public TWatcher {
  VEL_CLASS(TQuietWatcher, TWatcher)
  using TWatcher::TWatcher;
  // Opting out means the owner does not pass notices on to this component unless it owns
  // something.
  bool HearsOwnerChanges() const override { return false; }
};

}  // namespace

VEL_IMPLEMENT_CLASS(TQuietWatcher, "Tests");

TEST(Component, AQuietComponentIsLeftOutOfOwnerNoticesUnlessItPassesThemOn) {
  std::vector<std::string> Log;
  TWatcher Stage(nullptr, &Log, "stage");
  auto* Quiet = new TQuietWatcher(&Stage, &Log, "quiet");
  auto* Loud = new TWatcher(&Stage, &Log, "loud");
  (void)Loud;
  Named(new TComponent(&Stage), "A");
  Named(new TComponent(&Stage), "B");
  Log.clear();
  delete Stage.FindComponent("A");
  // The stage holds quiet, loud, A, B. Walking last first, B is plain and silent, loud logs, and
  // quiet is skipped.
  EXPECT_EQ(Log, (std::vector<std::string>{"loud -A(destroying)", "stage -A(destroying)"}));

  // Once it owns something, the quiet one is told again, to pass it on.
  auto* Child = new TWatcher(Quiet, &Log, "child");
  (void)Child;
  Log.clear();
  delete Stage.FindComponent("B");
  // Because Quiet now owns Child, it hears again. Its base call reaches Child first.
  EXPECT_EQ(Log, (std::vector<std::string>{"loud -B(destroying)", "child -B(destroying)", "quiet -B(destroying)",
                                           "stage -B(destroying)"}));

  // A reordered list is told in its new order, last first.
  Quiet->SetComponentIndex(1);
  Named(new TComponent(&Stage), "C");
  Log.clear();
  delete Stage.FindComponent("C");
  EXPECT_EQ(Log, (std::vector<std::string>{"child -C(destroying)", "quiet -C(destroying)", "loud -C(destroying)",
                                           "stage -C(destroying)"}));
}

TEST(Component, ComponentIndexStaysRightThroughMovesAndRemovalsAnywhere) {
  TComponent Owner(nullptr);
  std::vector<TComponent*> C;
  for (int I = 0; I < 8; ++I) C.push_back(Named(new TComponent(&Owner), "C" + std::to_string(I)));
  auto Check = [&Owner](const char* Step) {
    // Each component's stored index must equal its position after every kind of change.
    for (int I = 0; I < Owner.ComponentCount(); ++I) EXPECT_EQ(Owner.Components(I)->ComponentIndex(), I) << Step;
  };
  Check("appended");
  delete C[7];
  Check("last removed");
  delete C[2];
  Check("middle removed");
  C[6]->SetComponentIndex(0);
  Check("moved to the front");
  C[0]->SetComponentIndex(5);
  Check("moved back");
  Owner.RemoveComponent(C[4]);
  // A component taken out reports -1.
  EXPECT_EQ(C[4]->ComponentIndex(), -1);
  Check("taken out");
  // Re-inserting it appends it at the end.
  Owner.InsertComponent(C[4]);
  Check("put back");
}

TEST(Component, LifeLinksTurnGoneAtDestructionAndUnlinkInAnyOrder) {
  auto* A = new TComponent(nullptr);
  TComponent::TLifeLink L1, L2, L3;
  A->WatchLife(L1);
  A->WatchLife(L2);
  A->WatchLife(L3);
  // Unwatching a link in the middle leaves L1 and L3 working and clears L2's component.
  TComponent::UnwatchLife(L2);  // from the middle of the chain
  EXPECT_EQ(L2.Component, nullptr);
  delete A;
  EXPECT_TRUE(L1.Gone);
  EXPECT_TRUE(L3.Gone);
  EXPECT_FALSE(L2.Gone);
  // Unwatching a link that is already gone is harmless, and its component stays null.
  TComponent::UnwatchLife(L1);  // ended already: nothing to undo
  EXPECT_EQ(L1.Component, nullptr);

  // A link made while the component's destruction is telling its owner
  // turns gone at once.
  std::vector<std::string> Log;
  TWatcher Owner(nullptr, &Log, "owner");
  auto* B = Named(new TComponent(&Owner), "B");
  TComponent::TLifeLink Late;
  Owner.OnNotify = [&](TComponent* C, TOperation Op) {
    // B is already destroying, so a link added here is marked gone at once.
    if (C == B && Op == opRemove) C->WatchLife(Late);
  };
  delete B;
  EXPECT_TRUE(Late.Gone);
  // Clears the hook, which holds references to B and Late, before they and Owner go out of scope.
  Owner.OnNotify = nullptr;
}
