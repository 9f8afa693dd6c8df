// The translation manager over real table files: each table is written by the
// veltable tool from tab-separated text with Chinese labels
// (fixtures/labels.tsv, or text written by the test) and opened by file name,
// as an application does.
#include "velstudio/translation/trans_man.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velstudio/inspector/prop_value_text.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/data/client_dataset.h"
#include "velstudio/platform/gfx/graphics.h"
#include "velstudio/platform/rtl/publish.h"
#include "velstudio/platform/win/backend.h"
#include "velstudio/translation/VelTransUtils.h"

using namespace vel::platform;
using namespace vel;

namespace transtest {

enum TCompFilterStyle { cfComponent, cfControl, cfForm, cfHidden };
VEL_ENUM(TCompFilterStyle, "TransTests", cfComponent, cfControl, cfForm, cfHidden);
using TCompFilterStyles = TSet<TCompFilterStyle>;
VEL_SET(TCompFilterStyles, "TransTests");

/// Publishes a property of each kind the manager tells apart.
class TFilterHost : public TComponent {
  VEL_CLASS(TFilterHost, TComponent)
  explicit TFilterHost(TComponent* AOwner = nullptr) : TComponent(AOwner), FFont(new TFont) {}
  ~TFilterHost() override {
    SetBuddy(nullptr);
    delete FFont;
  }

  TCompFilterStyle CompFilterStyle = cfComponent;
  TCompFilterStyles CompFilterStyles;
  bool Visible = true;
  std::string Caption;
  int Count = 0;
  TNotifyEvent OnClick;
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) {
    if (Value) FFont->Assign(Value);
  }
  TComponent* Buddy() const { return FBuddy; }
  void SetBuddy(TComponent* Value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy) FBuddy->FreeNotification(this);
  }

  VEL_PUBLISH(P) {
    P.Property("CompFilterStyle", &TFilterHost::CompFilterStyle, &TFilterHost::CompFilterStyle);
    P.Property("CompFilterStyles", &TFilterHost::CompFilterStyles, &TFilterHost::CompFilterStyles);
    P.Property("Visible", &TFilterHost::Visible, &TFilterHost::Visible);
    P.Property("Caption", &TFilterHost::Caption, &TFilterHost::Caption);
    P.Property("Count", &TFilterHost::Count, &TFilterHost::Count);
    P.Property("Font", &TFilterHost::Font, &TFilterHost::SetFont);
    P.Property("Buddy", &TFilterHost::Buddy, &TFilterHost::SetBuddy);
    P.Property("OnClick", &TFilterHost::OnClick, &TFilterHost::OnClick);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

 private:
  TFont* FFont;
  TComponent* FBuddy = nullptr;
};
VEL_IMPLEMENT_CLASS(TFilterHost, "TransTests");

}  // namespace transtest

namespace {

using namespace transtest;

PTypeInfo PropTypeOf(const char* Name) { return GetPropInfo(TFilterHost::StaticClass(), Name)->PropType; }

std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

/// Table files in a folder of their own, written by veltable.
class TableFiles {
 public:
  TableFiles() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "velstudio-transman-XXXXXX").string();
    FDir = mkdtemp(Tmpl.data());
  }
  ~TableFiles() { std::filesystem::remove_all(FDir); }

  std::string Path(const std::string& Name) const { return (std::filesystem::path(FDir) / Name).string(); }

  /// Writes Data to the file Name and returns its path.
  std::string Write(const std::string& Name, const std::string& Data) const {
    std::ofstream(Path(Name), std::ios::binary) << Data;
    return Path(Name);
  }

  /// Runs `veltable fromtsv Tsv Name` and returns the table's path; empty
  /// (with a test failure) when the tool fails.
  std::string FromTsv(const std::string& Tsv, const std::string& Name) const {
    const auto Q = [](const std::string& S) { return "'" + S + "'"; };
    const std::string Err = Path(Name + ".err");
    const std::string Cmd = Q(VELTABLE_PATH) + " fromtsv " + Q(Tsv) + " " + Q(Path(Name)) + " 2>" + Q(Err);
    const int Status = std::system(Cmd.c_str());
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      ADD_FAILURE() << "veltable fromtsv " << Tsv << " failed: " << ReadFile(Err);
      return std::string();
    }
    return Path(Name);
  }
  /// The table of tab-separated Text, written through a file of its own.
  std::string FromText(const std::string& Text, const std::string& Name) const {
    return FromTsv(Write(Name + ".tsv", Text), Name);
  }

 private:
  std::string FDir;
};

