// The class-keyed registry: the most derived fitting class wins, the latest
// registration wins a tie, and a caller's filter and rank refine the choice.
#include "velstudio/platform/rtl/class_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "velstudio/platform/rtl/component.h"

using namespace vel::platform;

namespace {

// TRegBase, TRegMiddle and TRegLeaf form a chain three levels below TComponent, so a registry
// lookup has keys of different depths to choose between, from TRegBase at one level down to
// TRegLeaf at three.
class TRegBase : public TComponent {
  VEL_CLASS(TRegBase, TComponent)
  using TComponent::TComponent;
};
class TRegMiddle : public TRegBase {
  VEL_CLASS(TRegMiddle, TRegBase)
  using TRegBase::TRegBase;
};
class TRegLeaf : public TRegMiddle {
  VEL_CLASS(TRegLeaf, TRegMiddle)
  using TRegMiddle::TRegMiddle;
};
// TRegOther sits on a separate branch under TComponent, so no class key registered here fits it;
// only a keyless registration can match it.
class TRegOther : public TComponent {
  VEL_CLASS(TRegOther, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TRegBase, "RegTest");
VEL_IMPLEMENT_CLASS(TRegMiddle, "RegTest");
VEL_IMPLEMENT_CLASS(TRegLeaf, "RegTest");
VEL_IMPLEMENT_CLASS(TRegOther, "RegTest");

// Find returns a pointer into the registry, or null when no registration fits; turning null into
// "(none)" lets every expectation compare plain strings.
std::string Found(const TClassRegistry<std::string>& R, TClass C) {
  const std::string* V = R.Find(C);
  return V ? *V : "(none)";
}

TEST(ClassRegistry, TheMostDerivedFittingClassWinsWhateverTheOrderOfRegistration) {
  TClassRegistry<std::string> R;
  // Middle is added before Base on purpose: for TRegLeaf both keys fit, and the deeper TRegMiddle
  // must still win although TRegBase was registered later.
  R.Add(TRegMiddle::StaticClass(), "middle");
  R.Add(TRegBase::StaticClass(), "base");  // registered later, but less derived
  struct TCase {
    TClass Class;
    const char* Expected;
  };
  // A key fits the queried class and its descendants only: TComponent is an ancestor of both keys
  // and finds nothing, as does TRegOther on its own branch and a null class.
  for (const TCase& C : {TCase{TRegLeaf::StaticClass(), "middle"}, TCase{TRegMiddle::StaticClass(), "middle"},
                         TCase{TRegBase::StaticClass(), "base"}, TCase{TRegOther::StaticClass(), "(none)"},
                         TCase{TComponent::StaticClass(), "(none)"}, TCase{nullptr, "(none)"}})
    EXPECT_EQ(Found(R, C.Class), C.Expected) << (C.Class ? C.Class->ClassName() : "no class");
}

TEST(ClassRegistry, TheLatestRegistrationWinsATieAndAKeylessOneFitsEveryClassLast) {
  TClassRegistry<std::string> R;
  // A null key fits every class, and even a null query, while it is the only registration.
  R.Add(nullptr, "any");
  EXPECT_EQ(Found(R, TRegOther::StaticClass()), "any");
  EXPECT_EQ(Found(R, nullptr), "any");
  R.Add(TRegBase::StaticClass(), "first");
  // Two registrations under the same key tie on depth; the one added last is returned.
  R.Add(TRegBase::StaticClass(), "second");
  EXPECT_EQ(Found(R, TRegLeaf::StaticClass()), "second");
  EXPECT_EQ(Found(R, TRegOther::StaticClass()), "any");
  // A second keyless registration still ranks below any class key that fits, so TRegLeaf keeps
  // "second".
  R.Add(nullptr, "any again");
  EXPECT_EQ(Found(R, TRegLeaf::StaticClass()), "second") << "a keyless registration never beats a class";
  R.Clear();
  EXPECT_EQ(R.Count(), 0);
  EXPECT_EQ(Found(R, TRegLeaf::StaticClass()), "(none)");
}

TEST(ClassRegistry, TheCallersFilterAndRankDecideAmongEquallyDerivedKeys) {
  struct TEntry {
    std::string Name;
    int Weight;
  };
  TClassRegistry<TEntry> R;
  // TRegBase carries the largest weight, so the first expectation shows that depth is compared
  // before the caller's rank.
  R.Add(TRegBase::StaticClass(), {"heavy base", 5});
  R.Add(TRegMiddle::StaticClass(), {"light middle", 1});
  R.Add(TRegMiddle::StaticClass(), {"heavy middle", 3});
  R.Add(TRegMiddle::StaticClass(), {"light middle again", 1});
  // The filter drops the entry named by Skip, and the rank is the entry's Weight; Find returns a
  // pointer to the chosen entry, or null.
  auto Heaviest = [&](TClass C, const std::string& Skip) {
    const TEntry* E = R.Find(
        C, [&](const TEntry& X) { return X.Name != Skip; }, [](const TEntry& X) { return X.Weight; });
    return E ? E->Name : "(none)";
  };
  // Depth first: the rank only orders keys of the same depth.
  EXPECT_EQ(Heaviest(TRegLeaf::StaticClass(), ""), "heavy middle");
  // With "heavy middle" filtered out, both TRegMiddle entries left weigh 1; that tie goes to the
  // later "light middle again", and the heavier TRegBase entry still loses on depth.
  EXPECT_EQ(Heaviest(TRegLeaf::StaticClass(), "heavy middle"), "light middle again");
  EXPECT_EQ(Heaviest(TRegBase::StaticClass(), ""), "heavy base");
  // For TRegBase only its own key fits, because the TRegMiddle keys are below it; with that entry
  // filtered out nothing is left.
  EXPECT_EQ(Heaviest(TRegBase::StaticClass(), "heavy base"), "(none)");
}

}  // namespace
