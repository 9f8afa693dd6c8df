// The translation cache: lookups in both directions, hit counts, their aging,
// eviction of the least used entries and ownership of the entries.
#include "velstudio/translation/trans_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velstudio/translation/VelTransUtils.h"

using namespace vel::platform;
using namespace vel;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// An entry that reports its destruction.
class TTrackedItem : public TVelTransCacheItem {
 public:
  TTrackedItem(const std::string& AIdent, std::vector<std::string>* Freed)
      : TVelTransCacheItem("ENUM", "TShape", AIdent, "L-" + AIdent), FFreed(Freed) {}
  ~TTrackedItem() override { FFreed->push_back(Ident); }

 private:
  std::vector<std::string>* FFreed;
};

std::string Id(int I) { return "id" + std::to_string(I); }

std::vector<std::string> Idents(const TVelTransCache& Cache) {
  std::vector<std::string> R;
  for (int I = 0; I < Cache.Count(); ++I) R.push_back(Cache.GetTransItem(I)->Ident);
  return R;
}

std::vector<int> Frequencies(const TVelTransCache& Cache) {
  std::vector<int> R;
  for (int I = 0; I < Cache.Count(); ++I) R.push_back(Cache.GetTransItem(I)->Frequency);
  return R;
}

class TransCache : public ::testing::Test {
 protected:
  // Adds N tracked entries id0..id(N-1); entry I gets the frequency Frequency(I).
  template <class F>
  void Fill(int N, F Frequency) {
    for (int I = 0; I < N; ++I) Cache.Add(new TTrackedItem(Id(I), &Freed), Frequency(I));
  }
  std::vector<std::string> Freed;
  TVelTransCache Cache;
};

TEST_F(TransCache, AFreshCacheFindsNothingButCountsEachLookup) {
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_EQ(Cache.MaxLength(), 200);
  EXPECT_EQ(Cache.EnvokedCountLimit(), 4000);
  EXPECT_EQ(Cache.EnvokedCount(), 0);
  EXPECT_EQ(Cache.LocateIdent("ENUM", "TAlign", "alClient", true), -1);
  EXPECT_EQ(Cache.EnvokedCount(), 1);
  EXPECT_EQ(Cache.LocateLabel("ENUM", "TAlign", "客户区", true), -1);
  EXPECT_EQ(Cache.LocateIdent(ttkEnum, "TAlign", "alClient", false), nullptr);
  EXPECT_EQ(Cache.LocateLabel(ttkPropName, "TAlign", "对齐", false), nullptr);
  EXPECT_EQ(Cache.EnvokedCount(), 4);
  Cache.AddItem("ENUM", "TAlign", "alClient", "客户区");
  EXPECT_EQ(Cache.EnvokedCount(), 5);
  EXPECT_EQ(Cache.GetTransItem(0)->Frequency, 1);
}

TEST_F(TransCache, LookupsIgnoreTheCaseOfAsciiLettersOnly) {
  Cache.AddItem("ENUM", "TAlign", "alClient", "客户区");
  Cache.AddItem("PROPNAME", "TAlign", "Align", "对齐");
  Cache.AddItem("EVENT", "", "OnClick", "单击");
  Cache.AddItem("ENUM", "TAlign", "alTop", "Über");
  Cache.AddItem("CLASSVALUE", "TLongTypeName", "Long_Identifier[1]@end", "Ärger");
  const struct {
    const char* Kind;
    const char* TypeName;
    const char* Text;
    int ByIdent;
    int ByLabel;
  } Cases[] = {
      {"ENUM", "TAlign", "alClient", 0, -1},
      {"enum", "TALIGN", "ALCLIENT", 0, -1},
      {"ENUM", "TAlign", "客户区", -1, 0},
      {"PROPNAME", "TAlign", "Align", 1, -1},
      {"propname", "talign", "对齐", -1, 1},
      {"ENUM", "TAlign", "Align", -1, -1},       // another kind
      {"ENUM", "TAnchors", "alClient", -1, -1},  // another type
      {"EVENT", "", "onclick", 2, -1},
      {"EVENT", "TNotifyEvent", "OnClick", -1, -1},  // the type name takes part
      {"ENUM", "TAlign", "über", -1, -1},            // only ASCII letters fold
      {"ENUM", "TAlign", "ÜBER", -1, 3},
      {"ENUM", "TAlign", "alClient ", -1, -1},
      // Texts longer than a machine word, with differences in each part.
      {"CLASSVALUE", "TLongTypeName", "Long_Identifier[1]@end", 4, -1},
      {"classvalue", "tlongtypename", "LONG_IDENTIFIER[1]@END", 4, -1},
      {"CLASSVALUE", "TLongTypeName", "Long_Identifier{1}@end", -1, -1},  // "[" and "{" are no letters
      {"CLASSVALUE", "TLongTypeName", "Long_Identifier[1]`end", -1, -1},
      {"CLASSVALUE", "TLongTypeName", "Long_Identifier[2]@end", -1, -1},
      {"CLASSVALUE", "TLongTypeName", "Long_identifieR[1]@enD", 4, -1},
      {"CLASSVALUE", "TLongTypeName", "äRGER", -1, -1},
      {"CLASSVALUE", "TLongTypeName", "ÄRGER", -1, 4},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Cache.LocateIdent(C.Kind, C.TypeName, C.Text, false), C.ByIdent) << C.Kind << " " << C.Text;
    EXPECT_EQ(Cache.LocateLabel(C.Kind, C.TypeName, C.Text, false), C.ByLabel) << C.Kind << " " << C.Text;
  }
  // By kind: the keyword of the kind.
  EXPECT_EQ(Cache.LocateIdent(ttkEnum, "talign", "alclient", false), Cache.GetTransItem(0));
  EXPECT_EQ(Cache.LocateLabel(ttkPropName, "TAlign", "对齐", false), Cache.GetTransItem(1));
  EXPECT_EQ(Cache.LocateIdent(ttkEvent, "", "OnClick", false), Cache.GetTransItem(2));
  EXPECT_EQ(Cache.LocateIdent(ttkSet, "TAlign", "alClient", false), nullptr);
}