class TransMan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Files = new TableFiles;
    Labels = Files->FromTsv(VEL_TRANS_FIXTURES "/labels.tsv", "labels.xml");
  }
  static void TearDownTestSuite() {
    delete Files;
    Files = nullptr;
  }
  // Every test starts from an empty shared cache and a shared manager without a table.
  void SetUp() override {
    VelTransMan()->SetDbFileName(std::string());
    VelTransCache()->Clear();
    VelTransCache()->SetEnvokedCount(0);
  }
  void TearDown() override { VelTransMan()->SetDbFileName(std::string()); }

  static TVelTransCache* Cache() { return VelTransCache(); }

  static TableFiles* Files;
  static std::string Labels;  // the table of fixtures/labels.tsv
};
TableFiles* TransMan::Files = nullptr;
std::string TransMan::Labels;

// ------------------------------------------------------------ base lookups

TEST_F(TransMan, WithoutAFileNameNothingIsTranslatedAndTheCacheIsNotAsked) {
  for (const std::string Name : {"", "  \t "}) {
    TVelTransMan Man(Name);
    EXPECT_EQ(Man.GetDbFileName(), "");
    Man.SetDbFileName(Name);
    EXPECT_FALSE(Man.OpenDb());
    EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "cfControl");
    EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "控件"), "控件");
    EXPECT_EQ(Man.IdentToLabel(trPropValue, PropTypeOf("CompFilterStyles"), "[cfControl]"), "[cfControl]");
    EXPECT_EQ(Man.ClassToTransedName(TFilterHost::StaticClass()), "TFilterHost");
    EXPECT_FALSE(Man.Table()->Active());
  }
  EXPECT_EQ(Cache()->EnvokedCount(), 0);
  EXPECT_EQ(Cache()->Count(), 0);
}

TEST_F(TransMan, ATableFileNamedAtConstructionIsOpenedAtOnce) {
  TVelTransMan Man(Labels);
  EXPECT_EQ(Man.GetDbFileName(), Labels);
  EXPECT_TRUE(Man.Table()->Active());
  EXPECT_EQ(Man.Table()->RecordCount(), 18);
  EXPECT_TRUE(Man.Table()->FilterOptions().Contains(foCaseInsensitive));
}

TEST_F(TransMan, BaseLookupsFindTheFirstRowOfKindTypeAndTextIgnoringAsciiCase) {
  TVelTransMan Man(Labels);
  const struct {
    TTransTypeKind Kind;
    const char* TypeName;
    const char* Ident;
    const char* Label;      // IdentToLabel(Kind, TypeName, Ident)
    const char* BackIdent;  // LabelToIdent(Kind, TypeName, Label)
  } Cases[] = {
      {ttkEnum, "TCompFilterStyle", "cfControl", "控件", "cfControl"},
      {ttkEnum, "TOtherStyle", "cfControl", "其他控件", "cfControl"},
      {ttkEnum, "tcompfilterstyle", "CFCONTROL", "控件", "cfControl"},           // the row's identifier comes back
      {ttkEnum, "TNoSuchType", "cfControl", "cfControl", "cfControl"},           // the type name is part of the key
      {ttkPropName, "TCompFilterStyle", "cfControl", "cfControl", "cfControl"},  // and so is the kind
      {ttkEnum, "TCompFilterStyle", "cfHidden", "cfHidden", "cfHidden"},         // no row
      {ttkEnum, "TCompFilterStyle", "cfForm", "FormLabel", "cfForm"},            // first of two rows
      {ttkEnum, "Boolean", "True", "是", "True"},
      {ttkPropName, "TCompFilterStyles", "CompFilterStyles", "筛选方式", "CompFilterStyles"},
      {ttkClassValue, "TBlankLabel", "TBlankLabel", "", "TBlankLabel"},  // an empty label
      {ttkEvent, "TNotifyEvent", "OnClick", "单击", "OnClick"},          // events ignore the type name
      {ttkEvent, "", "onclick", "单击", "OnClick"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.TypeName) + " " + C.Ident);
    EXPECT_EQ(Man.IdentToLabel(C.Kind, C.TypeName, C.Ident), C.Label);
    if (*C.Label) {
      EXPECT_EQ(Man.LabelToIdent(C.Kind, C.TypeName, C.Label), C.BackIdent);
    }
  }
  // Labels ignore ASCII case too, and a label found in the second of two rows
  // of one key gives that row's identifier.
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "formLABEL"), "cfForm");
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "第二个窗体"), "CFFORM");
  EXPECT_EQ(Man.LabelToIdent(ttkEvent, "TAnything", "单击"), "OnClick");
  // The type kind and the component take no part.
  TComponent Any(nullptr);
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, tkInteger, "TCompFilterStyle", "cfComponent", &Any), "组件");
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, tkSet, "TCompFilterStyle", "组件", &Any), "cfComponent");
}

