// The design class list: entries and their ownership, lookups, registration
// with the class registry, page names, the glyph image list and the class
// labels of the translation table.
#include "velstudio/palette/design_class_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/label_table.h"
#include "velstudio/palette/VelClassesMan.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/translation/trans_cache.h"
#include "velstudio/translation/trans_man.h"

using namespace vel::platform;
using namespace vel;

// Two classes of one name, for a registration the registry refuses.
namespace clash_a {
// This class and the one in clash_b share one name, so once either is registered the registry
// refuses the other; the clash test uses that to make a registration fail.
class TClassListClash : public TComponent {
  VEL_CLASS(TClassListClash, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TClassListClash, "ClassListTests");
}  // namespace clash_a
namespace clash_b {
class TClassListClash : public TComponent {
  VEL_CLASS(TClassListClash, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TClassListClash, "ClassListTests");
}  // namespace clash_b

namespace {

// A button class of the tests' own: a descendant that the list tells apart from TButton.
class TListedButton : public TButton {
  // Though it descends from TButton, the list treats it as a class of its own, so a list holding
  // only TButton does not report it as present.
  VEL_CLASS(TListedButton, TButton)
  using TButton::TButton;
};
VEL_IMPLEMENT_CLASS(TListedButton, "ClassListTests");

// Classes that no one registers but the tests, under names of their own.
class TRegisterProbeA : public TComponent {
  // Neither probe is registered outside these tests, and SetUp unregisters both, so GetClass on
  // their names starts out null and shows whether a list registered them.
  VEL_CLASS(TRegisterProbeA, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TRegisterProbeA, "ClassListTests");
class TRegisterProbeB : public TComponent {
  VEL_CLASS(TRegisterProbeB, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TRegisterProbeB, "ClassListTests");

// An entry that counts how many entries were freed.
int EntriesFreed = 0;
// The constructor gives the entry its class, so ClassIndex and GetClasses can find it, and the
// destructor bumps EntriesFreed, so a test can see exactly when the list deletes an entry.
class TCountedEntry : public TVelDesignClassInformation {
 public:
  explicit TCountedEntry(TClass C) { SetPTI(C->ClassInfo()); }
  ~TCountedEntry() override { ++EntriesFreed; }
};

class ClassList : public ::testing::Test {
 protected:
  // The counter is reset and the probes are unregistered here because registration outlives the
  // lists, and a registration left by an earlier test would hide what the next test checks.
  void SetUp() override {
    EntriesFreed = 0;
    for (TClass C : {TRegisterProbeA::StaticClass(), TRegisterProbeB::StaticClass()}) UnRegisterClass(C);
  }
  // Both clash classes are unregistered too, since the clash test registers clash_a directly, and
  // a leftover registration would make any later registration of clash_b throw.
  void TearDown() override {
    for (TClass C : {TRegisterProbeA::StaticClass(), TRegisterProbeB::StaticClass(),
                     clash_a::TClassListClash::StaticClass(), clash_b::TClassListClash::StaticClass()})
      UnRegisterClass(C);
  }
  // Copies the strings in order, so a whole TStrings can be compared with one EXPECT_EQ.
  static std::vector<std::string> Lines(const TStrings& S) {
    std::vector<std::string> R;
    for (int I = 0; I < S.Count(); ++I) R.push_back(S.Strings(I));
    return R;
  }
};

// An image index of -1 means no glyph; a new entry has no page, class or owning list, and a new
// list is empty, has no images and has AutoRegister on.
TEST_F(ClassList, EntriesStartWithoutImageAndPage) {
  TVelDesignClassInformation Info;
  EXPECT_EQ(Info.ImageIndex(), -1);
  EXPECT_EQ(Info.Pallete(), "");
  EXPECT_EQ(Info.GetClassTypeRef(), nullptr);
  EXPECT_EQ(Info.List(), nullptr);
  TVelDesignClassList List;
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Images(), nullptr);
  EXPECT_TRUE(List.AutoRegister());
}

TEST_F(ClassList, AddClassAppendsAndLooksUpExactClasses) {
  TVelDesignClassList List;
  // AddClass returns the new index; with the default unique flag, a class already listed gives -1
  // and adds nothing.
  EXPECT_EQ(List.AddClass(TButton::StaticClass(), "Standard", 2), 0);
  EXPECT_EQ(List.AddClass(TEdit::StaticClass(), "Standard", 5), 1);
  EXPECT_EQ(List.AddClass(TButton::StaticClass(), "Other", 7), -1) << "unique: the class is in the list";
  EXPECT_EQ(List.AddClass(TButton::StaticClass(), "Other", 7, false), 2) << "not unique: a second entry";
  ASSERT_EQ(List.Count(), 3);
  // With TButton at both 0 and 2, the lookup returns the earlier index.
  EXPECT_EQ(List.ClassIndex(TButton::StaticClass()), 0) << "the first entry counts";
  EXPECT_EQ(List.GetClasses(2), TButton::StaticClass());
  EXPECT_EQ(List.GetClassInfos(2)->Pallete(), "Other");
  EXPECT_EQ(List.GetClassInfos(2)->ImageIndex(), 7);
  EXPECT_EQ(List.GetClassInfos(1)->List(), &List);
  EXPECT_EQ(List.GetClassInfos(1)->GetClassNameStr(), "TEdit");
  // Descendants and ancestors are other classes.
  EXPECT_FALSE(List.ClassExists(TListedButton::StaticClass()));
  // ClassExists matches classes exactly: neither a listed class's descendant nor its ancestor
  // counts, and null is simply absent.
  EXPECT_FALSE(List.ClassExists(TWinControl::StaticClass()));
  EXPECT_FALSE(List.ClassExists(nullptr));
  EXPECT_TRUE(List.ClassExists(TEdit::StaticClass()));
  // ClassInfoIndex matches the entry object itself, so an equal-looking entry outside the list, or
  // null, gives -1.
  EXPECT_EQ(List.ClassInfoIndex(List.GetClassInfos(1)), 1);
  TVelDesignClassInformation Stranger;
  EXPECT_EQ(List.ClassInfoIndex(&Stranger), -1);
  EXPECT_EQ(List.ClassInfoIndex(nullptr), -1);
}

TEST_F(ClassList, IndexedAccessReplacesTheClassOnlyAndChecksIndexes) {
  TVelDesignClassList List;
  List.AddClass(TButton::StaticClass(), "Standard", 3);
  TVelDesignClassInformation* Entry = List.GetClassInfos(0);
  // Only the class of entry 0 changes; the entry object, its page and its image index stay.
  List.SetClasses(0, TPanel::StaticClass());
  EXPECT_EQ(List.GetClassInfos(0), Entry) << "the entry object stays";
  EXPECT_EQ(List.GetClasses(0), TPanel::StaticClass());
  EXPECT_EQ(Entry->Pallete(), "Standard");
  EXPECT_EQ(Entry->ImageIndex(), 3);
  TVelDesignClassInformation Source;
  Source.SetPTI(TEdit::StaticClass()->ClassInfo());
  Source.SetImageIndex(9);
  Source.SetPallete("Data");
  // Only the class is taken from Source: the stored entry keeps image 3 and page "Standard", and
  // Source is not adopted.
  List.SetClassInfos(0, &Source);
  EXPECT_EQ(List.GetClassInfos(0), Entry) << "Info is not stored";
  EXPECT_EQ(List.GetClasses(0), TEdit::StaticClass());
  EXPECT_EQ(Entry->ImageIndex(), 3);
  EXPECT_EQ(Entry->Pallete(), "Standard");
  EXPECT_EQ(Source.List(), nullptr);

  // With one entry, -1, 1 and 100 are all out of range, and each indexed getter, setter and
  // DelClassInfo throws EListError for them.
  for (int Bad : {-1, 1, 100}) {
    EXPECT_THROW(List.GetClasses(Bad), EListError) << Bad;
    EXPECT_THROW(List.GetClassInfos(Bad), EListError) << Bad;
    EXPECT_THROW(List.SetClasses(Bad, TButton::StaticClass()), EListError) << Bad;
    EXPECT_THROW(List.SetClassInfos(Bad, &Source), EListError) << Bad;
    EXPECT_THROW(List.DelClassInfo(Bad), EListError) << Bad;
  }
  // A null class or entry throws EArgumentException before anything changes, so the list still
  // holds one entry, now of TEdit.
  EXPECT_THROW(List.SetClasses(0, nullptr), EArgumentException);
  EXPECT_THROW(List.SetClassInfos(0, nullptr), EArgumentException);
  EXPECT_THROW(List.AddClass(nullptr), EArgumentException);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(List.GetClasses(0), TEdit::StaticClass());
}

TEST_F(ClassList, TheListOwnsItsEntriesOnceAndFreesThem) {
  // A and B hold the same class, to show that AddClassInfo, unlike AddClass, accepts a class
  // already in the list.
  auto* A = new TCountedEntry(TButton::StaticClass());
  auto* B = new TCountedEntry(TButton::StaticClass());
  auto* C = new TCountedEntry(TEdit::StaticClass());
  {
    TVelDesignClassList List;
    EXPECT_EQ(List.AddClassInfo(A), 0);
    EXPECT_EQ(List.AddClassInfo(B), 1) << "no duplicate check of classes";
    EXPECT_EQ(List.AddClassInfo(C), 2);
    EXPECT_EQ(List.ClassIndex(TButton::StaticClass()), 0);
    // An entry already owned would be freed twice: refused, and nothing changes.
    EXPECT_THROW(List.AddClassInfo(A), EArgumentException);
    TVelDesignClassList Other;
    // B is already owned by List, so a second list refuses it as well and stays empty.
    EXPECT_THROW(Other.AddClassInfo(B), EArgumentException);
    EXPECT_EQ(Other.Count(), 0);
    EXPECT_THROW(List.AddClassInfo(nullptr), EArgumentException);
    EXPECT_EQ(List.Count(), 3);

    // DelClass deletes and frees C, the entry of TEdit; the second call finds no entry of that
    // class and frees nothing.
    List.DelClass(TEdit::StaticClass());
    EXPECT_EQ(EntriesFreed, 1);
    List.DelClass(TEdit::StaticClass());  // no entry left: nothing
    EXPECT_EQ(EntriesFreed, 1);
    // Deleting index 0 frees A, which leaves B alone at index 0.
    List.DelClassInfo(0);
    EXPECT_EQ(EntriesFreed, 2);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.GetClassInfos(0), B);
  }
  EXPECT_EQ(EntriesFreed, 3) << "the destructor frees what is left";

