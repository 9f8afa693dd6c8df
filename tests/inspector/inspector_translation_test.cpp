// The inspector's translation events connected to the shared translation
// manager over a real table file (written by veltable from
// fixtures/inspector_labels.tsv): translated labels, values, pick lists, set
// elements and events, and translated input written back as identifiers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/inspector_fixture.h"
#include "support/inspector_translation.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/translation/trans_cache.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Strings = std::vector<std::string>;

Strings ToVector(const TStrings* S) {
  Strings R;
  for (int I = 0; I < S->Count(); ++I) R.push_back(S->Get(I));
  return R;
}

class TranslatedInspector : public InspectorFixture {
 protected:
  static void SetUpTestSuite() {
    Tables = new TransTables;
    Labels = Tables->FromTsv(VELTABLE_PATH, VEL_INSPECTOR_FIXTURES "/inspector_labels.tsv", "labels.xml");
  }
  static void TearDownTestSuite() {
    delete Tables;
    Tables = nullptr;
  }
  void SetUp() override {
    InspectorFixture::SetUp();
    VelTransMan()->SetDbFileName(std::string());
    VelTransCache()->Clear();
    VelTransMan()->SetDbFileName(Labels);
    ASSERT_TRUE(VelTransMan()->OpenDb());
    TranslateThroughManager(Inspector, VelTransMan());
  }
  void TearDown() override {
    VelTransMan()->SetDbFileName(std::string());
    InspectorFixture::TearDown();
  }

  static TransTables* Tables;
  static std::string Labels;
};
TransTables* TranslatedInspector::Tables = nullptr;
std::string TranslatedInspector::Labels;

TEST_F(TranslatedInspector, RowsShowTheLabelsOfTheTable) {
  Button1->SetAnchors({akLeft, akTop, akRight});
  Inspect({Button1});
  EXPECT_EQ(RowOf("Caption"), -1);
  EXPECT_EQ(ValueOf("标题"), "Button1") << "a text without a row stays";
  EXPECT_EQ(ValueOf("对齐"), "不对齐");
  EXPECT_EQ(ValueOf("可用"), "是");
  EXPECT_EQ(ValueOf("锚点"), "[左,上,akRight]") << "a set element by element";
  EXPECT_EQ(ValueOf("字体"), "[字体对象]") << "an object's class";
  EXPECT_EQ(ValueOf("Left"), "16") << "a property without a row keeps its name";
  EXPECT_EQ(ToVector(PropOf("对齐")->PickList()),
            (Strings{"不对齐", "顶部", "alBottom", "alLeft", "alRight", "充满", "alCustom"}));
  EXPECT_EQ(ToVector(PropOf("可用")->PickList()), (Strings{"否", "是"}));
  // The elements of the expanded set.
  DoubleClickLabel("锚点");
  const int A = RowOf("锚点");
  EXPECT_EQ(ToVector(Rows()).at(std::size_t(A) + 1), "    左=是");
  EXPECT_EQ(ToVector(Rows()).at(std::size_t(A) + 4), "    akBottom=否");
  EXPECT_EQ(ToVector(Rows()->ItemProps(A + 1)->PickList()), (Strings{"是", "否"}));
  // Events by the label of their name.
  Inspector->SetPropertyFilterStyles({pfEvent});
  EXPECT_NE(RowOf("单击"), -1);
  EXPECT_NE(RowOf("OnEnter"), -1);
}

TEST_F(TranslatedInspector, WhatIsPickedOrTypedInLabelsIsWrittenAsIdentifiers) {
  Inspect({Button1, Button2});
  PickValue("对齐", "顶部");
  EXPECT_EQ(Button1->Align(), alTop);
  EXPECT_EQ(Button2->Align(), alTop);
  EXPECT_EQ(ValueOf("对齐"), "顶部");
  PickValue("可用", "否");
  EXPECT_FALSE(Button1->Enabled());
  // A plain text with a row: its identifier is written.
  TypeValue("标题", U"确定");
  EXPECT_EQ(Button1->Caption(), "OK");
  EXPECT_EQ(ValueOf("标题"), "确定");
  // A set typed in labels, mixed with identifiers.
  TypeValue("锚点", U"[上,akBottom]");
  EXPECT_EQ(Button1->Anchors(), (TAnchors{akTop, akBottom}));
  EXPECT_EQ(ValueOf("锚点"), "[上,akBottom]");
  // An element row switched off by its label.
  DoubleClickLabel("锚点");
  PickValue("上", "否");
  EXPECT_EQ(Button2->Anchors(), (TAnchors{akBottom}));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TranslatedInspector, ComponentReferencesAreDottedNamesOfTheOwner) {
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  Inspect({Button1});
  EXPECT_EQ(ToVector(PropOf("弹出菜单")->PickList()), (Strings{"PopupMenu1"}));
  PickValue("弹出菜单", "PopupMenu1");
  EXPECT_EQ(Button1->PopupMenu(), Menu);
  EXPECT_EQ(ValueOf("弹出菜单"), "PopupMenu1");
  TypeValue("弹出菜单", U"Nowhere");
  EXPECT_EQ(Button1->PopupMenu(), nullptr);
}

TEST_F(TranslatedInspector, ATableThatCannotTranslateBackIsTheApplicationsError) {
  // A table without the label field: labels come back unchanged, but typed text cannot be looked up.
  const std::string Tsv = Tables->Path("nolabels.tsv");
  std::ofstream(Tsv) << "TranTypeKind\tTypeName\tIndent\nENUM\tTAlign\talTop\n";
  const std::string Broken = Tables->FromTsv(VELTABLE_PATH, Tsv, "nolabels.xml");
  VelTransMan()->SetDbFileName(Broken);
  Inspect({Button1});
  EXPECT_EQ(ValueOf("Align"), "alNone");
  TypeValue("Caption", U"Changed");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].rfind("EDatabaseError", 0), 0u) << Errors[0];
  EXPECT_EQ(Button1->Caption(), "Button1");
}

}  // namespace
