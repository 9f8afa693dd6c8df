// The two caches of the design surface: the first-entry index that finds a
// control's sizer, and the record of the last fit of the sizers with the
// layout stamp it rests on.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/designer/entry_index.h"
#include "velstudio/designer/layout_fit.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel;
using namespace vel::platform;

namespace {

// A list of keys (empty entries as nothing) and its index, with every change
// reported as the sizer list reports it.
struct TIndexedList {
  std::vector<std::optional<int>> Entries;
  TFirstEntryIndex<int> Index;
  int Reads = 0;

  int Find(int Key) {
    return Index.Find(Key, int(Entries.size()), [this](int I) {
      ++Reads;
      return Entries[size_t(I)];
    });
  }
  void Append(std::optional<int> Key) {
    Entries.push_back(Key);
    if (Key)
      Index.Appended(*Key, int(Entries.size()));
    else
      Index.Invalidate();
  }
  // Takes entry I out (the later ones move up), as TList::Delete reports it.
  void Remove(std::size_t I) {
    const std::optional<int> Key = Entries[I];
    Entries.erase(Entries.begin() + std::ptrdiff_t(I));
    if (Key) Index.Removed(*Key, int(Entries.size()));
  }
  // Empties entry I in place, as TList::Put(I, nullptr) reports it.
  void Empty(std::size_t I) {
    const std::optional<int> Key = Entries[I];
    Entries[I] = std::nullopt;
    if (Key) Index.Removed(*Key, int(Entries.size()));
  }
  int Walk(int Key) const {
    for (size_t I = 0; I < Entries.size(); ++I)
      if (Entries[I] == Key) return int(I);
    return -1;
  }
};

TEST(FirstEntryIndex, AnswersAsAWalkOfTheListWouldThroughEveryKindOfChange) {
  TIndexedList L;
  for (int K : {10, 20, 30}) L.Append(K);
  auto Check = [&](const char* Step) {
    for (int K : {10, 20, 30, 40, 50}) EXPECT_EQ(L.Find(K), L.Walk(K)) << Step << ", key " << K;
  };
  Check("appended");
  L.Append(std::nullopt);
  L.Append(40);
  Check("an empty entry and another key");
  std::swap(L.Entries[0], L.Entries[2]);  // exchanged without a report
  Check("exchanged behind the index's back");
  L.Entries.erase(L.Entries.begin() + 1);
  L.Index.Invalidate();
  Check("removed");
  L.Append(30);  // now twice
  Check("a key listed twice gives its first entry");
  L.Entries.pop_back();
  L.Index.Invalidate();
  Check("the duplicate removed");
  L.Entries[0] = 50;  // changed and shortened without a report of the change
  L.Entries.pop_back();
  Check("shortened: the count tells the index it is out of step");
}

TEST(FirstEntryIndex, ALookupInStepReadsOneEntryAndAnAppendKeepsItInStep) {
  TIndexedList L;
  for (int K = 0; K < 1000; ++K) L.Append(K);
  ASSERT_EQ(L.Find(500), 500);
  const int Rebuilds = L.Index.Rebuilds();
  L.Reads = 0;
  EXPECT_EQ(L.Find(999), 999);
  EXPECT_EQ(L.Find(1234), -1);
  EXPECT_EQ(L.Reads, 1) << "a hit is checked against its one entry; a miss reads none";
  L.Append(1000);
  EXPECT_EQ(L.Find(1000), 1000);
  EXPECT_EQ(L.Index.Rebuilds(), Rebuilds) << "an append does not rebuild";
  L.Append(5);  // a duplicate: walked from now on
  L.Reads = 0;
  EXPECT_EQ(L.Find(5), 5);
  EXPECT_GT(L.Reads, 1);
}

TEST(FirstEntryIndex, RemovalsAnywhereKeepItInStepWithoutARebuild) {
  TIndexedList L;
  for (int K = 0; K < 200; ++K) L.Append(K);
  ASSERT_EQ(L.Find(0), 0);
  const int Rebuilds = L.Index.Rebuilds();
  auto CheckAll = [&](const char* Step) {
    for (int K = -1; K <= 260; ++K) ASSERT_EQ(L.Find(K), L.Walk(K)) << Step << ", key " << K;
  };
  // From the front, the back and the middle, mixed with appends and entries
  // emptied in place: every answer stays that of a walk.
  L.Remove(0);
  L.Remove(L.Entries.size() - 1);
  L.Remove(50);
  L.Empty(10);
  for (int K = 200; K < 230; ++K) L.Append(K);
  for (std::size_t I = 0; I < 40; ++I) L.Remove(I * 3 % L.Entries.size());
  L.Append(250);
  CheckAll("after removals, appends and emptied entries");
  EXPECT_EQ(L.Index.Rebuilds(), Rebuilds) << "reported removals and appends never rebuild";
  L.Reads = 0;
  EXPECT_GE(L.Find(229), 0);
  EXPECT_EQ(L.Reads, 1) << "a hit is still checked against its one entry";

  // An entry taken out without a report puts it out of step; the count tells.
  L.Entries.erase(L.Entries.begin());
  CheckAll("an unreported removal");
  EXPECT_GT(L.Index.Rebuilds(), Rebuilds);

  // An entry's key changed in place (a sizer bound to another control, or to
  // none), reported as the sizer list reports it.
  auto Rekey = [&](std::size_t I, std::optional<int> New) {
    const std::optional<int> Old = L.Entries[I];
    L.Entries[I] = New;
    L.Index.Rekeyed(Old, New);
  };
  const int Before = L.Index.Rebuilds();
  Rekey(3, 300);
  Rekey(4, std::nullopt);
  Rekey(5, 301);
  CheckAll("keys changed in place");
  EXPECT_EQ(L.Index.Rebuilds(), Before) << "a reported change of key keeps the index in step";
  Rekey(6, 300);  // now twice
  CheckAll("a key changed to one listed already");
  Rekey(4, 302);  // an entry without a key gets one: its place is unknown
  CheckAll("a key given to an entry without one");

  // Everything taken out, last to first as TList::Clear does, then filled again.
  while (!L.Entries.empty()) L.Remove(L.Entries.size() - 1);
  CheckAll("emptied");
  for (int K : {7, 8, 9}) L.Append(K);
  CheckAll("filled again");
}

class LayoutFitTest : public WindowFixture {};

TEST_F(LayoutFitTest, AFitStaysCurrentUntilAnythingInsideTheStageMoves) {
  TForm* Form = NewForm(300, 200);
  auto* Stage = new TPanel(Form);
  Stage->SetParent(Form);
  Stage->SetBounds(0, 0, 280, 180);
  auto* Inner = new TPanel(Form);
  Inner->SetParent(Stage);
  Inner->SetBounds(10, 10, 100, 100);
  auto* Deep = new TButton(Form);
  Deep->SetParent(Inner);
  Deep->SetBounds(5, 5, 40, 20);
  auto* Other = new TPanel(Form);
  Other->SetParent(Form);

  TLayoutFit Fit;
  EXPECT_FALSE(Fit.Current(Stage, 1)) << "nothing recorded";
  struct TStep {
    const char* What;
    std::function<void()> Change;
  };
  const std::vector<TStep> Steps{
      {"a control directly on the stage moved", [&] { Inner->SetBounds(11, 10, 100, 100); }},
      {"a control two levels down moved", [&] { Deep->SetBounds(6, 5, 40, 20); }},
      {"a control two levels down resized", [&] { Deep->SetBounds(6, 5, 41, 20); }},
      {"a control left the stage", [&] { Deep->SetParent(Other); }},
      {"a control came onto the stage", [&] { Deep->SetParent(Inner); }},
  };
  for (const TStep& S : Steps) {
    Fit.Record(Stage, 7, true);
    ASSERT_TRUE(Fit.Current(Stage, 7)) << S.What;
    Other->SetBounds(1, 1, 20, 20);  // outside the stage: no effect
    EXPECT_TRUE(Fit.Current(Stage, 7)) << S.What;
    S.Change();
    EXPECT_FALSE(Fit.Current(Stage, 7)) << S.What;
  }
  Fit.Record(Stage, 7, true);
  EXPECT_FALSE(Fit.Current(Stage, 8)) << "other sizers";
  EXPECT_FALSE(Fit.Current(Other, 7)) << "another stage";
  Fit.Record(Stage, 7, false);
  EXPECT_FALSE(Fit.Current(Stage, 7)) << "a fit not worth trusting is never current";
  Fit.Record(Stage, 7, true);
  Fit.Forget();
  EXPECT_FALSE(Fit.Current(Stage, 7));
}

}  // namespace
