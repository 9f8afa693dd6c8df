// Display names of components: the Name read, tested and generated, with
// labels from a real translation table.
#include "velstudio/utils/cn_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/label_table.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/translation/trans_cache.h"
#include "velstudio/translation/trans_man.h"
#include "velstudio/utils/WynSysUtils.h"

using namespace vel::platform;
using namespace vel;

namespace {

// A component class that loses one leading T to leave the stem "T", so its untranslated unique
// name below is T1.
class TT : public TComponent {
  VEL_CLASS(TT, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TT, "Tests");

class CnNames : public ::testing::Test {
 protected:
  // Clearing the database file name and the translation cache before each test keeps labels loaded
  // by another test out of the names computed here. Owner is named Owner1 so that the owner's own
  // name can be checked as taken.
  void SetUp() override {
    VelTransMan()->SetDbFileName(std::string());
    VelTransCache()->Clear();
    Owner = std::make_unique<TComponent>(nullptr);
    Owner->SetName("Owner1");
  }
  // Clearing the file name again leaves no table from this fixture active for the tests that
  // follow.
  void TearDown() override { VelTransMan()->SetDbFileName(std::string()); }
  // Each added component is owned by Owner, so its name counts among the names held by Owner's
  // direct components.
  TComponent* Add(const std::string& Name) {
    auto* C = new TComponent(Owner.get());
    C->SetName(Name);
    return C;
  }
  std::unique_ptr<TComponent> Owner;
  LabelTable Tables;
};

TEST_F(CnNames, TheDisplayNameIsTheNameAndSettingItChangesNothing) {
  TComponent* A = Add("Alpha1");
  EXPECT_EQ(GetCompCnName(A, Owner.get()), "Alpha1");
  EXPECT_EQ(GetCompCnName(A, nullptr), "Alpha1");
  EXPECT_EQ(GetCompCnName(nullptr, Owner.get()), "");
  SetCompCNName(A, Owner.get(), "Beta");
  EXPECT_EQ(GetCompCnName(A, Owner.get()), "Alpha1");
}

// Lookup ignores case and covers only the owner's name and its direct components, so Deep1, owned
// one level down by Alpha1, is not found. The overload that returns a component gives another
// bearer of the name, or the component itself only when the last argument is true.
TEST_F(CnNames, ExistenceIsTheNamesExistenceAmongTheOwnersComponents) {
  TComponent* A = Add("Alpha1");
  auto* Deep = new TComponent(A);
  Deep->SetName("Deep1");
  const struct {
    const char* Name;
    bool Exists;
  } Cases[] = {{"Alpha1", true}, {"ALPHA1", true}, {"Owner1", true}, {"Deep1", false}, {"", false}, {"Gamma", false}};
  for (const auto& C : Cases) {
    EXPECT_EQ(CompCNNameExists(C.Name, Owner.get()), C.Exists) << C.Name;
    EXPECT_EQ(CompCNNameExists(Deep, C.Name, Owner.get()), C.Exists) << C.Name << ": Comp is not consulted";
  }
  EXPECT_FALSE(CompCNNameExists("Alpha1", nullptr));
  TComponent B(nullptr);
  B.SetName("Alpha1");
  EXPECT_EQ(CompCNNameExists(&B, Owner.get(), false), A);
  EXPECT_EQ(CompCNNameExists(A, Owner.get(), false), nullptr);
  EXPECT_EQ(CompCNNameExists(A, Owner.get(), true), A);
}

// Button1 is taken, and so is button3 since case is ignored, so the smallest free number is 2.
// With no class the name is empty, and with no owner numbering starts at 1.
TEST_F(CnNames, AnUntranslatedClassGivesTheSameNameAsGetCompUniqueID) {
  Add("Button1");
  Add("button3");
  EXPECT_EQ(GetCompUniqueCNName(TButton::StaticClass(), Owner.get()), "Button2");
  EXPECT_EQ(GetCompUniqueCNName(TButton::StaticClass(), Owner.get()),
            GetCompUniqueID(TButton::StaticClass(), Owner.get()));
  EXPECT_EQ(GetCompUniqueCNName(TT::StaticClass(), Owner.get()), "T1");
  EXPECT_EQ(GetCompUniqueCNName(nullptr, Owner.get()), "");
  EXPECT_EQ(GetCompUniqueCNName(TEdit::StaticClass(), nullptr), "Edit1");
}

TEST_F(CnNames, ATranslatedLabelIsTheStemUnchanged) {
  VelTransMan()->SetDbFileName(
      Tables.Make("CLASSVALUE\tTButton\tTButton\tTaste\n"
                  "CLASSVALUE\tTEdit\tTEdit\t编辑框\n"
                  "CLASSVALUE\tTMemo\tTMemo\t\n"
                  "CLASSVALUE\tTLabel\tTLabel\tTLabel\n"));
  // With the label Taste the stem is the label, and numbering runs over names built on it: with
  // Taste1 and Taste2 taken, the next is Taste3.
  EXPECT_EQ(GetCompUniqueCNName(TButton::StaticClass(), Owner.get()), "Taste1");
  Add("Taste1");
  Add("Taste2");
  EXPECT_EQ(GetCompUniqueCNName(TButton::StaticClass(), Owner.get()), "Taste3");
  EXPECT_EQ(GetCompUniqueCNName(TEdit::StaticClass(), Owner.get()), "编辑框1");
  // A label that is the class name itself loses its "T"; an empty one would
  // leave bare numbers, so the class name stands in for it.
  EXPECT_EQ(GetCompUniqueCNName(TLabel::StaticClass(), Owner.get()), "Label1");
  EXPECT_EQ(GetCompUniqueCNName(TMemo::StaticClass(), Owner.get()), "Memo1");
}

}  // namespace