TEST_F(TransMan, ClassLabelsComeFromClassValueRows) {
  VelTransMan()->SetDbFileName(Labels);
  EXPECT_EQ(ClassToTransedName(TFilterHost::StaticClass()), "筛选器");
  EXPECT_EQ(ClassToTransedName(TFont::StaticClass()), "字体");
  EXPECT_EQ(ClassToTransedName(TComponent::StaticClass()), "TComponent");
  EXPECT_EQ(ClassToTransedName(nullptr), "");
  EXPECT_EQ(VelTransMan(), VelTransMan());
}

// --------------------------------------------------- lookups by type information

// The rows of an inspector: what a property's name and value text become, and
// that the label turns back into the same text.
TEST_F(TransMan, InspectorRowsAreLookedUpUnderTheKeyTheirTypeGives) {
  TVelTransMan Man(Labels);
  const struct {
    TTransRole Role;
    const char* Prop;
    const char* Text;
    const char* Label;
  } Cases[] = {
      {trPropName, "CompFilterStyles", "CompFilterStyles", "筛选方式"},  // a set's name is not split
      {trPropName, "CompFilterStyle", "CompFilterStyle", "筛选"},
      {trPropName, "Visible", "Visible", "可见"},
      {trPropName, "Font", "Font", "字体属性"},  // nor is an object's
      {trPropName, "Buddy", "Buddy", "伙伴"},    // nor a reference's
      {trPropName, "OnClick", "OnClick", "单击"},
      {trPropName, "Count", "Count", "Count"},
      {trPropValue, "CompFilterStyle", "cfControl", "控件"},
      {trPropValue, "CompFilterStyles", "[cfComponent,cfControl]", "[组件,控件]"},
      {trPropValue, "CompFilterStyles", "[cfControl,cfHidden]", "[控件,cfHidden]"},
      {trPropValue, "CompFilterStyles", "[]", "[]"},
      {trPropValue, "Visible", "True", "是"},
      {trPropValue, "Caption", "OK", "确定"},  // plain values under their type name
      {trPropValue, "Count", "3", "3"},
      {trPropValue, "Font", "[TFont]", "[字体]"},
      {trPropValue, "OnClick", "OnClick", "单击"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Prop) + ": " + C.Text);
    EXPECT_EQ(Man.IdentToLabel(C.Role, PropTypeOf(C.Prop), C.Text), C.Label);
    EXPECT_EQ(Man.LabelToIdent(C.Role, PropTypeOf(C.Prop), C.Label), C.Text);
  }
  // By kind: the same decisions, whatever PassTypeKind says.
  for (bool Pass : {false, true}) {
    EXPECT_EQ(Man.IdentToLabel(ttkEnum, PropTypeOf("CompFilterStyles"), "[cfForm]", Pass), "[FormLabel]");
    EXPECT_EQ(Man.IdentToLabel(ttkPropName, PropTypeOf("CompFilterStyles"), "CompFilterStyles", Pass), "筛选方式");
    EXPECT_EQ(Man.LabelToIdent(ttkEnum, PropTypeOf("Font"), "[字体]", Pass), "[TFont]");
  }
  // A class value under ttkClassValue is one identifier, not an expression.
  EXPECT_EQ(Man.IdentToLabel(ttkClassValue, TypeInfo<TFont*>(), "TFont", false), "字体");
  // Without type information the text stays.
  EXPECT_EQ(Man.IdentToLabel(trPropValue, nullptr, "cfControl"), "cfControl");
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, nullptr, "控件", false), "控件");
}