TEST_F(TransCache, AHitRaisesTheFrequencyOfTheFirstMatchingEntryWhenAsked) {
  Cache.AddItem("ENUM", "TAlign", "alClient", "first");
  Cache.AddItem("ENUM", "TAlign", "alClient", "second");  // the same row again
  EXPECT_EQ(Cache.LocateIdent("ENUM", "TAlign", "alClient", false), 0);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(1, 1));
  EXPECT_EQ(Cache.LocateIdent(ttkEnum, "TAlign", "alClient", true)->CnLabel, "first");
  EXPECT_THAT(Frequencies(Cache), ElementsAre(2, 1));
  EXPECT_EQ(Cache.LocateLabel("ENUM", "TAlign", "second", true), 1);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(2, 2));
  Cache.IncItemFrequency(1);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(2, 3));
  Cache.EmptyAllFrequencies();
  EXPECT_THAT(Frequencies(Cache), ElementsAre(0, 0));
}

TEST_F(TransCache, TheEntryBeyondMaxLengthDropsTheTwoLeastUsed) {
  // Frequencies 200, 199, ..., 1: the last two added are the least used.
  Fill(200, [](int I) { return 200 - I; });
  EXPECT_EQ(Cache.Count(), 200);
  EXPECT_TRUE(Freed.empty());
  Cache.Add(new TTrackedItem("newcomer", &Freed), 50);
  EXPECT_EQ(Cache.Count(), 199);
  EXPECT_THAT(Freed, UnorderedElementsAre(Id(199), Id(198)));
  // Sorted by ascending frequency from then on; later entries are appended.
  const std::vector<int> F = Frequencies(Cache);
  EXPECT_TRUE(std::is_sorted(F.begin(), F.end()));
  EXPECT_EQ(F.front(), 3);
  EXPECT_EQ(F.back(), 200);
  EXPECT_EQ(Cache.LocateIdent("ENUM", "TShape", "newcomer", false), 48);  // behind id150, also 50
  Cache.AddItem("ENUM", "TShape", "late", "L");
  EXPECT_EQ(Cache.GetTransItem(199)->Ident, "late");
}

TEST_F(TransCache, EntriesOfEqualFrequencyLeaveInTheOrderTheyCame) {
  Fill(200, [](int) { return 1; });
  Cache.AddItem("ENUM", "TShape", "last", "L");
  EXPECT_THAT(Freed, ElementsAre(Id(0), Id(1)));
}

TEST_F(TransCache, ChangingMaxLengthEvictsAtOnce) {
  Fill(199, [](int I) { return (I * 37) % 199; });  // every frequency once, shuffled
  Cache.SetMaxLength(250);
  EXPECT_EQ(Cache.Count(), 199);
  EXPECT_TRUE(Freed.empty());
  std::vector<int> F = Frequencies(Cache);
  EXPECT_TRUE(std::is_sorted(F.begin(), F.end()));

  Cache.SetMaxLength(100);
  EXPECT_EQ(Cache.Count(), 99);
  EXPECT_EQ(Freed.size(), 100u);
  F = Frequencies(Cache);
  EXPECT_EQ(F.front(), 100);  // the 100 least used (0..99) went
  EXPECT_EQ(F.back(), 198);

  // Nothing left over is not an error.
  Cache.SetMaxLength(0);
  EXPECT_EQ(Cache.Count(), 0);
  Cache.AddItem("ENUM", "TShape", "x", "y");
  EXPECT_EQ(Cache.Count(), 0);
  Cache.SetMaxLength(-5);
  EXPECT_EQ(Cache.Count(), 0);
}

