// Type-information helpers: class, enumeration and type descriptions, and the
// listing and filtering functions of the inspector.
#include "velstudio/inspector/wyn_rtti.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspector/inspected_classes.h"
#include "velstudio/inspector/WynRTTI.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;
using namespace inspected;
using ::testing::ElementsAre;

namespace {

// Copies a string list into a vector so gmock matchers can compare it.
std::vector<std::string> Names(const TStrings* S) { return S->ToVector(); }

// Turns a callback enumerator such as GetColorValues into a vector, in the order it reports the
// names.
std::vector<std::string> Collected(void (*Values)(const TGetStrProc&)) {
  std::vector<std::string> R;
  Values([&](const std::string& S) { R.push_back(S); });
  return R;
}

// ------------------------------------------------------------ TRTTIInformation

TEST(RTTIInformation, DescribesAType) {
  // Each row pairs a type with its expected kind name and type name. An int is named Integer, a
  // class pointer by its class name, and std::string by "string" with kind tkLString.
  const struct {
    PTypeInfo PTI;
    const char* KindName;
    const char* TypeName;
  } Cases[] = {
      {TypeInfo<int>(), "tkInteger", "Integer"},
      {TypeInfo<TShape>(), "tkEnumeration", "TShape"},
      {TypeInfo<TMarks>(), "tkSet", "TMarks"},
      {TypeInfo<std::int64_t>(), "tkInt64", "Int64"},
      {TypeInfo<TNotifyEvent>(), "tkMethod", "TNotifyEvent"},
      {TypeInfo<TFont*>(), "tkClass", "TFont"},
      {TypeInfo<std::string>(), "tkLString", "string"},
  };
  // One object is reused for every row, so each SetPTI must replace every value the previous row
  // produced.
  TRTTIInformation Info;
  for (const auto& C : Cases) {
    Info.SetPTI(C.PTI);
    EXPECT_EQ(Info.GetTypeKindName(), C.KindName);
    EXPECT_EQ(Info.GetTypeName(), C.TypeName);
    EXPECT_EQ(Info.GetTypeKind(), C.PTI->Kind);
    // GetPTD is expected to be the same pointer that GetTypeData returns for the type.
    EXPECT_EQ(Info.GetPTD(), GetTypeData(C.PTI));
  }
  // Without a type, every getter falls back to null, tkUnknown or an empty text.
  Info.SetPTI(nullptr);
  EXPECT_EQ(Info.GetPTD(), nullptr);
  EXPECT_EQ(Info.GetTypeKind(), tkUnknown);
  EXPECT_EQ(Info.GetTypeName(), "");
  EXPECT_EQ(Info.GetTypeKindName(), "");
}

// The design class list creates its entries through the class reference.
TEST(RTTIInformation, TheVirtualConstructorMakesTheMostDerivedClass) {
  // Create through the class reference must build a TClassInformation, not only its base class.
  // The dynamic_cast checks this.
  std::unique_ptr<TObject> Obj(TClassInformation::StaticClass()->Create());
  auto* Info = dynamic_cast<TClassInformation*>(Obj.get());
  ASSERT_NE(Info, nullptr);
  // Without SetPTI, the object has no properties and no parent names.
  EXPECT_EQ(Info->PropCount(), 0);
  EXPECT_EQ(Info->ParentClassNames()->Count(), 0);
}

// ----------------------------------------------------------- TClassInformation

TEST(ClassInformation, DescribesAClassWithItsPropertiesInNameOrder) {
  TClassInformation Info;
  Info.SetPTI(TypeInfo<TInspected*>());
  EXPECT_EQ(Info.GetClassTypeRef(), TInspected::StaticClass());
  EXPECT_EQ(Info.GetClassNameStr(), "TInspected");
  EXPECT_EQ(Info.GetParentClass(), TComponent::StaticClass());
  // The unit is the one that registered TInspected in the test classes.
  EXPECT_EQ(Info.GetDefineUnit(), "InspectedUnit");
  EXPECT_EQ(Info.GetClassSize(), sizeof(TInspected));
  // Parent classes are listed nearest first, ending at TObject. The class itself is not included.
  EXPECT_THAT(Names(Info.ParentClassNames()), ElementsAre("TComponent", "TPersistent", "TObject"));

  // Every published property once, inherited ones (Name, Tag) included, sorted
  // without regard to case.
  ASSERT_EQ(Info.PropCount(), GetTypeData(TypeInfo<TInspected*>())->PropCount);
  // The count must equal the type data's, so no property is doubled or lost when inherited ones
  // are merged in.
  std::vector<std::string> PropNames;
  for (int I = 0; I < Info.PropCount(); ++I) PropNames.push_back(Info.GetPropNameStr(I));
  // Sorted without regard to case, so the event OnClick falls between Number and Polygon.
  EXPECT_THAT(PropNames, ElementsAre("Big", "Buddy", "Caption", "Color", "Cursor", "Extra", "Font", "Letter", "Marks",
                                     "Name", "Number", "OnClick", "Polygon", "Ratio", "ReadOnly", "Scale", "Shape",
                                     "Small", "Tag", "Tiny", "Unsigned", "Visible", "Wide"));
  // PropList is in the same sorted order as the names.
  for (int I = 0; I < Info.PropCount(); ++I) EXPECT_EQ(Info.PropList()[size_t(I)]->Name, PropNames[size_t(I)]);
  // Indexes refer to the sorted list: 2 is Caption, 3 Color, 6 Font and 11 OnClick. Color reports
  // its own type name TColor rather than Integer.
  EXPECT_EQ(Info.GetPropTypeStr(2), "string");
  EXPECT_EQ(Info.GetPropTypeStr(3), "TColor");
  EXPECT_EQ(Info.GetPropTypeStr(6), "TFont");
  EXPECT_EQ(Info.GetPropTypeStr(11), "TNotifyEvent");
  // An index below zero or at PropCount raises EListError instead of reading outside the list.
  EXPECT_THROW(Info.GetPropNameStr(-1), EListError);
  EXPECT_THROW(Info.GetPropTypeStr(Info.PropCount()), EListError);
}

TEST(ClassInformation, EverySetPTIStartsAfresh) {
  TClassInformation Info;
  Info.SetPTI(TypeInfo<TInspected*>());
  // A class without published properties: none listed.
  Info.SetPTI(TypeInfo<TInspectedQuiet*>());
  // Nothing from TInspected survives the new SetPTI.
  EXPECT_EQ(Info.PropCount(), 0);
  EXPECT_TRUE(Info.PropList().empty());
  // TInspectedQuiet derives directly from TObject.
  EXPECT_THAT(Names(Info.ParentClassNames()), ElementsAre("TObject"));
  EXPECT_THROW(Info.GetPropNameStr(0), EListError);

  Info.SetPTI(TypeInfo<TInspectedTwin*>());
  // Twin publishes Caption, Number and Visible, plus the inherited Name and Tag. Sorted, Caption
  // comes first.
  EXPECT_EQ(Info.PropCount(), 5);  // Name, Tag, Caption, Number, Visible
  EXPECT_EQ(Info.GetPropNameStr(0), "Caption");
  EXPECT_THAT(Names(Info.ParentClassNames()), ElementsAre("TComponent", "TPersistent", "TObject"));
}

TEST(ClassInformation, WithoutATypeTheLastDescriptionStays) {
  TClassInformation Info;
  Info.SetPTI(TypeInfo<TInspectedTwin*>());
  // A null type clears the type data and every class-level getter. The property list and parent
  // names still hold Twin's values, 5 and 3 entries, so PropCount alone does not show that no type
  // is set.
  Info.SetPTI(nullptr);
  EXPECT_EQ(Info.GetPTD(), nullptr);
  EXPECT_EQ(Info.PropCount(), 5);
  EXPECT_EQ(Info.ParentClassNames()->Count(), 3);
  EXPECT_EQ(Info.GetClassTypeRef(), nullptr);
  EXPECT_EQ(Info.GetClassNameStr(), "");
  EXPECT_EQ(Info.GetParentClass(), nullptr);
  EXPECT_EQ(Info.GetDefineUnit(), "");
  EXPECT_EQ(Info.GetClassSize(), 0u);
}

// A type that is no class describes no class: nothing to list, nothing read out of range.
TEST(ClassInformation, ATypeThatIsNoClassDescribesNothing) {
  TClassInformation Info;
  Info.SetPTI(TypeInfo<TInspected*>());
  // An enumeration clears both lists, unlike the null type above.
  Info.SetPTI(TypeInfo<TShape>());
  EXPECT_EQ(Info.PropCount(), 0);
  EXPECT_EQ(Info.ParentClassNames()->Count(), 0);
  EXPECT_EQ(Info.GetClassTypeRef(), nullptr);
}

// ------------------------------------------------------------ TEnumInformation

TEST(EnumInformation, EnumerationLikeTypes) {
  // True for enumerations, their subranges and bool. Also true for any type whose name is TColor,
  // TCursor or Boolean in any letter case, whatever its ordinal kind, so the look-alike name
  // "TColour" fails. False for sets, plain integers, strings, classes, events and null.
  const struct {
    PTypeInfo PTI;
    bool Expected;
  } Cases[] = {
      {TypeInfo<TShape>(), true},
      {TypeInfo<TPolygon>(), true},
      {TypeInfo<bool>(), true},
      {TypeInfo<TColor>(), true},
      {TypeInfo<TCursor>(), true},
      // Only the name counts, in any letter case.
      {MakeOrdinalTypeInfo("tcolor", tkInteger, otSLong, INT32_MIN, INT32_MAX), true},
      {MakeOrdinalTypeInfo("TCURSOR", tkInteger, otSWord, INT16_MIN, INT16_MAX), true},
      {MakeOrdinalTypeInfo("boolean", tkInteger, otUByte, 0, 1), true},
      {MakeOrdinalTypeInfo("TColour", tkInteger, otSLong, INT32_MIN, INT32_MAX), false},
      {TypeInfo<TMarks>(), false},
      {TypeInfo<TFontStyles>(), false},
      {TypeInfo<int>(), false},
      {TypeInfo<std::string>(), false},
      {TypeInfo<TFont*>(), false},
      {TypeInfo<TNotifyEvent>(), false},
      {nullptr, false},
  };
  // The message prints the type's name, or "none" for the null row.
  for (const auto& C : Cases)
    EXPECT_EQ(TEnumInformation::IsEnumExType(C.PTI), C.Expected) << (C.PTI ? C.PTI->Name : "none");
}

TEST(EnumInformation, ValueNamesOfEachKindOfType) {
  TEnumInformation Info;
  // bool is listed as the enumeration False, True.
  Info.SetPTI(TypeInfo<bool>());
  EXPECT_THAT(Names(Info.EnumNames()), ElementsAre("False", "True"));

  Info.SetPTI(TypeInfo<TShape>());
  EXPECT_THAT(Names(Info.EnumNames()), ElementsAre("shNone", "shCircle", "shSquare", "shTriangle", "shStar"));
  EXPECT_EQ(Info.GetMinValue(), 0);
  EXPECT_EQ(Info.GetMaxValue(), 4);
  EXPECT_EQ(Info.GetBasedTypeInfo(), TypeInfo<TShape>());

  // A subrange lists its own range; its base is the whole enumeration.
  Info.SetPTI(TypeInfo<TPolygon>());
  // A subrange lists only its own range, shSquare through shTriangle. Its base type is still the
  // whole TShape enumeration.
  EXPECT_THAT(Names(Info.EnumNames()), ElementsAre("shSquare", "shTriangle"));
  EXPECT_EQ(Info.GetMinValue(), shSquare);
  EXPECT_EQ(Info.GetMaxValue(), shTriangle);
  EXPECT_EQ(Info.GetBasedTypeInfo(), TypeInfo<TShape>());

  // Colours and cursors: the platform's identifiers in its order.
  Info.SetPTI(TypeInfo<TColor>());
  // For colours, the names are exactly those GetColorValues reports, in the same order. Cursors
  // are checked the same way against GetCursorValues below.
  EXPECT_EQ(Names(Info.EnumNames()), Collected(&GetColorValues));
  EXPECT_GT(Info.EnumNames()->Count(), 20);
  EXPECT_GE(Info.EnumNames()->IndexOf("clBtnFace"), 0);
  Info.SetPTI(TypeInfo<TCursor>());
  EXPECT_EQ(Names(Info.EnumNames()), Collected(&GetCursorValues));
  EXPECT_GE(Info.EnumNames()->IndexOf("crHandPoint"), 0);

  // Neither an integer's range nor anything else is listed.
  Info.SetPTI(TypeInfo<int>());
  // An integer's range is not expanded into names.
  EXPECT_EQ(Info.EnumNames()->Count(), 0);
  Info.SetPTI(TypeInfo<TShape>());
  // A null type clears the names left by TShape, unlike the lists in TClassInformation.
  Info.SetPTI(nullptr);
  EXPECT_EQ(Info.EnumNames()->Count(), 0);
}

// Listing into another list fills that list and leaves the object's own alone.
TEST(EnumInformation, ListEnumValuesExFillsTheListItIsGiven) {
  TEnumInformation Info;
  Info.SetPTI(TypeInfo<bool>());
  // The object's own type stays bool throughout. Each pass lists another type into a separate
  // list.
  for (PTypeInfo PTI : {TypeInfo<TColor>(), TypeInfo<TCursor>(), TypeInfo<TShape>(), TypeInfo<bool>()}) {
    TStringList Other;
    Other.Add("stale");
    // The stale entry is replaced, and the result matches what a fresh object reports for that
    // type.
    Info.ListEnumValuesEx(PTI, &Other);
    TEnumInformation Fresh;
    Fresh.SetPTI(PTI);
    EXPECT_EQ(Names(&Other), Names(Fresh.EnumNames())) << PTI->Name;
    // The object's own names are untouched by listing into another list.
    EXPECT_THAT(Names(Info.EnumNames()), ElementsAre("False", "True"));
  }
  // AddToEnumNames appends at the end, after the listed names.
  Info.AddToEnumNames("Maybe");
  EXPECT_THAT(Names(Info.EnumNames()), ElementsAre("False", "True", "Maybe"));
}

// --------------------------------------------------------------- free functions

TEST(RTTIFunctions, ListEnumValues) {
  TStringList S;
  S.Add("stale");
  // The stale entry is removed before the names are listed.
  ListEnumValues(TypeInfo<TPolygon>(), &S);
  EXPECT_THAT(Names(&S), ElementsAre("shSquare", "shTriangle"));
  ListEnumValues(TypeInfo<TMark>(), &S);
  // TMark is listed in declaration order, not alphabetically sorted.
  EXPECT_THAT(Names(&S), ElementsAre("mkA", "mkAB", "mkB", "mkRed", "mkRedder"));
  // Booleans are an enumeration; colours are not listed this way.
  ListEnumValues(TypeInfo<bool>(), &S);
  EXPECT_THAT(Names(&S), ElementsAre("False", "True"));
  ListEnumValues(TypeInfo<TColor>(), &S);
  // Unlike TEnumInformation, this function lists nothing for TColor and leaves the list empty.
  EXPECT_EQ(S.Count(), 0);
}

TEST(RTTIFunctions, ParentClassNames) {
  const struct {
    TClass Class;
    std::vector<std::string> Expected;
  } Cases[] = {
      {TObject::StaticClass(), {}},
      {TInspectedQuiet::StaticClass(), {"TObject"}},
      {TComponent::StaticClass(), {"TPersistent", "TObject"}},
      {TButton::StaticClass(),
       {"TButtonControl", "TCustomControl", "TWinControl", "TControl", "TComponent", "TPersistent", "TObject"}},
  };
  TStringList S;
  for (const auto& C : Cases) {
    S.Add("stale");
    // Each call clears the list first. The names start at the immediate parent, so TObject itself
    // has none.
    GetParentClassNames(GetTypeData(C.Class->ClassInfo()), &S);
    EXPECT_EQ(Names(&S), C.Expected) << C.Class->ClassName();
  }
  S.Add("stale");
  // Null type data leaves an empty list as well.
  GetParentClassNames(nullptr, &S);
  EXPECT_EQ(S.Count(), 0);
}

TEST(RTTIFunctions, ClassPropertyNamesAreSorted) {
  TStringList S;
  // Sorted by name, with the inherited Name and Tag mixed in among the class's own properties.
  GetClassPropertyNames(TypeInfo<TInspectedTwin*>(), &S);
  EXPECT_THAT(Names(&S), ElementsAre("Caption", "Name", "Number", "Tag", "Visible"));
  GetClassPropertyNames(TypeInfo<TInspectedQuiet*>(), &S);
  EXPECT_EQ(S.Count(), 0);
  S.Add("stale");
  // A type that is no class empties the list of its stale entry.
  GetClassPropertyNames(TypeInfo<int>(), &S);
  EXPECT_EQ(S.Count(), 0);
}

TEST(RTTIFunctions, IsComponentPTI) {
  EXPECT_TRUE(IsComponentPTI(TypeInfo<TComponent*>()));
  EXPECT_TRUE(IsComponentPTI(TypeInfo<TButton*>()));
  EXPECT_TRUE(IsComponentPTI(TypeInfo<TInspected*>()));
  // Only descendants of TComponent count; TPersistent itself is one level above it.
  EXPECT_FALSE(IsComponentPTI(TypeInfo<TPersistent*>()));
  EXPECT_FALSE(IsComponentPTI(TypeInfo<TFont*>()));
  EXPECT_FALSE(IsComponentPTI(TypeInfo<TShape>()));
  EXPECT_FALSE(IsComponentPTI(nullptr));
}

TEST(RTTIFunctions, PropInfoInCompsAsksForTheSameNameAndKind) {
  TInspected A, B;
  TInspectedTwin Twin;
  TInspectedQuiet Quiet;
  PPropInfo Caption = GetPropInfo(&A, "Caption");
  PPropInfo Visible = GetPropInfo(&A, "Visible");
  PPropInfo Font = GetPropInfo(&A, "Font");

  TObjectList List(false);
  // An empty list has no object that lacks the property, so the result is true.
  EXPECT_TRUE(PropInfoInComps(Caption, &List));  // an empty list
  List.Add(&A);
  // Null entries are skipped rather than counted as missing the property.
  List.Add(nullptr);  // empty entries are no objects
  List.Add(&B);
  EXPECT_TRUE(PropInfoInComps(Caption, &List));
  EXPECT_TRUE(PropInfoInComps(Font, &List));
  List.Add(&Twin);
  // Twin has a Caption of another kind, which counts as a mismatch.
  EXPECT_FALSE(PropInfoInComps(Caption, &List));  // a number there
  EXPECT_TRUE(PropInfoInComps(Visible, &List));
  // Twin has no Font at all, so the result is false.
  EXPECT_FALSE(PropInfoInComps(Font, &List));  // none there
  List.Remove(&Twin);
  List.Add(&Quiet);
  // Quiet has no Visible, so the result is false.
  EXPECT_FALSE(PropInfoInComps(Visible, &List));
  // A null property is never found.
  EXPECT_FALSE(PropInfoInComps(nullptr, &List));
}

TEST(RTTIFunctions, SetObjStrProp) {
  TInspected Obj;
  Obj.SetCaption("old");
  Obj.SetCalls = 0;
  // An unknown property name or a null object returns false and writes nothing.
  EXPECT_FALSE(SetObjStrProp(&Obj, "Title", "new"));
  EXPECT_FALSE(SetObjStrProp(nullptr, "Caption", "new"));
  EXPECT_EQ(Obj.Caption(), "old");
  EXPECT_EQ(Obj.SetCalls, 0);
  // The property name is matched in any letter case.
  EXPECT_TRUE(SetObjStrProp(&Obj, "caption", "new"));
  EXPECT_EQ(Obj.Caption(), "new");
  EXPECT_EQ(Obj.SetCalls, 1);
  // A property of another kind is the platform's error.
  EXPECT_THROW(SetObjStrProp(&Obj, "Number", "1"), EPropertyError);
  // A property of another kind raises EPropertyError, and Number keeps its value.
  EXPECT_EQ(Obj.Number(), 0);
}

}  // namespace