TEST_F(TransMan, ExpressionsAreTranslatedIdentifierByIdentifier) {
  TVelTransMan Man(Labels);
  const PTypeInfo Styles = PropTypeOf("CompFilterStyles");
  const struct {
    const char* Idents;
    const char* Labels;
  } Cases[] = {
      {"[cfComponent,cfControl]", "[组件,控件]"},
      {"[ cfControl , cfComponent ]", "[ 控件 , 组件 ]"},
      {"[cfControl,,cfForm]", "[控件,,FormLabel]"},
      {"cfComponent,cfControl", "组件,控件"},  // without brackets: whole identifiers at both ends
      {"[cfControl", "[控件"},
      {"cfControl]", "控件]"},
      {"{cfControl}(cfForm)", "{控件}(FormLabel)"},
      {"[cfHidden,xcfControl]", "[cfHidden,xcfControl]"},  // whole identifiers only
      {"[]", "[]"},
      {"", ""},
      {"[, ]", "[, ]"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Man.TransComplexExpression(ttkSet, Styles, C.Idents, true), C.Labels) << C.Idents;
    EXPECT_EQ(Man.TransComplexExpression(ttkSet, Styles, C.Labels, false), C.Idents) << C.Labels;
  }
  // Class expressions use the declared class for every identifier.
  EXPECT_EQ(Man.TransComplexExpression(ttkClass, TypeInfo<TFont*>(), "[TFont]", true), "[字体]");
  EXPECT_EQ(Man.TransComplexExpression(ttkClass, TypeInfo<TFont*>(), "[字体]", false), "[TFont]");
  EXPECT_EQ(Man.TransComplexExpression(ttkClass, TypeInfo<TPersistent*>(), "[TFont]", true), "[TFont]");
  // Other kinds, and a set kind without a set type, leave the text alone.
  for (TTransTypeKind Kind : {ttkEnum, ttkClassValue, ttkPropName, ttkCompName, ttkEvent})
    EXPECT_EQ(Man.TransComplexExpression(Kind, Styles, "[cfControl]", true), "[cfControl]");
  EXPECT_EQ(Man.TransComplexExpression(ttkSet, nullptr, "[cfControl]", true), "[cfControl]");
  EXPECT_EQ(Man.TransComplexExpression(ttkSet, PropTypeOf("CompFilterStyle"), "[cfControl]", true), "[cfControl]");

  // The element translators on their own.
  std::string Dest = "unchanged";
  Man.ExSetIdentToLabel(TypeInfo<TCompFilterStyle>(), "cfComponent", Dest);
  EXPECT_EQ(Dest, "组件");
  Man.ExSetLabelToIdent(TypeInfo<TCompFilterStyle>(), "组件", Dest);
  EXPECT_EQ(Dest, "cfComponent");
  Man.ExClassIdentToLabel(TypeInfo<TFont*>(), "TFont", Dest);
  EXPECT_EQ(Dest, "字体");
  Man.ExClassLabelToIdent(TypeInfo<TFont*>(), "字体", Dest);
  EXPECT_EQ(Dest, "TFont");
}

