// The life watch that guards the design commands against application events.
#include "velstudio/designer/life_watch_p.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vel;
using namespace vel::platform;

namespace {

// A few components are searched, many are indexed: both must answer alike,
// whichever component goes, also with the index made before the first one.
class LifeWatchSizes : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(LifeWatchSizes, AliveUntilDestroyedAndNeverForTheUnwatched) {
  const auto [Count, Reserved] = GetParam();
  TComponent Owner(nullptr);
  std::vector<TComponent*> C;
  for (int I = 0; I < Count; ++I) C.push_back(new TComponent(&Owner));
  TComponent Stranger(nullptr);
  {
    TLifeWatch Watch;
    if (Reserved) Watch.Reserve(std::size_t(Count));
    for (TComponent* X : C) Watch.Add(X);
    Watch.Add(C.front());  // twice: still one entry
    Watch.Add(nullptr);
    EXPECT_FALSE(Watch.Alive(&Stranger));
    EXPECT_FALSE(Watch.Alive(nullptr));
    for (int I = 0; I < Count; I += 2) delete C[std::size_t(I)];
    for (int I = 0; I < Count; ++I) EXPECT_EQ(Watch.Alive(C[std::size_t(I)]), I % 2 == 1) << I;
  }
  // The watch ended first: the survivors carry no link into it.
  for (int I = 1; I < Count; I += 2) delete C[std::size_t(I)];
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LifeWatch, LifeWatchSizes,
                         ::testing::Values(std::pair{1, false}, std::pair{4, false}, std::pair{5, false},
                                           std::pair{40, false}, std::pair{40, true}));

TEST(LifeWatch, TwoWatchesOnOneComponentEndInAnyOrder) {
  auto* C = new TComponent(nullptr);
  auto First = std::make_unique<TLifeWatch>(std::initializer_list<TComponent*>{C});
  auto Second = std::make_unique<TLifeWatch>(std::initializer_list<TComponent*>{C});
  First.reset();
  EXPECT_TRUE(Second->Alive(C));
  delete C;
  EXPECT_FALSE(Second->Alive(C));
}

}  // namespace
