// The text form of published property values: reading and writing each kind,
// conversion errors, several selected objects, row-label prefixes and set texts.
#include "velstudio/inspector/prop_value_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "inspector/inspected_classes.h"
#include "support/window_fixture.h"
#include "velstudio/inspector/ObjInspect.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;
using namespace inspected;

namespace {

// Looks the name up on TInspected's published properties only. A missing name is recorded as a
// test failure, but the null result is still returned. The read and write functions treat a null
// property as "no text" and "nothing written".
PPropInfo Prop(const char* Name) {
  PPropInfo P = GetPropInfo(TInspected::StaticClass(), Name);
  EXPECT_NE(P, nullptr) << Name;
  return P;
}

// Always passes TInspected's property info, even when Obj is another class. The list tests below
// depend on the functions finding each object's own property of that name.
std::string Text(const TObject* Obj, const char* Name) { return GetPropertyValueStr(Obj, Prop(Name)); }

// ----------------------------------------------------------------- reading

TEST(PropValueText, EachKindReadsAsItsText) {
  // Each row sets one value through the real setter, then compares the text read back. Rows worth
  // noting: int's minimum prints in full. A '\0' character reads as an empty text. A double prints
  // to 15 significant digits, so 1.0/3 gives 0.333333333333333, and large magnitudes use a signed
  // upper-case exponent. Colours and cursors with a platform identifier print that name, and other
  // values print as eight-digit $ hex or decimal.
  const struct {
    const char* Prop;
    std::function<void(TInspected&)> Set;
    const char* Expected;
  } Cases[] = {
      {"Number", [](TInspected& O) { O.SetNumber(-42); }, "-42"},
      {"Number", [](TInspected& O) { O.SetNumber(std::numeric_limits<int>::min()); }, "-2147483648"},
      {"Small", [](TInspected& O) { O.SetSmall(-300); }, "-300"},
      {"Tiny", [](TInspected& O) { O.SetTiny(200); }, "200"},
      {"Unsigned", [](TInspected& O) { O.SetUnsigned(4000000000u); }, "4000000000"},
      {"Big", [](TInspected& O) { O.SetBig(-9007199254740993); }, "-9007199254740993"},
      {"Big", [](TInspected& O) { O.SetBig(std::numeric_limits<std::int64_t>::max()); }, "9223372036854775807"},
      {"Letter", [](TInspected& O) { O.SetLetter('x'); }, "x"},
      {"Letter", [](TInspected& O) { O.SetLetter('\0'); }, ""},
      {"Wide", [](TInspected& O) { O.SetWide(u'中'); }, "中"},
      {"Wide", [](TInspected& O) { O.SetWide(u'é'); }, "é"},
      {"Wide", [](TInspected& O) { O.SetWide(u'\0'); }, ""},
      {"Ratio", [](TInspected& O) { O.SetRatio(0.1); }, "0.1"},
      {"Ratio", [](TInspected& O) { O.SetRatio(-2.5e20); }, "-2.5E+20"},
      {"Ratio", [](TInspected& O) { O.SetRatio(1.0 / 3); }, "0.333333333333333"},
      {"Scale", [](TInspected& O) { O.SetScale(1.5f); }, "1.5"},
      {"Caption", [](TInspected& O) { O.SetCaption("Hello 世界"); }, "Hello 世界"},
      {"Caption", [](TInspected& O) { O.SetCaption(""); }, ""},
      {"Color", [](TInspected& O) { O.SetColor(clBtnFace); }, "clBtnFace"},
      {"Color", [](TInspected& O) { O.SetColor(clRed); }, "clRed"},
      {"Color", [](TInspected& O) { O.SetColor(TColor(0x123456)); }, "$00123456"},
      {"Cursor", [](TInspected& O) { O.SetCursor(crHandPoint); }, "crHandPoint"},
      {"Cursor", [](TInspected& O) { O.SetCursor(TCursor(5)); }, "5"},
      {"Cursor", [](TInspected& O) { O.SetCursor(TCursor(-100)); }, "-100"},
      {"Visible", [](TInspected& O) { O.SetVisible(true); }, "True"},
      {"Visible", [](TInspected& O) { O.SetVisible(false); }, "False"},
      {"Shape", [](TInspected& O) { O.SetShape(shStar); }, "shStar"},
      {"Polygon", [](TInspected& O) { O.SetPolygon(TPolygon(shTriangle)); }, "shTriangle"},
      {"Marks", [](TInspected& O) { O.SetMarks({}); }, "[]"},
      {"Marks",
       [](TInspected& O) {
         // The elements are given out of order, yet the text lists them as mkA then mkB, so the
         // text does not follow insertion order.
         O.SetMarks({mkB, mkA});
       },
       "[mkA,mkB]"},
      {"Font", [](TInspected&) {}, "[TFont]"},
      {"Extra", [](TInspected&) {}, ""},
      {"Buddy", [](TInspected&) {}, ""},
      {"ReadOnly", [](TInspected&) {}, "7"},
      {"OnClick", [](TInspected& O) { O.OnClick = [](TObject*) {}; }, ""},
      {"Name", [](TInspected& O) { O.SetName("Thing1"); }, "Thing1"},
      {"Tag", [](TInspected& O) { O.SetTag(-1); }, "-1"},
  };
  for (const auto& C : Cases) {
    // A fresh object per row, so one row's value or SetCalls count cannot leak into the next.
    TInspected Obj;
    C.Set(Obj);
    EXPECT_EQ(Text(&Obj, C.Prop), C.Expected) << C.Prop;
  }
}

TEST(PropValueText, ObjectsReadAsComponentNamesOrBracketedClassNames) {
  TComponent Form1(nullptr), Form2(nullptr);
  Form1.SetName("Form1");
  Form2.SetName("Form2");
  // Obj and Near are owned by Form1 and Far by Form2, so the stack owners free them at the end of
  // the test.
  auto* Obj = new TInspected(&Form1);
  auto* Near = new TInspected(&Form1);
  Near->SetName("Near1");
  auto* Far = new TInspected(&Form2);
  Far->SetName("Far1");
  // A component shows its Name, wherever it lives.
  Obj->SetBuddy(Near);
  // A component reference reads as the referenced component's Name, whichever owner it has.
  EXPECT_EQ(Text(Obj, "Buddy"), "Near1");
  Obj->SetBuddy(Far);
  EXPECT_EQ(Text(Obj, "Buddy"), "Far1");
  // The Buddy text is empty right after the delete, which shows that Obj dropped its reference
  // through the component notification.
  delete Far;  // the reference is cleared by the notification
  EXPECT_EQ(Text(Obj, "Buddy"), "");
  // Any other object: its class name in brackets.
  TStringList Strings;
  // Extra holds a plain object, not a component, so its text is the class name in brackets.
  Obj->SetExtra(&Strings);
  EXPECT_EQ(Text(Obj, "Extra"), "[TStringList]");
  // Cleared because Strings, declared later, is destroyed before Form1 frees Obj.
  Obj->SetExtra(nullptr);
}

// An object that publishes no property of that name has no text and takes none.
TEST(PropValueText, AnObjectWithoutThePropertyReadsEmptyAndIsNotWritten) {
  // TInspectedQuiet publishes nothing, so TInspected's Caption info finds no matching property.
  // Reading gives "" and writing is silently skipped; a throw here would fail the test.
  TInspectedQuiet Quiet;
  EXPECT_EQ(GetPropertyValueStr(&Quiet, Prop("Caption")), "");
  SetPropertyValueStr(&Quiet, Prop("Caption"), "x");
  // A null object also reads as an empty text.
  EXPECT_EQ(GetPropertyValueStr(static_cast<const TObject*>(nullptr), Prop("Caption")), "");
  TInspected Obj;
  EXPECT_EQ(GetPropertyValueStr(&Obj, nullptr), "");
  SetPropertyValueStr(&Obj, nullptr, "x");
  // SetCalls counts calls to TInspected's setters. Zero proves the null-property write reached no
  // setter.
  EXPECT_EQ(Obj.SetCalls, 0);
}

// ----------------------------------------------------------------- writing

TEST(PropValueText, WrittenTextsReadBack) {
  // Each row writes a text and compares what is read back. A leading space is accepted for
  // integers, while a trailing one is not (see the error cases). $ marks hex, so "$10" reads as
  // 16. Letter and Wide keep only the first character; for Wide that is the first UTF-8 code
  // point, so "中文" stores 中. Names of colours, cursors, booleans and enumerations match in any
  // letter case and read back in their declared spelling. A number that equals a named value reads
  // back as the name, so "255" reads as clRed. A set text may omit the brackets and contain
  // spaces.
  const struct {
    const char* Prop;
    const char* Write;
    const char* Read;
  } Cases[] = {
      {"Number", "12", "12"},
      {"Number", " 12", "12"},
      {"Number", "-2147483648", "-2147483648"},
      {"Number", "$10", "16"},
      {"Small", "-32768", "-32768"},
      {"Tiny", "255", "255"},
      {"Unsigned", "4294967295", "4294967295"},
      {"Big", "9223372036854775807", "9223372036854775807"},
      {"Big", "-9223372036854775808", "-9223372036854775808"},
      {"Letter", "xyz", "x"},
      {"Letter", "", ""},
      {"Wide", "中文", "中"},
      {"Wide", "ü", "ü"},
      {"Wide", "", ""},
      {"Ratio", "2.5E3", "2500"},
      {"Ratio", " -0.125 ", "-0.125"},
      {"Ratio", "0.333333333333333", "0.333333333333333"},
      {"Scale", "0.25", "0.25"},
      {"Caption", "  spaced  ", "  spaced  "},
      {"Caption", "", ""},
      {"Color", "clRed", "clRed"},
      {"Color", "CLBTNFACE", "clBtnFace"},
      {"Color", "$00123456", "$00123456"},
      {"Color", "255", "clRed"},
      {"Cursor", "crHandPoint", "crHandPoint"},
      {"Cursor", "17", "17"},
      {"Cursor", "-21", "crHandPoint"},
      {"Visible", "false", "False"},
      {"Visible", "TRUE", "True"},
      {"Shape", "SHSTAR", "shStar"},
      {"Polygon", "shSquare", "shSquare"},
      {"Marks", "mkB,mkA", "[mkA,mkB]"},
      {"Marks", "[ mkRedder ]", "[mkRedder]"},
      {"Marks", "[]", "[]"},
      {"Tag", "7", "7"},
  };
  for (const auto& C : Cases) {
    TInspected Obj;
    SetPropertyValueStr(&Obj, Prop(C.Prop), C.Write);
    EXPECT_EQ(Text(&Obj, C.Prop), C.Read) << C.Prop << " := " << C.Write;
    // Tag is inherited and its setter is not counted by SetCalls, so Tag rows expect 0. Every
    // other row expects exactly one setter call per write.
    EXPECT_EQ(Obj.SetCalls, C.Prop == std::string("Tag") ? 0 : 1) << C.Prop;
  }
}

// A colour or number shown by the inspector reads back as the same value.
TEST(PropValueText, ShownValuesRoundTrip) {
  TInspected Obj, Copy;
  // Includes a value with a high byte set (0x7F000001), the system colour clBtnFace and -1.
  // Whatever text each one is shown as must parse back to the same TColor.
  for (std::int32_t Color : {0x000000, 0x123456, 0x00FFFFFF, 0x7F000001, std::int32_t(clBtnFace), -1}) {
    Obj.SetColor(TColor(Color));
    SetPropertyValueStr(&Copy, Prop("Color"), Text(&Obj, "Color"));
    EXPECT_EQ(Copy.Color(), Obj.Color()) << Text(&Obj, "Color");
  }
  // Ratios are compared as texts, not doubles, because the shown text is rounded to 15 digits and
  // need not reproduce the exact value. The range covers a subnormal (5e-324) up to -1e300.
  for (double R : {0.1, 1e-7, 123456789.125, -1e300, 5e-324}) {
    Obj.SetRatio(R);
    SetPropertyValueStr(&Copy, Prop("Ratio"), Text(&Obj, "Ratio"));
    EXPECT_EQ(Text(&Copy, "Ratio"), Text(&Obj, "Ratio"));
  }
}

// A text that names no value of the type is the platform's conversion error,
// and the property keeps its value: a number that does not fit the type is
// refused rather than cut down to another number.
TEST(PropValueText, TextsThatNameNoValueAreConversionErrors) {
  // Rows worth noting: a trailing space, an empty text, and each integer width one past its limit.
  // "1e3" is refused for an Int64 because integers take no exponent. "1,5" is refused because the
  // decimal separator is a dot. Three Wide rows are refused: a character outside the 16-bit range,
  // a byte that starts no UTF-8 sequence, and a truncated sequence. Marks is refused as a whole
  // when one element, mkC, is unknown.
  const struct {
    const char* Prop;
    const char* Write;
  } Cases[] = {
      {"Number", "abc"},
      {"Number", "12 "},
      {"Number", ""},
      {"Number", "2147483648"},
      {"Small", "40000"},
      {"Small", "-32769"},
      {"Tiny", "256"},
      {"Tiny", "-1"},
      {"Unsigned", "-1"},
      {"Unsigned", "4294967296"},
      {"Big", "9223372036854775808"},
      {"Big", "1e3"},
      {"Ratio", "1,5"},
      {"Ratio", "x"},
      {"Wide", "😀"},
      {"Wide", "\xFF"},
      {"Wide", "\xE4\xB8"},
      {"Color", "clNotAColour"},
      {"Color", ""},
      {"Cursor", "crNothing"},
      {"Cursor", "40000"},
      {"Visible", "yes"},
      {"Shape", "shHexagon"},
      {"Shape", ""},
      {"Polygon", "shStar"},  // outside the subrange
      {"Marks", "[mkA,mkC]"},
  };
  for (const auto& C : Cases) {
    TInspected Obj;
    // Taken from a fresh object, so the check below shows the failed write left the default value
    // untouched.
    const std::string Before = Text(&Obj, C.Prop);
    EXPECT_THROW(SetPropertyValueStr(&Obj, Prop(C.Prop), C.Write), EConvertError) << C.Prop << " := " << C.Write;
    EXPECT_EQ(Text(&Obj, C.Prop), Before) << C.Prop;
    // No setter call at all: the text is converted completely before anything is written.
    EXPECT_EQ(Obj.SetCalls, 0) << C.Prop;
  }
  // A read-only property cannot be written.
  TInspected Obj;
  // A read-only property raises EPropertyError, a different exception from the EConvertError of a
  // bad text.
  EXPECT_THROW(SetPropertyValueStr(&Obj, Prop("ReadOnly"), "5"), EPropertyError);
}

TEST(PropValueText, ObjectsAndEventsAreNotWrittenAsText) {
  TInspected Obj, Other;
  // Other is given a name so that "Other1" names a real component; even so, the text is not looked
  // up as a reference.
  Other.SetName("Other1");
  const TFont* Font = Obj.Font();
  for (const char* Name : {"Font", "Extra", "Buddy", "OnClick"}) {
    // Neither text raises for an object or event property; both calls are ignored.
    SetPropertyValueStr(&Obj, Prop(Name), "Other1");
    SetPropertyValueStr(&Obj, Prop(Name), "[TStringList]");
  }
  EXPECT_EQ(Obj.SetCalls, 0);
  // The same Font object as before, so its properties were not overwritten either.
  EXPECT_EQ(Obj.Font(), Font);
  EXPECT_EQ(Obj.Buddy(), nullptr);
  EXPECT_FALSE(Obj.OnClick);
}

// -------------------------------------------------------------- object values

TEST(PropValueObj, ReadsAndWritesObjectsOfThePropertysClass) {
  TInspected Obj;
  TFont Font;
  // TInspectedQuiet derives only from TObject (see the RTTI tests), so it is no instance of
  // Extra's class.
  TInspectedQuiet NotPersistent;
  EXPECT_EQ(GetPropertyValueObj(&Obj, Prop("Font")), Obj.Font());
  EXPECT_EQ(GetPropertyValueObj(&Obj, Prop("Extra")), nullptr);
  SetPropertyValueObj(&Obj, Prop("Extra"), &Font);
  EXPECT_EQ(GetPropertyValueObj(&Obj, Prop("Extra")), &Font);
  // Not an instance of the property's class: not written, no error.
  SetPropertyValueObj(&Obj, Prop("Extra"), &NotPersistent);
  EXPECT_EQ(Obj.Extra(), &Font);
  // For a single object, null is written and clears the reference. For a list, null writes nothing
  // (see TheCommonObject).
  SetPropertyValueObj(&Obj, Prop("Extra"), nullptr);
  EXPECT_EQ(Obj.Extra(), nullptr);
  // Only class-typed properties have objects.
  EXPECT_EQ(GetPropertyValueObj(&Obj, Prop("Caption")), nullptr);
  // Reset because the Extra writes above went through counted setters.
  Obj.SetCalls = 0;
  // A string property takes no object: no setter runs and nothing is thrown.
  SetPropertyValueObj(&Obj, Prop("Caption"), &Font);
  EXPECT_EQ(Obj.SetCalls, 0);
}

// ----------------------------------------------------------- several objects

class PropValueList : public ::testing::Test {
 protected:
  TInspected A, B;
  // false: the list does not own its entries. A and B are fixture members and must not be freed by
  // it.
  TObjectList List{false};
};

TEST_F(PropValueList, TheCommonTextOrEmptyWhenTheyDiffer) {
  // With no objects there is no common text, so the result is "".
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Caption")), "");  // an empty list
  List.Add(nullptr);
  // Null entries are skipped, and a list of only nulls is treated like an empty one.
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Caption")), "");  // only empty entries
  List.Add(&A);
  List.Add(nullptr);
  List.Add(&B);
  A.SetCaption("same");
  B.SetCaption("same");
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Caption")), "same");
  // Texts are compared case-sensitively, so "same" and "SAME" count as different and give "".
  B.SetCaption("SAME");  // differing in letter case only
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Caption")), "");
  A.SetShape(shCircle);
  B.SetShape(shCircle);
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Shape")), "shCircle");
  // The two fonts are different objects, but both read as the same "[TFont]" text, so the common
  // text is that text.
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Font")), "[TFont]");
}

TEST_F(PropValueList, WritingReachesEveryObjectButAnEmptyTextWritesNothing) {
  List.Add(&A);
  List.Add(nullptr);
  List.Add(&B);
  A.SetCaption("a");
  B.SetCaption("b");
  A.SetCalls = B.SetCalls = 0;
  // An empty text writes nothing on a list, so a blank entry in the inspector cannot clear every
  // selected object. On a single object, an empty Caption is written (see the written-texts
  // cases).
  SetPropertyValueStr(&List, Prop("Caption"), "");
  EXPECT_EQ(A.Caption(), "a");
  EXPECT_EQ(B.Caption(), "b");
  EXPECT_EQ(A.SetCalls + B.SetCalls, 0);
  // Null entries are skipped on writing too; both real objects take the text.
  SetPropertyValueStr(&List, Prop("Caption"), "both");
  EXPECT_EQ(A.Caption(), "both");
  EXPECT_EQ(B.Caption(), "both");
}

// Objects of other classes are read and written through their own property of that name.
TEST_F(PropValueList, EachObjectThroughItsOwnProperty) {
  // TInspectedTwin is a separate class whose Visible is read through its own property info, not
  // TInspected's.
  TInspectedTwin Twin;
  List.Add(&A);
  List.Add(&Twin);
  A.SetVisible(false);
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Visible")), "False");
  // The property info passed in belongs to TInspected. Each object is still written through its
  // own class's property of the same name.
  SetPropertyValueStr(&List, Prop("Visible"), "True");
  EXPECT_TRUE(A.Visible());
  EXPECT_TRUE(Twin.Visible);
  EXPECT_EQ(GetPropertyValueStr(&List, Prop("Visible")), "True");
}

TEST_F(PropValueList, AnErrorStopsTheWalkAndTheObjectsBeforeKeepTheNewValue) {
  // Twin's Caption property is a number, not a string.
  TInspectedTwin Twin;  // its Caption is a number
  List.Add(&A);
  List.Add(&Twin);
  List.Add(&B);
  // Objects are written in list order. A takes "new", Twin raises EPropertyError because the
  // property kinds differ, and B is never reached.
  EXPECT_THROW(SetPropertyValueStr(&List, Prop("Caption"), "new"), EPropertyError);
  EXPECT_EQ(A.Caption(), "new");
  EXPECT_EQ(Twin.Caption, 0);
  EXPECT_EQ(B.Caption(), "");
  // A conversion error stops at the first object.
  List.Remove(&Twin);
  // The conversion fails before A's setter runs, so A keeps 0 even though it is first in the list.
  EXPECT_THROW(SetPropertyValueStr(&List, Prop("Number"), "many"), EConvertError);
  EXPECT_EQ(A.Number(), 0);
}

TEST_F(PropValueList, TheCommonObject) {
  TFont F1, F2;
  // An empty list has no common object.
  EXPECT_EQ(GetPropertyValueObj(&List, Prop("Extra")), nullptr);
  List.Add(nullptr);
  List.Add(&A);
  List.Add(&B);
  A.SetExtra(&F1);
  B.SetExtra(&F1);
  // Null entries are skipped, so the common object is F1.
  EXPECT_EQ(GetPropertyValueObj(&List, Prop("Extra")), &F1);
  B.SetExtra(&F2);
  EXPECT_EQ(GetPropertyValueObj(&List, Prop("Extra")), nullptr);
  // None writes nothing; an object reaches all.
  SetPropertyValueObj(&List, Prop("Extra"), nullptr);
  // A null object writes nothing on a list, so both keep their different fonts.
  EXPECT_EQ(A.Extra(), &F1);
  EXPECT_EQ(B.Extra(), &F2);
  SetPropertyValueObj(&List, Prop("Extra"), &F2);
  EXPECT_EQ(A.Extra(), &F2);
  EXPECT_EQ(B.Extra(), &F2);
  EXPECT_EQ(GetPropertyValueObj(&List, Prop("Extra")), &F2);
  // Cleared because F1 and F2 are locals destroyed before the fixture's A and B.
  A.SetExtra(nullptr);
  B.SetExtra(nullptr);
}

// ------------------------------------------------------ a form's real controls

class PropValueControls : public WindowFixture {};

TEST_F(PropValueControls, AButtonsPublishedProperties) {
  TForm* Form = NewForm(200, 100);
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetName("Button1");
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("PopupMenu1");
  // Uses the button's own property info, so inherited platform properties are read exactly as
  // TInspected's are.
  const auto Of = [&](const char* Name) { return GetPropertyValueStr(Button, GetPropInfo(Button, Name)); };
  EXPECT_EQ(Of("Name"), "Button1");
  // The Caption was never set, yet it reads "Button1": naming the control also gave it that
  // caption.
  EXPECT_EQ(Of("Caption"), "Button1");
  EXPECT_EQ(Of("Align"), "alNone");
  EXPECT_EQ(Of("Anchors"), "[akLeft,akTop]");
  EXPECT_EQ(Of("Cursor"), "crDefault");
  EXPECT_EQ(Of("Font"), "[TFont]");
  // No popup menu reads as an empty text. Once set, it reads as the menu's Name.
  EXPECT_EQ(Of("PopupMenu"), "");
  EXPECT_EQ(Of("OnClick"), "");
  Button->SetPopupMenu(Menu);
  EXPECT_EQ(Of("PopupMenu"), "PopupMenu1");

  SetPropertyValueStr(Button, GetPropInfo(Button, "Align"), "alClient");
  EXPECT_EQ(Button->Align(), alClient);
  // The text write reaches the real Align setter, and the button's width now matches the form's
  // client width.
  EXPECT_EQ(Button->Width(), Form->ClientWidth());
  SetPropertyValueStr(Button, GetPropInfo(Button, "Anchors"), "[akRight]");
  EXPECT_EQ(Of("Anchors"), "[akRight]");
  // Non-ASCII UTF-8 text is stored unchanged.
  SetPropertyValueStr(Button, GetPropInfo(Button, "Caption"), "确定");
  EXPECT_EQ(Button->Caption(), "确定");
}

// ----------------------------------------------------------- row-label prefixes

TEST(ObjInspecIndentStr, LevelsAndMarkers) {
  // Each level adds two spaces, followed by a two-character marker: "+ " when expandable and
  // collapsed, "- " when expandable and expanded, and two spaces otherwise. Expanded is ignored
  // when the node is not expandable. A negative level counts as level 0. For example, level 2,
  // expandable and collapsed gives 4 spaces plus "+ ", which is "    + ".
  const struct {
    int Level;
    bool Expandable, Expanded;
    const char* Expected;
  } Cases[] = {
      {0, false, false, "  "},    {0, false, true, "  "},     {0, true, false, "+ "},
      {0, true, true, "- "},      {1, false, false, "    "},  {1, true, true, "  - "},
      {2, true, false, "    + "}, {2, false, true, "      "}, {-3, true, false, "+ "},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(GetObjInspecIndentStr(C.Level, C.Expandable, C.Expanded), C.Expected)
        << C.Level << " " << C.Expandable << " " << C.Expanded;
}

// ----------------------------------------------------------------- set texts

TEST(SetValueText, ContainsWholeElementsOnly) {
  // Each row asks whether Element is a whole element of the set text. Matching ignores letter
  // case, surrounding spaces and missing brackets, and an empty element is never contained. A
  // prefix or extension of an identifier does not match: mkA is not found in "[mkAB]".
  const struct {
    const char* Set;
    const char* Element;
    bool Expected;
  } Cases[] = {
      {"[A,B]", "A", true},
      {"[A,B]", "B", true},
      {"[A,B]", "C", false},
      {"[]", "A", false},
      {"", "A", false},
      {"[A,B]", "a", true},
      {" [ A , B ] ", "B", true},
      {"A,B", "A", true},
      {"[A,B]", "", false},
      // Identifiers that are parts of other identifiers.
      {"[mkAB]", "mkA", false},
      {"[mkAB]", "mkAB", true},
      {"[mkRedder]", "mkRed", false},
      {"[mkRed]", "mkRedder", false},
      {"[mkA,mkAB]", "mkA", true},
  };
  for (const auto& C : Cases) EXPECT_EQ(SetValueStrContains(C.Set, C.Element), C.Expected) << C.Set << " " << C.Element;
}

TEST(SetValueText, AddingAndRemovingElements) {
  // Added appends a missing element at the end rather than sorting, as "[mkAB,mkA]" shows, and
  // returns the text unchanged when the element is already there. Removed drops only a
  // whole-element match. Both trim outer white space, and the results are written without spaces.
  const struct {
    const char* Set;
    const char* Element;
    const char* Added;
    const char* Removed;
  } Cases[] = {
      {"[A]", "B", "[A,B]", "[A]"},
      {"[]", "A", "[A]", "[]"},
      {"[A,B]", "B", "[A,B]", "[A]"},
      {"[A,B]", "X", "[A,B,X]", "[A,B]"},
      {"[A,B,C]", "B", "[A,B,C]", "[A,C]"},
      {"[A,B,C]", "C", "[A,B,C]", "[A,B]"},
      {"[A,B,C]", "A", "[A,B,C]", "[B,C]"},
      {"[A]", "A", "[A]", "[]"},
      {"  [A,B]\t", "X", "[A,B,X]", "[A,B]"},
      {"[mkAB]", "mkA", "[mkAB,mkA]", "[mkAB]"},
      {"[mkAB,mkA]", "mkA", "[mkAB,mkA]", "[mkAB]"},
      {"[mkRedder]", "mkRed", "[mkRedder,mkRed]", "[mkRedder]"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(AddToSetValueStr(C.Set, C.Element), C.Added) << C.Set << " + " << C.Element;
    EXPECT_EQ(RemoveFromSetValueStr(C.Set, C.Element), C.Removed) << C.Set << " - " << C.Element;
  }
}

// Switching one element of a set property through its text, as the inspector's element rows do.
TEST(SetValueText, TogglingAnElementOfASetProperty) {
  // Starts with mkAB and mkRedder, so the first check proves mkA is not matched inside mkAB.
  TInspected Obj;
  PPropInfo Marks = Prop("Marks");
  Obj.SetMarks({mkAB, mkRedder});
  std::string S = GetPropertyValueStr(&Obj, Marks);
  EXPECT_FALSE(SetValueStrContains(S, "mkA"));
  // The added text is "[mkAB,mkRedder,mkA]", out of declaration order. Writing it still yields the
  // right set.
  SetPropertyValueStr(&Obj, Marks, AddToSetValueStr(S, "mkA"));
  EXPECT_EQ(Obj.Marks(), (TMarks{mkA, mkAB, mkRedder}));
  // Read again after every write. Each step works on the current text, which comes back in
  // declaration order, not the order the previous step built.
  S = GetPropertyValueStr(&Obj, Marks);
  SetPropertyValueStr(&Obj, Marks, RemoveFromSetValueStr(S, "mkRedder"));
  EXPECT_EQ(Obj.Marks(), (TMarks{mkA, mkAB}));
  S = GetPropertyValueStr(&Obj, Marks);
  SetPropertyValueStr(&Obj, Marks, RemoveFromSetValueStr(S, "mkA"));
  EXPECT_EQ(Obj.Marks(), (TMarks{mkAB}));
}

// Element rows accept True or False in any letter case, or an integer where any nonzero value
// means true ("-3" is true). Anything else raises EConvertError, including a partial word ("Tru")
// or trailing characters ("1x").
TEST(SetValueText, ElementRowTextsAsBooleans) {
  const struct {
    const char* Text;
    bool Expected;
  } Cases[] = {{"True", true},   {"TRUE", true}, {"true", true}, {"False", false},
               {"fALSE", false}, {"1", true},    {"0", false},   {"-3", true}};
  for (const auto& C : Cases) EXPECT_EQ(SetElementValueToBool(C.Text), C.Expected) << C.Text;
  for (const char* Bad : {"yes", "", "Tru", "1x"}) EXPECT_THROW(SetElementValueToBool(Bad), EConvertError) << Bad;
}

}  // namespace