// An application that connects the inspector's two translation events to the
// shared manager: the value texts are shown as labels, and labels entered by
// the user become values again.
TEST_F(TransMan, InspectorEventsShowLabelsAndWriteTheIdentifiersBack) {
  VelTransMan()->SetDbFileName(Labels);
  TComponent Root(nullptr);
  auto* Host = new TFilterHost(&Root);
  Host->CompFilterStyle = cfControl;
  Host->CompFilterStyles = TCompFilterStyles{cfComponent, cfHidden};
  const auto OnTranslateIdent = [&Root](TObject*, PTypeInfo PTI, const std::string& Src, TTransRole Role,
                                        std::string& Dest) {
    Dest = VelTransMan()->IdentToLabel(Role, PTI, Src, &Root);
  };
  const auto OnTranslateToIdent = [&Root](TObject*, PTypeInfo PTI, const std::string& Src, TTransRole Role,
                                          std::string& Dest) {
    Dest = VelTransMan()->LabelToIdent(Role, PTI, Src, &Root);
  };
  const auto Shown = [&](const char* Prop) {
    PPropInfo P = GetPropInfo(Host, Prop);
    std::string Name, Value;
    OnTranslateIdent(Host, P->PropType, P->Name, trPropName, Name);
    OnTranslateIdent(Host, P->PropType, GetPropertyValueStr(Host, P), trPropValue, Value);
    return Name + "=" + Value;
  };
  const auto Enter = [&](const char* Prop, const std::string& Label) {
    PPropInfo P = GetPropInfo(Host, Prop);
    std::string Ident;
    OnTranslateToIdent(Host, P->PropType, Label, trPropValue, Ident);
    SetPropertyValueStr(Host, P, Ident);
  };

  EXPECT_EQ(Shown("CompFilterStyle"), "筛选=控件");
  EXPECT_EQ(Shown("CompFilterStyles"), "筛选方式=[组件,cfHidden]");
  EXPECT_EQ(Shown("Visible"), "可见=是");
  EXPECT_EQ(Shown("Font"), "字体属性=[字体]");

  Enter("CompFilterStyle", "FormLabel");
  EXPECT_EQ(Host->CompFilterStyle, cfForm);
  Enter("CompFilterStyles", "[控件,第二个窗体]");
  EXPECT_EQ(Host->CompFilterStyles, (TCompFilterStyles{cfControl, cfForm}));
  Enter("CompFilterStyles", "组件,控件");
  EXPECT_EQ(Host->CompFilterStyles, (TCompFilterStyles{cfComponent, cfControl}));
  Enter("Visible", "否");
  EXPECT_FALSE(Host->Visible);
  EXPECT_EQ(Shown("Visible"), "可见=否");
  // A label without a row reaches the value text as typed, which rejects it.
  EXPECT_THROW(Enter("CompFilterStyle", "不存在"), EConvertError);
  EXPECT_EQ(Host->CompFilterStyle, cfForm);
}

// ------------------------------------------------------------ the cache

TEST_F(TransMan, TheFirstLookupOfARowCachesItAndLaterOnesAreAnsweredFromTheCache) {
  TVelTransMan Man(Labels);
  ASSERT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "CFCONTROL"), "控件");
  ASSERT_EQ(Cache()->Count(), 1);
  const TVelTransCacheItem* Item = Cache()->GetTransItem(0);
  EXPECT_EQ(Item->TranTypeKind, "ENUM");
  EXPECT_EQ(Item->TypeName, "TCompFilterStyle");
  EXPECT_EQ(Item->Ident, "cfControl");  // as the row writes it
  EXPECT_EQ(Item->CnLabel, "控件");
  EXPECT_EQ(Item->Frequency, 1);

  // Another row moves the table's cursor; the cached one does not move it back.
  ASSERT_EQ(Man.IdentToLabel(ttkEnum, "Boolean", "False"), "否");
  const int RowOfFalse = Man.Table()->RecNo();
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "控件");
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "控件"), "cfControl");
  EXPECT_EQ(Man.Table()->RecNo(), RowOfFalse);
  EXPECT_EQ(Cache()->Count(), 2);
  EXPECT_EQ(Cache()->LocateIdent(ttkEnum, "TCompFilterStyle", "cfControl", false)->Frequency, 3);

  // A row found by its label is cached for both directions.
  EXPECT_EQ(Man.LabelToIdent(ttkPropName, "TCompFilterStyles", "筛选方式"), "CompFilterStyles");
  EXPECT_EQ(Man.IdentToLabel(ttkPropName, "TCompFilterStyles", "CompFilterStyles"), "筛选方式");
  EXPECT_EQ(Cache()->Count(), 3);

  // Misses are not remembered; event rows are cached once, whatever type name was asked for.
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfHidden"), "cfHidden");
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfHidden"), "cfHidden");
  EXPECT_EQ(Man.IdentToLabel(ttkEvent, "TNotifyEvent", "OnClick"), "单击");
  EXPECT_EQ(Man.IdentToLabel(ttkEvent, "TMouseEvent", "OnClick"), "单击");
  EXPECT_EQ(Man.LabelToIdent(ttkEvent, "TNotifyEvent", "单击"), "OnClick");
  EXPECT_EQ(Cache()->Count(), 4);
  EXPECT_EQ(Cache()->LocateIdent(ttkEvent, "", "OnClick", false)->Frequency, 3);
}