// Once more than EnvokedCountLimit invocations have been counted, the counts
// are emptied and the counting restarts, so they age once per limit and a
// lookup does not empty them every time.
TEST_F(TransCache, FrequenciesAgeOncePerEnvokedCountLimitInvocations) {
  Cache.AddItem("ENUM", "TShape", "a", "A");  // invocation 1
  Cache.AddItem("ENUM", "TShape", "b", "B");  // invocation 2
  for (int I = 3; I <= 4000; ++I) Cache.LocateIdent("ENUM", "TShape", I % 2 ? "a" : "b", true);
  EXPECT_EQ(Cache.EnvokedCount(), 4000);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(1 + 1999, 1 + 1999));

  // Invocation 4001: every count is emptied before its own hit is counted.
  EXPECT_EQ(Cache.LocateIdent("ENUM", "TShape", "b", true), 1);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(0, 1));
  EXPECT_EQ(Cache.EnvokedCount(), 0);

  // The following invocations count up again instead of emptying.
  for (int I = 0; I < 10; ++I) Cache.LocateIdent("ENUM", "TShape", "a", true);
  Cache.LocateLabel("ENUM", "TShape", "B", true);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(10, 2));
  EXPECT_EQ(Cache.EnvokedCount(), 11);

  // And age again after the next 4000.
  for (int I = 11; I < 4000; ++I) Cache.LocateIdent("ENUM", "TShape", "none", true);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(10, 2));
  Cache.LocateIdent("ENUM", "TShape", "none", true);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(0, 0));
  EXPECT_EQ(Cache.EnvokedCount(), 0);

  // Setting the counter past the limit ages as well.
  Cache.IncItemFrequency(0);
  Cache.SetEnvokedCount(4000);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(1, 0));
  Cache.SetEnvokedCount(4001);
  EXPECT_THAT(Frequencies(Cache), ElementsAre(0, 0));
  EXPECT_EQ(Cache.EnvokedCount(), 0);
}

TEST_F(TransCache, TheCacheOwnsItsEntries) {
  Fill(3, [](int) { return 1; });
  Cache.RemoveItem(1);
  EXPECT_THAT(Freed, ElementsAre(Id(1)));
  EXPECT_THAT(Idents(Cache), ElementsAre(Id(0), Id(2)));

  // SetTransItem hands the replaced entry to the caller and keeps the new one.
  auto* Newcomer = new TTrackedItem("new", &Freed);
  TVelTransCacheItem* Old = Cache.GetTransItem(0);
  Cache.SetTransItem(0, Newcomer);
  EXPECT_THAT(Idents(Cache), ElementsAre("new", Id(2)));
  EXPECT_THAT(Freed, ElementsAre(Id(1)));
  EXPECT_EQ(Old->Ident, Id(0));
  delete Old;
  Cache.SetTransItem(0, Newcomer);  // the same entry again changes nothing
  EXPECT_EQ(Cache.GetTransItem(0), Newcomer);

  // None adds nothing and counts nothing.
  const int Invocations = Cache.EnvokedCount();
  Cache.Add(nullptr, 1);
  EXPECT_EQ(Cache.Count(), 2);
  EXPECT_EQ(Cache.EnvokedCount(), Invocations);

  Freed.clear();
  {
    TVelTransCache Other;
    Other.Add(new TTrackedItem("x", &Freed), 1);
    Other.Add(new TTrackedItem("y", &Freed), 1);
  }
  EXPECT_THAT(Freed, UnorderedElementsAre("x", "y"));
}

TEST_F(TransCache, AnIndexOutOfRangeIsAListError) {
  Cache.AddItem("ENUM", "TShape", "a", "A");
  for (int Index : {-1, 1}) {
    EXPECT_THROW(Cache.IncItemFrequency(Index), EListError);
    EXPECT_THROW(Cache.RemoveItem(Index), EListError);
    EXPECT_THROW(Cache.GetTransItem(Index), EListError);
    auto Item = std::make_unique<TVelTransCacheItem>();
    EXPECT_THROW(Cache.SetTransItem(Index, Item.get()), EListError);
  }
  EXPECT_EQ(Cache.Count(), 1);
}

TEST(TransCacheShared, OneCacheForTheProcess) {
  TVelTransCache* Cache = VelTransCache();
  ASSERT_NE(Cache, nullptr);
  EXPECT_EQ(VelTransCache(), Cache);
  EXPECT_EQ(Cache->MaxLength(), 200);
}

}  // namespace