  TVelDesignClassList List;
  for (TClass K : {TButton::StaticClass(), TEdit::StaticClass(), TPanel::StaticClass()})
    List.AddClassInfo(new TCountedEntry(K));
  EntriesFreed = 0;
  // ClearClasses frees every entry and empties the list.
  List.ClearClasses();
  EXPECT_EQ(EntriesFreed, 3);
  EXPECT_EQ(List.Count(), 0);
  // An entry taken out of the list is the caller's again, and can join a list.
  auto* D = new TCountedEntry(TButton::StaticClass());
  List.AddClassInfo(D);
  // Extract removes D without freeing it and clears its List, which is why another list then
  // accepts it and takes ownership.
  EXPECT_EQ(List.Extract(D), D);
  EXPECT_EQ(D->List(), nullptr);
  TVelDesignClassList Other;
  EXPECT_EQ(Other.AddClassInfo(D), 0);
}

TEST_F(ClassList, ClassesAreRegisteredAsTheyAreAddedWhenAsked) {
  const std::string A = "TRegisterProbeA", B = "TRegisterProbeB";
  {
    TVelDesignClassList List;
    // With AutoRegister off, neither AddClass's register argument nor AddClassInfo registers
    // anything.
    List.SetAutoRegister(false);
    List.AddClass(TRegisterProbeA::StaticClass(), "", -1, true, true);
    EXPECT_EQ(GetClass(A), nullptr) << "AutoRegister off: Register alone does nothing";
    auto* Info = new TVelDesignClassInformation();
    Info->SetPTI(TRegisterProbeB::StaticClass()->ClassInfo());
    List.AddClassInfo(Info);
    EXPECT_EQ(GetClass(B), nullptr);
    // Turning AutoRegister on registers all the classes already in the list at once.
    List.SetAutoRegister(true);
    EXPECT_EQ(GetClass(A), TRegisterProbeA::StaticClass()) << "switching it on registers every class";
    EXPECT_EQ(GetClass(B), TRegisterProbeB::StaticClass());
  }
  EXPECT_EQ(GetClass(A), TRegisterProbeA::StaticClass()) << "registration is never undone";
  // Unregistered by hand, so the second half starts from unregistered probes again.
  UnRegisterClass(TRegisterProbeA::StaticClass());
  UnRegisterClass(TRegisterProbeB::StaticClass());

  TVelDesignClassList List;
  // A false fifth argument skips registration even while AutoRegister is on; the default, used
  // next, registers.
  List.AddClass(TRegisterProbeA::StaticClass(), "", -1, true, false);
  EXPECT_EQ(GetClass(A), nullptr) << "Register false";
  List.AddClass(TRegisterProbeB::StaticClass());
  EXPECT_EQ(GetClass(B), TRegisterProbeB::StaticClass());
  auto* Info = new TVelDesignClassInformation();
  Info->SetPTI(TRegisterProbeA::StaticClass()->ClassInfo());
  List.AddClassInfo(Info);
  EXPECT_EQ(GetClass(A), TRegisterProbeA::StaticClass()) << "AddClassInfo registers while AutoRegister";
  UnRegisterClass(TRegisterProbeA::StaticClass());
  // RegisterAllClasses registers every listed class again, restoring A after it was unregistered
  // by hand.
  List.RegisterAllClasses();
  EXPECT_EQ(GetClass(A), TRegisterProbeA::StaticClass());
}

TEST_F(ClassList, ARegistrationTheRegistryRefusesAddsNothing) {
  // clash_a takes the shared name first, so registering clash_b's class throws EFilerError from
  // the registry.
  RegisterClass(clash_a::TClassListClash::StaticClass());
  TVelDesignClassList List;
  EXPECT_THROW(List.AddClass(clash_b::TClassListClash::StaticClass()), EFilerError);
  EXPECT_EQ(List.Count(), 0);
  auto* Info = new TVelDesignClassInformation();
  Info->SetPTI(clash_b::TClassListClash::StaticClass()->ClassInfo());
  // AddClassInfo fails the same way without taking ownership, so the test deletes Info itself.
  EXPECT_THROW(List.AddClassInfo(Info), EFilerError);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(Info->List(), nullptr) << "still the caller's";
  delete Info;
  // Without registration the class is welcome.
  EXPECT_EQ(List.AddClass(clash_b::TClassListClash::StaticClass(), "", -1, true, false), 0);
}

TEST_F(ClassList, PageNamesAreDistinctInTheOrderOfFirstAppearance) {
  TVelDesignClassList List;
  // The pages are "Standard", "Data", "standard", "" and "Data" again.
  List.AddClass(TButton::StaticClass(), "Standard");
  List.AddClass(TEdit::StaticClass(), "Data");
  List.AddClass(TPanel::StaticClass(), "standard");
  List.AddClass(TLabel::StaticClass(), "");
  List.AddClass(TListedButton::StaticClass(), "Data");
  // Ignoring case, "standard" repeats "Standard" and is dropped, and the second "Data" is always
  // dropped; the empty page is listed last only when not skipped; a case-sensitive list keeps
  // "standard".
  const struct {
    bool SkipEmpty;
    bool CaseSensitive;
    std::vector<std::string> Expected;
  } Cases[] = {
      {true, false, {"Standard", "Data"}},
      {false, false, {"Standard", "Data", ""}},
      {true, true, {"Standard", "Data", "standard"}},  // the strings' own IndexOf decides
  };
  for (const auto& C : Cases) {
    TStringList S;
    S.SetCaseSensitive(C.CaseSensitive);
    // "left over" never appears in the expected lines, so filling clears the strings first.
    S.Add("left over");
    List.FillPalleteStrings(&S, C.SkipEmpty);
    EXPECT_EQ(Lines(S), C.Expected) << C.SkipEmpty << C.CaseSensitive;
  }
  List.FillPalleteStrings(nullptr, true);  // no strings: nothing to fill
}

TEST_F(ClassList, TheGlyphImageListIs24By24ReadsBackAndIsLetGoWhenDestroyed) {
  auto* Owner = new TComponent(nullptr);
  // Owner owns the image list, so deleting Owner destroys it.
  auto* Images = new TVelClassesImageList(Owner);
  EXPECT_EQ(Images->Width(), 24);
  EXPECT_EQ(Images->Height(), 24);
  EXPECT_EQ(GetClass("TVelClassesImageList"), TVelClassesImageList::StaticClass());
  TBitmap Icon;
  // The bitmap comes from the program's resources; Add returns its index, 0 in an empty list.
  Icon.LoadFromResourceName(HInstance(), "TVelCompTreeView");
  EXPECT_EQ(Images->Add(&Icon, nullptr), 0);
  EXPECT_EQ(Images->Count(), 1);
  TVelDesignClassList List;
  List.SetImages(Images);
  EXPECT_EQ(List.Images(), Images);
  // Destroying the image list clears the class list's reference to it, so Images() gives null
  // rather than a pointer to a freed object.
  delete Owner;
  EXPECT_EQ(List.Images(), nullptr) << "a destroyed image list is let go";
}

class ClassLabels : public ClassList {
 protected:
  // With no database file and an empty cache, each label test starts with no table and no labels
  // remembered from an earlier test.
  void SetUp() override {
    ClassList::SetUp();
    VelTransMan()->SetDbFileName(std::string());
    VelTransCache()->Clear();
  }
  void TearDown() override {
    VelTransMan()->SetDbFileName(std::string());
    ClassList::TearDown();
  }
  // Makes the table files whose names are handed to SetDbFileName.
  LabelTable Tables;
};

TEST_F(ClassLabels, LabelsComeFromTheTableAndFallBackToTheClassName) {
  EXPECT_EQ(GetClassLabel(TButton::StaticClass()), "TButton") << "no table";
  EXPECT_EQ(GetClassLabel(nullptr), "");
  // Each tab-separated row has the kind CLASSVALUE, the class name twice and a label; the label
  // column of TEdit's row is empty.
  VelTransMan()->SetDbFileName(
      Tables.Make("CLASSVALUE\tTButton\tTButton\t按钮\n"
                  "CLASSVALUE\tTEdit\tTEdit\t\n"));
  EXPECT_EQ(GetClassLabel(TButton::StaticClass()), "按钮");
  EXPECT_EQ(GetClassLabel(TEdit::StaticClass()), "TEdit") << "a row with an empty label";
  EXPECT_EQ(GetClassLabel(TPanel::StaticClass()), "TPanel") << "no row";
}

}  // namespace