// Forms of the application, for references to components on other forms.
class TransManForms : public TransMan {
 protected:
  void TearDown() override {
    TransMan::TearDown();
    DoneApplication();
    ResetWindowSystem();
  }
  static TForm* NamedForm(const std::string& Name) {
    auto* F = new TForm(Application());
    F->SetName(Name);
    return F;
  }
};

TEST_F(TransManForms, ComponentReferencesAreDottedNamesAndNeverLookedUp) {
  TForm* Form1 = NamedForm("Form1");
  TForm* Form2 = NamedForm("Form2");
  (new TComponent(Form1))->SetName("Button1");
  (new TComponent(Form2))->SetName("Other1");

  TVelTransMan Man(Labels);
  const PTypeInfo Ref = PropTypeOf("Buddy");
  const struct {
    const char* Text;
    const char* Result;
  } Cases[] = {
      {"Button1", "Button1"},
      {"BUTTON1", "Button1"},
      {"Form2.Other1", "Form2.Other1"},
      {"form2.other1", "Form2.Other1"},
      {"Missing", ""},
      {"Form2.Missing", ""},
      {"", ""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Man.IdentToLabel(trPropValue, Ref, C.Text, Form1), C.Result) << C.Text;
    EXPECT_EQ(Man.LabelToIdent(trPropValue, Ref, C.Text, Form1), C.Result) << C.Text;
  }
  EXPECT_EQ(Cache()->EnvokedCount(), 0);
  // The property's name is looked up.
  EXPECT_EQ(Man.IdentToLabel(trPropName, Ref, "Buddy", Form1), "伙伴");
}

// ---------------------------------------------------------------- failures

// A table that lacks one of the four fields: shown identifiers stay as they
// are, while turning a label back raises the table's error.
TEST_F(TransMan, TableErrorsAreSwallowedTowardLabelsAndRaisedTowardIdentifiers) {
  const struct {
    const char* Name;
    const char* Tsv;
  } Tables[] = {
      {"no-label.xml", "TranTypeKind\tTypeName\tIndent\tLabel\nENUM\tTCompFilterStyle\tcfControl\t控件\n"},
      {"no-ident.xml", "TranTypeKind\tTypeName\tIdent\tCnLabel\nENUM\tTCompFilterStyle\tcfControl\t控件\n"},
      {"no-type.xml", "TranTypeKind\tIndent\tCnLabel\nENUM\tcfControl\t控件\n"},
  };
  for (const auto& T : Tables) {
    SCOPED_TRACE(T.Name);
    TVelTransMan Man(Files->FromText(T.Tsv, T.Name));
    ASSERT_TRUE(Man.OpenDb());
    EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "cfControl");
    EXPECT_EQ(Man.IdentToLabel(trPropValue, PropTypeOf("CompFilterStyles"), "[cfControl]"), "[cfControl]");
    EXPECT_THROW(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "控件"), EDatabaseError);
    EXPECT_THROW(Man.LabelToIdent(trPropValue, PropTypeOf("CompFilterStyles"), "[控件]"), EDatabaseError);
    EXPECT_EQ(Cache()->Count(), 0);
  }
}

// A file that cannot be read (missing, or no data packet) translates nothing
// and is tried again by each lookup, so a table that appears later is used.
TEST_F(TransMan, AFileThatCannotBeOpenedIsTriedAgainByEachLookup) {
  for (const char* Broken : {"", "not a data packet"}) {
    SCOPED_TRACE(*Broken ? "garbage" : "missing");
    const std::string Path = Files->Path(*Broken ? "garbage.xml" : "missing.xml");
    std::filesystem::remove(Path);
    if (*Broken) Files->Write("garbage.xml", Broken);
    TVelTransMan Man(Path);
    EXPECT_EQ(Man.GetDbFileName(), Path);
    EXPECT_FALSE(Man.Table()->Active());
    EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "cfControl");
    EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "控件"), "控件");
    EXPECT_FALSE(Man.OpenDb());

    std::filesystem::copy_file(Labels, Path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "控件");
    EXPECT_TRUE(Man.Table()->Active());
  }
}

TEST_F(TransMan, TheSameFileNameInOtherLetterCaseChangesNothing) {
  const std::string Path = Files->Write("Late.xml", "not yet");
  TVelTransMan Man(Path);
  ASSERT_FALSE(Man.Table()->Active());
  std::filesystem::copy_file(Labels, Path, std::filesystem::copy_options::overwrite_existing);
  std::string Upper = Path;
  for (char& C : Upper) C = char(std::toupper(static_cast<unsigned char>(C)));
  Man.SetDbFileName(Upper);
  EXPECT_EQ(Man.GetDbFileName(), Path);
  EXPECT_FALSE(Man.Table()->Active());  // not even reopened
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "控件");
}

// Another file name means another table: the next lookups answer from it,
// not from the rows of the first file (nor from the cache).
TEST_F(TransMan, ANewFileNameReplacesTheTableAndItsCachedRows) {
  const std::string Other = Files->FromText(
      "TranTypeKind\tTypeName\tIndent\tCnLabel\n"
      "ENUM\tTCompFilterStyle\tcfControl\tControl\n",
      "english.xml");
  TVelTransMan Man(Labels);
  ASSERT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "控件");
  Man.SetDbFileName(Other);
  EXPECT_EQ(Man.GetDbFileName(), Other);
  EXPECT_EQ(Man.Table()->RecordCount(), 1);
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "Control");
  EXPECT_EQ(Man.LabelToIdent(ttkEnum, "TCompFilterStyle", "控件"), "控件");
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfComponent"), "cfComponent");

  // A blank name closes the table; everything comes back unchanged.
  Man.SetDbFileName(" ");
  EXPECT_FALSE(Man.Table()->Active());
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "cfControl");
  Man.SetDbFileName(Labels);
  EXPECT_EQ(Man.IdentToLabel(ttkEnum, "TCompFilterStyle", "cfControl"), "控件");
}

// ----------------------------------------------------------- the unit's rest

TEST_F(TransMan, FilterTextsQuoteTheirValues) {
  EXPECT_EQ(TVelTransMan::GenerateIdentToLabelFilterStr(ttkEnum, "TAlign", "alTop"),
            "(TranTypeKind='ENUM') and (TypeName='TAlign') and (Indent='alTop')");
  EXPECT_EQ(TVelTransMan::GenerateLabelToIdentFilterStr(ttkEvent, "", "单击"),
            "(TranTypeKind='EVENT') and (TypeName='') and (CnLabel='单击')");
  EXPECT_EQ(TVelTransMan::GenerateLabelToIdentFilterStr(ttkClassValue, "T'x", "it's"),
            "(TranTypeKind='CLASSVALUE') and (TypeName='T''x') and (CnLabel='it''s')");
}

TEST(TransTypes, TypeKindNamesFollowThePlatformsTypeKinds) {
  for (int K = tkUnknown; K <= tkDynArray; ++K)
    EXPECT_EQ(TypeKindStrs[std::size_t(K)], GetEnumName(TypeInfo<TTypeKind>(), K));
  EXPECT_EQ(TranslateLan, tlChinese);
  EXPECT_EQ(GetEnumName(TypeInfo<TTransRole>(), trPropValue), "trPropValue");
}

// The shared manager is destroyed at exit before the shared cache it uses,
// with its table open and rows cached.
TEST_F(TransMan, TheSharedManagerIsDestroyedCleanlyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        VelTransMan()->SetDbFileName(Labels);
        const bool Translated = ClassToTransedName(TFont::StaticClass()) == "字体";
        std::exit(Translated && VelTransCache()->Count() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
