/*
 * Tests the published type information layer end to end, using a small fixture hierarchy that
 * registers enumerations, a subrange, sets, an event type and classes through the VEL_ macros.
 * Groups of tests cover the type model (kinds, built-in ordinal ranges, enumeration and set text,
 * event parameters, class chains), property lists and name lookup, reading and writing through the
 * getters and setters, the errors raised on bad input, stored and default checks, and the named
 * colour and cursor tables. The property-access tests create fresh fixture objects, and the
 * fixture setters bump SetCalls and keep derived values such as Right and CaptionLength, so a test
 * can tell whether an access went through the setter or was rejected before reaching it. The
 * fixtures are registered once at namespace scope by VEL_IMPLEMENT_CLASS, and the tests themselves
 * share no mutable state.
 */
#include "velstudio/platform/rtl/typinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <set>

#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/publish.h"

using namespace vel::platform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ------------------------------------------------------------------ fixtures
//
// A small hierarchy with a published property of every kind: TFixBase
// (integer, string, TColor, TCursor, Boolean, enumeration, subrange, sub-object,
// component reference, event, read-only), TFixDerived (float, Int64, char, set,
// indexed, stored function, a redeclared Left, a second event type, published
// methods) and TFixQuiet, which publishes nothing of its own.

namespace fixture {

enum TFixAlign { faNone, faTop, faBottom, faLeft, faRight, faClient };
// Identifiers are registered in ordinal order under the unit "FixUnit"; GetEnumName and
// GetEnumValue rely on that order, and UnitName is read back from it.
VEL_ENUM(TFixAlign, "FixUnit", faNone, faTop, faBottom, faLeft, faRight, faClient);
// A subrange faTop to faRight of TFixAlign: its BaseType is TFixAlign, its range is 1 to 4, and
// setting faNone or faClient through it is rejected.
VEL_ENUM_SUBRANGE(TFixSide, "FixUnit", TFixAlign, faTop, faRight);

enum TFixStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VEL_ENUM(TFixStyle, "FixUnit", fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFixStyles = TSet<TFixStyle>;
// Registers the set's name; its element type comes from TFixStyle, and bit n of the stored value
// stands for the element with ordinal n.
VEL_SET(TFixStyles, "FixUnit");

using TFixChangeEvent = TEvent<TObject*, int&>;
}  // namespace fixture

// An event whose parameters are all platform or built-in types is declared in
// namespace vel::platform, where lookup finds it.
namespace vel::platform {
// The parameter text supplies the names, type names and var flags that the event test reads back
// from ParamList.
VEL_EVENT_TYPE(fixture::TFixChangeEvent, "FixUnit", "Sender: TObject; var Value: Integer");
}

namespace fixture {

class TFixFont : public TPersistent {
  VEL_CLASS(TFixFont, TPersistent)
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  // Default(8) matches the initial FSize, so a fresh font holds its default.
  VEL_PUBLISH(P) { P.Property("Size", &TFixFont::Size, &TFixFont::SetSize).Default(8); }

 private:
  int FSize = 8;
};

class TFixOther : public TPersistent {
  // A persistent class unrelated to TFixFont, used to show that SetObjectProp ignores an object of
  // the wrong class.
  VEL_CLASS(TFixOther, TPersistent)
};

// Every setter counts its calls and keeps a derived value, so a test sees that
// the routines went through it.
class TFixBase : public TComponent {
  VEL_CLASS(TFixBase, TComponent)
  explicit TFixBase(TComponent* AOwner) : TComponent(AOwner), FFont(new TFixFont) {}
  ~TFixBase() override { delete FFont; }

  int Left() const { return FLeft; }
  void SetLeft(int Value) {
    ++SetCalls;
    FLeft = Value;
    // Right tracks Left plus 100, so a test can see that SetOrdProp really called this setter:
    // Left 25 gives Right 125.
    Right = Value + 100;
  }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) {
    ++SetCalls;
    FCaption = Value;
    // Keeps the byte count, not the character count, of the UTF-8 caption.
    CaptionLength = int(Value.size());
  }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) {
    ++SetCalls;
    FColor = Value;
  }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) {
    ++SetCalls;
    FCursor = Value;
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) {
    ++SetCalls;
    FVisible = Value;
  }
  TFixAlign Align() const { return FAlign; }
  void SetAlign(TFixAlign Value) {
    ++SetCalls;
    FAlign = Value;
  }
  TFixSide Side() const { return FSide; }
  void SetSide(TFixSide Value) {
    ++SetCalls;
    FSide = Value;
  }
  TFixFont* Font() const { return FFont; }
  // A sub-object is copied into, never replaced.
  void SetFont(TFixFont* Value) {
    ++SetCalls;
    // The font object is kept and only its size is copied; a null argument leaves it unchanged but
    // still counts as a call.
    if (Value) FFont->SetSize(Value->Size());
  }
  TComponent* Buddy() const { return FBuddy; }
  void SetBuddy(TComponent* Value) {
    ++SetCalls;
    FBuddy = Value;
  }
  // No setter is registered for Count, so it is read-only and writing it raises EPropertyError.
  int Count() const { return 42; }
  // Each read through GetOrdProp increments Reads, so successive reads return 1, then 2.
  int Serial() { return ++Reads; }  // a getter that is not const
  int Reads = 0;

  TNotifyEvent OnClick;
  int SetCalls = 0;
  int Right = 100;
  int CaptionLength = 0;

  // Twelve own properties plus the inherited Name and Tag make the 14 that PropCount reports for
  // this class.
  VEL_PUBLISH(P) {
    P.Property("Left", &TFixBase::Left, &TFixBase::SetLeft);
    P.Property("Caption", &TFixBase::Caption, &TFixBase::SetCaption);
    // Each Default matches the field's initial value, so a freshly built object reports these as
    // default.
    P.Property("Color", &TFixBase::Color, &TFixBase::SetColor).Default(clBtnFace);
    P.Property("Cursor", &TFixBase::Cursor, &TFixBase::SetCursor).Default(crDefault);
    P.Property("Visible", &TFixBase::Visible, &TFixBase::SetVisible).Default(true);
    P.Property("Align", &TFixBase::Align, &TFixBase::SetAlign).Default(faNone);
    P.Property("Side", &TFixBase::Side, &TFixBase::SetSide).Default(TFixSide(faTop));
    P.Property("Font", &TFixBase::Font, &TFixBase::SetFont);
    P.Property("Buddy", &TFixBase::Buddy, &TFixBase::SetBuddy);
    P.Property("Count", &TFixBase::Count);
    P.Property("Serial", &TFixBase::Serial);
    // An event is published through the field itself, used for both reading and writing.
    P.Property("OnClick", &TFixBase::OnClick, &TFixBase::OnClick);
  }

 private:
  int FLeft = 0;
  std::string FCaption;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  bool FVisible = true;
  TFixAlign FAlign = faNone;
  TFixSide FSide = TFixSide(faTop);
  TFixFont* FFont;
  TComponent* FBuddy = nullptr;
};

class TFixDerived : public TFixBase {
  VEL_CLASS(TFixDerived, TFixBase)
  using TFixBase::TFixBase;

  double Ratio() const { return FRatio; }
  void SetRatio(double Value) {
    ++SetCalls;
    FRatio = Value;
  }
  std::int64_t Big() const { return FBig; }
  void SetBig(std::int64_t Value) {
    ++SetCalls;
    FBig = Value;
  }
  TFixStyles Styles() const { return FStyles; }
  void SetStyles(TFixStyles Value) {
    ++SetCalls;
    FStyles = Value;
  }
  int Bound(int Index) const { return FBounds[Index]; }
  void SetBound(int Index, int Value) {
    ++SetCalls;
    FBounds[Index] = Value;
  }
  // Left redeclared: the derived class clamps negative values.
  void SetLeftClamped(int Value) { SetLeft(Value < 0 ? 0 : Value); }
  bool IsHintStored() const { return !Hint.empty() && Hint != "-"; }
  void Clicked(TObject*) { ++Clicks; }
  void Changed(TObject*, int& Value) { Value *= 2; }

  char Letter = 'a';
  std::string Hint;
  int Alpha = 0;
  float Scale = 1.5f;
  TFixChangeEvent OnChange;
  int Clicks = 0;

  // Ten new names on top of the 14 inherited give the 24 of DerivedOrder; the redeclared Left adds
  // no new name.
  VEL_PUBLISH(P) {
    P.Property("Ratio", &TFixDerived::Ratio, &TFixDerived::SetRatio);
    P.Property("Big", &TFixDerived::Big, &TFixDerived::SetBig);
    P.Property("Letter", &TFixDerived::Letter, &TFixDerived::Letter);
    P.Property("Styles", &TFixDerived::Styles, &TFixDerived::SetStyles).Default(TFixStyles{fsBold});
    // Both indexed properties share one getter and setter; the index passed here selects
    // FBounds[0] or FBounds[1].
    P.IndexedProperty("Width", 0, &TFixDerived::Bound, &TFixDerived::SetBound);
    P.IndexedProperty("Height", 1, &TFixDerived::Bound, &TFixDerived::SetBound);
    // Reuses the base getter with the clamping setter; the new declaration takes the inherited
    // Left's place in the list and gets its own property object.
    P.Property("Left", &TFixBase::Left, &TFixDerived::SetLeftClamped);
    P.Property("Hint", &TFixDerived::Hint, &TFixDerived::Hint).Stored(&TFixDerived::IsHintStored);
    // The lower-case name checks that sorting and lookup ignore ASCII case, and Stored(false)
    // keeps it out of storage.
    P.Property("alpha", &TFixDerived::Alpha, &TFixDerived::Alpha).Stored(false);
    P.Property("Scale", &TFixDerived::Scale, &TFixDerived::Scale);
    P.Property("OnChange", &TFixDerived::OnChange, &TFixDerived::OnChange);
    // Registered methods can be found by name through MethodAddress and named back through
    // MethodName.
    P.Method<&TFixDerived::Clicked>("Clicked");
    P.Method<&TFixDerived::Changed>("Changed");
  }

 private:
  double FRatio = 0;
  std::int64_t FBig = 0;
  TFixStyles FStyles{fsBold};
  int FBounds[2] = {10, 20};
};

class TFixQuiet : public TFixDerived {
  // Declares no published block of its own, so its PublishProc is null and its property list holds
  // the very same objects as TFixDerived's.
  VEL_CLASS(TFixQuiet, TFixDerived)
  using TFixDerived::TFixDerived;
};

class TFixPlain : public TObject {
  // Descends only from TObject, publishes nothing and is unrelated to the component fixtures, so
  // property information of another class must be rejected on it.
  VEL_CLASS(TFixPlain, TObject)
};

// A class with a property of its own class: building its type information
// must not loop.
class TFixNode : public TPersistent {
  VEL_CLASS(TFixNode, TPersistent)
  TFixNode* Next = nullptr;
  // The property's type is the class being described, so building TFixNode's type information must
  // resolve a reference to itself.
  VEL_PUBLISH(P) { P.Property("Next", &TFixNode::Next, &TFixNode::Next); }
};

// Each class is tied to the unit name that ClassTypeData reads back as UnitName.
VEL_IMPLEMENT_CLASS(TFixFont, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixOther, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixBase, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixDerived, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixQuiet, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixPlain, "FixUnit");
VEL_IMPLEMENT_CLASS(TFixNode, "FixUnit");

}  // namespace fixture

using namespace fixture;

namespace {

// Turns a property list into its names so gmock matchers can compare it with string lists.
std::vector<std::string> Names(const std::vector<PPropInfo>& List) {
  std::vector<std::string> R;
  for (PPropInfo P : List) R.push_back(P->Name);
  return R;
}

// TComponent's Name and Tag come first, then TFixBase's properties in declaration order with the
// redeclared Left still in third place, then TFixDerived's own additions.
const std::vector<std::string> DerivedOrder = {"Name",    "Tag",     "Left",  "Caption", "Color",  "Cursor",
                                               "Visible", "Align",   "Side",  "Font",    "Buddy",  "Count",
                                               "Serial",  "OnClick", "Ratio", "Big",     "Letter", "Styles",
                                               "Width",   "Height",  "Hint",  "alpha",   "Scale",  "OnChange"};

}  // namespace

// ------------------------------------------------------------------ type model

TEST(TypeInfoModel, TypeKindsAreTheEighteenInOrderAndNameThemselves) {
  // The eighteen kind names in ordinal order, so index K must name kind K.
  const std::vector<std::string> Expected = {"tkUnknown",   "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",
                                             "tkString",    "tkSet",     "tkClass",   "tkMethod",      "tkWChar",
                                             "tkLString",   "tkWString", "tkVariant", "tkArray",       "tkRecord",
                                             "tkInterface", "tkInt64",   "tkDynArray"};
  PTypeInfo T = TypeInfo<TTypeKind>();
  EXPECT_EQ(T->Kind, tkEnumeration);
  EXPECT_EQ(T->Name, "TTypeKind");
  EXPECT_EQ(GetTypeData(T)->MinValue, 0);
  EXPECT_EQ(GetTypeData(T)->MaxValue, 17);
  for (int K = 0; K < 18; ++K) {
    EXPECT_EQ(GetEnumName(T, K), Expected[size_t(K)]);
    EXPECT_EQ(GetEnumValue(T, Expected[size_t(K)]), K);
  }
  EXPECT_EQ(GetEnumName(T, tkClass), "tkClass");
  // Identifier lookup ignores ASCII case.
  EXPECT_EQ(GetEnumValue(T, "TKMETHOD"), tkMethod);
}

TEST(TypeInfoModel, BuiltInTypesHaveTheirNamesKindsAndRanges) {
  struct Case {
    PTypeInfo Info;
    const char* Name;
    TTypeKind Kind;
    TOrdType Ord;
    std::int64_t Min, Max;
  };
  // Each row pins the type name, kind, ordinal storage size and range; TColor and TCursor share
  // ranges with the plain 32-bit and 16-bit integers but are registered under their own names.
  const Case Cases[] = {
      {TypeInfo<int>(), "Integer", tkInteger, otSLong, INT32_MIN, INT32_MAX},
      {TypeInfo<unsigned>(), "Cardinal", tkInteger, otULong, 0, UINT32_MAX},
      {TypeInfo<std::int16_t>(), "Smallint", tkInteger, otSWord, -32768, 32767},
      {TypeInfo<std::uint16_t>(), "Word", tkInteger, otUWord, 0, 65535},
      {TypeInfo<std::int8_t>(), "ShortInt", tkInteger, otSByte, -128, 127},
      {TypeInfo<std::uint8_t>(), "Byte", tkInteger, otUByte, 0, 255},
      {TypeInfo<char>(), "Char", tkChar, otUByte, 0, 255},
      {TypeInfo<bool>(), "Boolean", tkEnumeration, otUByte, 0, 1},
      {TypeInfo<TColor>(), "TColor", tkInteger, otSLong, INT32_MIN, INT32_MAX},
      {TypeInfo<TCursor>(), "TCursor", tkInteger, otSWord, -32768, 32767},
      {TypeInfo<std::int64_t>(), "Int64", tkInt64, otSLong, INT64_MIN, INT64_MAX},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Info->Name, C.Name);
    EXPECT_EQ(C.Info->Kind, C.Kind);
    EXPECT_EQ(GetTypeData(C.Info)->OrdType, C.Ord);
    EXPECT_EQ(GetTypeData(C.Info)->MinValue, C.Min);
    EXPECT_EQ(GetTypeData(C.Info)->MaxValue, C.Max);
  }
  EXPECT_EQ(TypeInfo<double>()->Name, "Double");
  EXPECT_EQ(GetTypeData(TypeInfo<double>())->FloatType, ftDouble);
  EXPECT_EQ(GetTypeData(TypeInfo<float>())->FloatType, ftSingle);
  EXPECT_EQ(TypeInfo<std::string>()->Kind, tkLString);
  EXPECT_EQ(TypeInfo<std::string>()->Name, "string");
  // Named integer types are distinct objects, and the same one on every call.
  EXPECT_NE(TypeInfo<TColor>(), TypeInfo<int>());
  EXPECT_NE(TypeInfo<TCursor>(), TypeInfo<std::int16_t>());
  EXPECT_EQ(TypeInfo<TColor>(), TypeInfo<TColor>());
  // Boolean is an enumeration whose two identifiers are False and True.
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 0), "False");
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), "True");
}

TEST(TypeInfoModel, EnumerationsSubrangesAndSets) {
  PTypeInfo Align = TypeInfo<TFixAlign>();
  EXPECT_EQ(Align->Name, "TFixAlign");
  EXPECT_EQ(Align->Kind, tkEnumeration);
  EXPECT_EQ(GetTypeData(Align)->BaseType, Align);
  EXPECT_EQ(GetTypeData(Align)->MaxValue, 5);
  EXPECT_EQ(GetTypeData(Align)->OrdType, otUByte);
  EXPECT_EQ(GetTypeData(Align)->UnitName, "FixUnit");
  EXPECT_EQ(GetEnumName(Align, faClient), "faClient");
  // A value past the last identifier gives an empty name, and an unknown identifier gives -1.
  EXPECT_EQ(GetEnumName(Align, 6), "");
  EXPECT_EQ(GetEnumValue(Align, "FALEFT"), faLeft);
  EXPECT_EQ(GetEnumValue(Align, "faMiddle"), -1);

  PTypeInfo Side = TypeInfo<TFixSide>();
  EXPECT_EQ(Side->Name, "TFixSide");
  EXPECT_EQ(Side->Kind, tkEnumeration);
  EXPECT_EQ(GetTypeData(Side)->BaseType, Align);
  EXPECT_EQ(GetTypeData(Side)->MinValue, faTop);
  EXPECT_EQ(GetTypeData(Side)->MaxValue, faRight);
  EXPECT_EQ(GetEnumName(Side, faLeft), "faLeft");

  PTypeInfo Styles = TypeInfo<TFixStyles>();
  EXPECT_EQ(Styles->Name, "TFixStyles");
  EXPECT_EQ(Styles->Kind, tkSet);
  EXPECT_EQ(GetTypeData(Styles)->CompType, TypeInfo<TFixStyle>());
  // 0b1010 has bits 1 and 3 set, which are fsItalic and fsStrikeOut; the last argument controls
  // whether brackets surround the list.
  EXPECT_EQ(SetToString(Styles, 0b1010, true), "[fsItalic,fsStrikeOut]");
  EXPECT_EQ(SetToString(Styles, 0, true), "[]");
  EXPECT_EQ(SetToString(Styles, 0b11, false), "fsBold,fsItalic");
  // Parsing tolerates blanks, any ASCII case and missing brackets: fsStrikeOut is bit 3 and fsBold
  // bit 0, giving 0b1001.
  EXPECT_EQ(StringToSet(Styles, " [ fsstrikeout , fsBold ] "), 0b1001u);
  EXPECT_EQ(StringToSet(Styles, "fsItalic"), 0b10u);
  EXPECT_EQ(StringToSet(Styles, "[]"), 0u);
  EXPECT_THROW(StringToSet(Styles, "[fsBold,fsHuge]"), EConvertError);
  // An unknown element and an empty element after a trailing comma both raise EConvertError.
  EXPECT_THROW(StringToSet(Styles, "[fsBold,]"), EConvertError);

  PTypeInfo Shift = TypeInfo<TShiftState>();
  EXPECT_EQ(Shift->Name, "TShiftState");
  // Output follows element ordinal order, not the order in the initializer list.
  EXPECT_EQ(SetToString(Shift, TShiftState{ssCtrl, ssShift}.Bits(), true), "[ssShift,ssCtrl]");
  // A set nobody named still gets its own type, named after its elements.
  PTypeInfo Aligns = TypeInfo<TSet<TFixAlign>>();
  EXPECT_EQ(Aligns->Kind, tkSet);
  EXPECT_EQ(Aligns->Name, "set of TFixAlign");
  EXPECT_EQ(GetTypeData(Aligns)->CompType, Align);
  EXPECT_EQ(TypeInfo<TSet<TFixAlign>>(), Aligns);
}

TEST(TypeInfoModel, EventTypesCarryTheirNameKindAndParameters) {
  PTypeInfo Notify = TypeInfo<TNotifyEvent>();
  EXPECT_EQ(Notify->Kind, tkMethod);
  EXPECT_EQ(Notify->Name, "TNotifyEvent");
  EXPECT_EQ(GetTypeData(Notify)->MethodKind, mkProcedure);
  ASSERT_EQ(GetTypeData(Notify)->ParamCount, 1);
  EXPECT_EQ(GetTypeData(Notify)->ParamList[0].ParamName, "Sender");
  EXPECT_EQ(GetTypeData(Notify)->ParamList[0].TypeName, "TObject");

  PTypeInfo Change = TypeInfo<TFixChangeEvent>();
  EXPECT_EQ(Change->Name, "TFixChangeEvent");
  ASSERT_EQ(GetTypeData(Change)->ParamCount, 2);
  const TParamInfo& Value = GetTypeData(Change)->ParamList[1];
  EXPECT_EQ(Value.ParamName, "Value");
  EXPECT_EQ(Value.TypeName, "Integer");
  // Only the second parameter, declared with var, carries pfVar.
  EXPECT_TRUE(Value.Flags.Contains(pfVar));
  EXPECT_FALSE(GetTypeData(Change)->ParamList[0].Flags.Contains(pfVar));
}

TEST(TypeInfoModel, ClassTypeDataDescribesTheClassAndItsAncestors) {
  PTypeInfo Info = TFixDerived::StaticClass()->ClassInfo();
  EXPECT_EQ(Info->Kind, tkClass);
  EXPECT_EQ(Info->Name, "TFixDerived");
  const TTypeData* D = GetTypeData(Info);
  EXPECT_EQ(D->ClassType, TFixDerived::StaticClass());
  EXPECT_EQ(D->UnitName, "FixUnit");
  EXPECT_EQ(D->PropCount, int(DerivedOrder.size()));
  // PropCount includes inherited properties: TComponent has 2, TFixBase 14, and a class that
  // publishes nothing at any level has 0.
  EXPECT_EQ(GetTypeData(TFixBase::StaticClass()->ClassInfo())->PropCount, 14);
  EXPECT_EQ(GetTypeData(TComponent::StaticClass()->ClassInfo())->PropCount, 2);
  EXPECT_EQ(GetTypeData(TFixPlain::StaticClass()->ClassInfo())->PropCount, 0);

  std::vector<std::string> Chain;
  // ParentInfo runs up the ancestor chain and is null above TObject, which ends the loop.
  for (PTypeInfo T = Info; T; T = GetTypeData(T)->ParentInfo) Chain.push_back(T->Name);
  EXPECT_THAT(Chain, ElementsAre("TFixDerived", "TFixBase", "TComponent", "TPersistent", "TObject"));

  // The same object through the class, an instance and TypeInfo<T*>.
  TFixDerived Obj(nullptr);
  EXPECT_EQ(Obj.ClassInfo(), Info);
  EXPECT_EQ(TypeInfo<TFixDerived*>(), Info);
  // The instance lookup is virtual, so it yields the dynamic class's information through a TObject
  // reference too.
  EXPECT_EQ(static_cast<TObject&>(Obj).ClassInfo(), Info);

  // Only a class's own declaration is recorded.
  EXPECT_NE(TFixDerived::StaticClass()->PublishProc(), nullptr);
  // PublishProc is null for classes without their own published block, even though TFixQuiet
  // inherits 24 properties.
  EXPECT_EQ(TFixQuiet::StaticClass()->PublishProc(), nullptr);
  EXPECT_EQ(TFixPlain::StaticClass()->PublishProc(), nullptr);

  PTypeInfo Node = TFixNode::StaticClass()->ClassInfo();
  ASSERT_NE(GetPropInfo(Node, "Next"), nullptr);
  EXPECT_EQ(GetPropInfo(Node, "Next")->PropType, Node);
}

// ----------------------------------------------------------- lists and lookup

TEST(TypeInfoLists, PropertiesComeAncestorsFirstInDeclarationOrder) {
  EXPECT_THAT(Names(GetPropList(TComponent::StaticClass()->ClassInfo())), ElementsAre("Name", "Tag"));
  const auto Derived = GetPropList(TFixDerived::StaticClass()->ClassInfo());
  EXPECT_THAT(Names(Derived), ElementsAreArray(DerivedOrder));
  // NameIndex equals the property's position in the unsorted list.
  for (size_t I = 0; I < Derived.size(); ++I) EXPECT_EQ(Derived[I]->NameIndex, int(I)) << Derived[I]->Name;

  // GetPropInfos fills a caller's array of PropCount entries with the same objects.
  PTypeInfo Info = TFixDerived::StaticClass()->ClassInfo();
  // The caller sizes the array from PropCount; GetPropInfos writes exactly that many entries.
  std::vector<PPropInfo> Array(size_t(GetTypeData(Info)->PropCount));
  GetPropInfos(Info, Array.data());
  EXPECT_EQ(Array, Derived);
}

TEST(TypeInfoLists, EachPropertyHasOneStableObject) {
  const auto Base = GetPropList(TFixBase::StaticClass()->ClassInfo());
  const auto Derived = GetPropList(TFixDerived::StaticClass()->ClassInfo());
  const auto Quiet = GetPropList(TFixQuiet::StaticClass()->ClassInfo());
  // Vector equality compares pointers, so this checks identity of the property objects, not just
  // equal names.
  EXPECT_EQ(Quiet, Derived);  // inherited unchanged: the very same objects
  EXPECT_EQ(GetPropList(TFixDerived::StaticClass()->ClassInfo()), Derived);
  // Inherited declarations are shared; the redeclared Left is the derived one.
  EXPECT_EQ(Derived[3], Base[3]);  // Caption
  EXPECT_EQ(Base[2]->Name, "Left");
  // Index 2 is Left: the derived list holds the redeclared object while the base list keeps the
  // original.
  EXPECT_NE(Derived[2], Base[2]);
  EXPECT_EQ(Derived[2]->DeclaringClass, TFixDerived::StaticClass());
  EXPECT_EQ(Base[2]->DeclaringClass, TFixBase::StaticClass());
  TFixQuiet Obj(nullptr);
  // Lookup through a TFixQuiet instance finds the Caption object shared with both ancestors,
  // regardless of case.
  EXPECT_EQ(GetPropInfo(&Obj, "caption"), Derived[3]);
}

TEST(TypeInfoLists, SortingIgnoresAsciiCase) {
  auto List = GetPropList(TFixDerived::StaticClass()->ClassInfo());
  SortPropList(List);
  // The order ignores case, so "Align" comes before "alpha" because i sorts before p.
  EXPECT_THAT(Names(List), ElementsAre("Align", "alpha", "Big", "Buddy", "Caption", "Color", "Count", "Cursor", "Font",
                                       "Height", "Hint", "Left", "Letter", "Name", "OnChange", "OnClick", "Ratio",
                                       "Scale", "Serial", "Side", "Styles", "Tag", "Visible", "Width"));
}

TEST(TypeInfoLists, GetPropListFiltersByKind) {
  PTypeInfo Info = TFixDerived::StaticClass()->ClassInfo();
  std::vector<PPropInfo> List(size_t(GetTypeData(Info)->PropCount));
  // tkMethods selects the event properties; this call sorts its result, so OnChange comes before
  // OnClick even though OnClick was declared first.
  const int Events = GetPropList(Info, tkMethods, List.data());
  List.resize(size_t(Events));
  EXPECT_THAT(Names(List), ElementsAre("OnChange", "OnClick"));

  // With a null array only the count is returned: 24 properties minus the 2 events gives 22.
  EXPECT_EQ(GetPropList(Info, tkProperties, nullptr), GetTypeData(Info)->PropCount - 2);
  List.assign(size_t(GetTypeData(Info)->PropCount), nullptr);
  // With the last argument false the declaration order is kept; Visible counts because Boolean is
  // an enumeration, while Letter (tkChar), Styles (tkSet) and Big (tkInt64) are left out, giving
  // 12 names.
  const int Ordinals = GetPropList(Info, TTypeKinds{tkInteger, tkEnumeration}, List.data(), false);
  List.resize(size_t(Ordinals));
  EXPECT_THAT(Names(List), ElementsAre("Tag", "Left", "Color", "Cursor", "Visible", "Align", "Side", "Count", "Serial",
                                       "Width", "Height", "alpha"));
}

TEST(TypeInfoLists, LookupByNameWithKindFilter) {
  TFixDerived Obj(nullptr);
  PTypeInfo Info = Obj.ClassInfo();
  struct Case {
    const char* Name;
    TTypeKinds Kinds;
    bool Found;
  };
  // An empty kind set matches every kind; std::string is tkLString, so a filter of only tkString
  // and tkWString misses Caption.
  const Case Cases[] = {
      {"Caption", {}, true},
      {"CAPTION", {}, true},
      {"caption", TTypeKinds{tkLString}, true},
      {"Caption", TTypeKinds{tkString, tkWString}, false},
      {"Caption", TTypeKinds{tkInteger, tkLString}, true},
      {"Font", TTypeKinds{tkClass}, true},
      {"OnClick", tkProperties, false},
      {"OnClick", tkMethods, true},
      {"Big", TTypeKinds{tkInt64}, true},
      {"Ratio", TTypeKinds{tkFloat}, true},
      {"Letter", TTypeKinds{tkChar}, true},
      {"Styles", TTypeKinds{tkSet}, true},
      {"Missing", {}, false},
      {"", {}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    PPropInfo ByType = GetPropInfo(Info, C.Name, C.Kinds);
    EXPECT_EQ(ByType != nullptr, C.Found);
    // Lookup by type information, by instance and by class must all return the same object.
    EXPECT_EQ(GetPropInfo(&Obj, C.Name, C.Kinds), ByType);
    EXPECT_EQ(GetPropInfo(TFixDerived::StaticClass(), C.Name, C.Kinds), ByType);
    if (ByType) {
      EXPECT_TRUE(SameText(ByType->Name, C.Name));
    }
  }
  EXPECT_TRUE(IsPublishedProp(&Obj, "tag"));
  // Right is a public field but was never published, and Ratio belongs only to the derived class.
  EXPECT_FALSE(IsPublishedProp(&Obj, "Right"));
  EXPECT_FALSE(IsPublishedProp(TFixBase::StaticClass(), "Ratio"));
  EXPECT_EQ(PropType(&Obj, "Color"), TypeInfo<TColor>());
  EXPECT_EQ(PropType(&Obj, "Font"), TFixFont::StaticClass()->ClassInfo());
  EXPECT_EQ(PropType(&Obj, "Buddy"), TComponent::StaticClass()->ClassInfo());
  EXPECT_EQ(PropType(&Obj, "Side"), TypeInfo<TFixSide>());
  // A float property is described by the Single type.
  EXPECT_EQ(PropType(&Obj, "Scale")->Name, "Single");
  EXPECT_EQ(PropKind(&Obj, "Visible"), tkEnumeration);
  // PropType raises EPropertyError on an unknown name, while GetPropInfo returns null.
  EXPECT_THROW(PropType(&Obj, "Missing"), EPropertyError);
  // A null instance gives null from GetPropInfo rather than raising.
  EXPECT_EQ(GetPropInfo(static_cast<const TObject*>(nullptr), "Name"), nullptr);
}

// ------------------------------------------------------------------- access

TEST(TypeInfoAccess, OrdinalRoundTripsRunTheSetters) {
  TFixDerived Obj(nullptr);
  SetOrdProp(&Obj, "Left", 25);
  EXPECT_EQ(Obj.Left(), 25);
  EXPECT_EQ(Obj.Right, 125);  // the setter's side effect
  EXPECT_EQ(GetOrdProp(&Obj, "Left"), 25);
  // The redeclared Left wins: its setter turns -5 into 0 before calling SetLeft.
  SetOrdProp(&Obj, "Left", -5);  // the redeclared setter clamps
  EXPECT_EQ(Obj.Left(), 0);

  SetOrdProp(&Obj, "Color", clRed);
  EXPECT_EQ(Obj.Color(), clRed);
  SetOrdProp(&Obj, "Color", clBtnFace);
  EXPECT_EQ(GetOrdProp(&Obj, "Color"), std::int32_t(clBtnFace));
  SetOrdProp(&Obj, "Visible", 0);
  EXPECT_FALSE(Obj.Visible());
  EXPECT_EQ(GetOrdProp(&Obj, "Visible"), 0);
  SetOrdProp(&Obj, "Align", faClient);
  EXPECT_EQ(Obj.Align(), faClient);
  SetOrdProp(&Obj, "Letter", 'Z');
  EXPECT_EQ(Obj.Letter, 'Z');
  EXPECT_EQ(GetOrdProp(&Obj, "Letter"), 'Z');
  SetOrdProp(&Obj, "Styles", 0b0110);
  EXPECT_EQ(Obj.Styles(), (TFixStyles{fsItalic, fsUnderline}));
  SetOrdProp(&Obj, "Width", 300);
  SetOrdProp(&Obj, "Height", 200);
  EXPECT_EQ(Obj.Bound(0), 300);
  EXPECT_EQ(Obj.Bound(1), 200);
  EXPECT_EQ(GetOrdProp(&Obj, "Height"), 200);
  EXPECT_EQ(GetPropInfo(&Obj, "Height")->Index, 1);
  EXPECT_EQ(GetPropInfo(&Obj, "Left")->Index, NoIndex);
  EXPECT_EQ(GetOrdProp(&Obj, "Count"), 42);
  // Serial's getter runs on every read, so each read returns a new number.
  EXPECT_EQ(GetOrdProp(&Obj, "Serial"), 1);
  EXPECT_EQ(GetOrdProp(&Obj, "Serial"), 2);
  SetOrdProp(&Obj, "Tag", 1007);
  EXPECT_EQ(Obj.Tag(), 1007);
  // Counted calls: two Left writes, two Color writes, Visible, Align, Styles, Width and Height
  // make 9; the Letter field and Tag do not count.
  EXPECT_EQ(Obj.SetCalls, 9);  // Tag and Letter have no counting setter
}

TEST(TypeInfoAccess, CursorStoresSixteenSignedBits) {
  TFixBase Obj(nullptr);
  SetOrdProp(&Obj, "Cursor", crHandPoint);
  EXPECT_EQ(Obj.Cursor(), crHandPoint);
  EXPECT_EQ(GetOrdProp(&Obj, "Cursor"), -21);
  // 0x18000 keeps only its low 16 bits, 0x8000, which as a signed 16-bit number is -32768; 0xFFFF
  // likewise reads back as -1.
  SetOrdProp(&Obj, "Cursor", 0x18000);  // only the low 16 bits, as a signed number
  EXPECT_EQ(GetOrdProp(&Obj, "Cursor"), -32768);
  SetOrdProp(&Obj, "Cursor", 0xFFFF);
  EXPECT_EQ(Obj.Cursor(), TCursor(-1));
}

TEST(TypeInfoAccess, StringFloatInt64RoundTrips) {
  TFixDerived Obj(nullptr);
  SetStrProp(&Obj, "Caption", "全部(&A)");
  EXPECT_EQ(Obj.Caption(), "全部(&A)");
  // Each of the two CJK characters takes three UTF-8 bytes, so 6 + 4 = 10.
  EXPECT_EQ(Obj.CaptionLength, 10);
  EXPECT_EQ(GetStrProp(&Obj, "caption"), "全部(&A)");
  SetStrProp(&Obj, "Hint", "tip");
  EXPECT_EQ(Obj.Hint, "tip");

  SetFloatProp(&Obj, "Ratio", 0.125);
  EXPECT_DOUBLE_EQ(Obj.Ratio(), 0.125);
  EXPECT_DOUBLE_EQ(GetFloatProp(&Obj, "Ratio"), 0.125);
  SetFloatProp(&Obj, "Scale", 2.25);
  EXPECT_FLOAT_EQ(Obj.Scale, 2.25f);

  // 2^40 + 7 needs more than 32 bits, so any narrowing on the way would show up.
  const std::int64_t Big = (std::int64_t(1) << 40) + 7;
  SetInt64Prop(&Obj, "Big", -Big);
  EXPECT_EQ(Obj.Big(), -Big);
  EXPECT_EQ(GetInt64Prop(&Obj, "Big"), -Big);
  SetInt64Prop(&Obj, "Big", INT64_MAX);
  EXPECT_EQ(Obj.Big(), INT64_MAX);
  // Ordinals read and write widened too.
  SetInt64Prop(&Obj, "Left", 77);
  EXPECT_EQ(GetInt64Prop(&Obj, "Left"), 77);
}

TEST(TypeInfoAccess, NameAndTagOfComponents) {
  TComponent Owner(nullptr);
  TComponent* A = new TComponent(&Owner);
  TComponent* B = new TComponent(&Owner);
  SetStrProp(A, "Name", "First");
  EXPECT_EQ(A->Name(), "First");
  // The Name setter's own validation runs and leaves the name as it was.
  EXPECT_THROW(SetStrProp(B, "Name", "first"), EComponentError);
  EXPECT_THROW(SetStrProp(B, "Name", "1bad"), EComponentError);
  EXPECT_EQ(B->Name(), "");
  SetOrdProp(B, "Tag", -3);
  EXPECT_EQ(B->Tag(), -3);
}

TEST(TypeInfoAccess, EnumerationTextBothWays) {
  TFixDerived Obj(nullptr);
  EXPECT_EQ(GetEnumProp(&Obj, "Visible"), "True");
  // The identifier is matched without case, but reading back gives the registered spelling.
  SetEnumProp(&Obj, "Visible", "false");
  EXPECT_FALSE(Obj.Visible());
  EXPECT_EQ(GetEnumProp(&Obj, "Visible"), "False");
  SetEnumProp(&Obj, "Align", "FALEFT");
  EXPECT_EQ(Obj.Align(), faLeft);
  EXPECT_EQ(GetEnumProp(&Obj, "Align"), "faLeft");
  // A subrange accepts identifiers of its base enumeration that fall inside its range.
  SetEnumProp(&Obj, "Side", "faRight");
  EXPECT_EQ(Obj.Side(), TFixSide(faRight));
  EXPECT_EQ(GetEnumProp(&Obj, "Side"), "faRight");
}

TEST(TypeInfoAccess, SetTextBothWays) {
  TFixDerived Obj(nullptr);
  EXPECT_EQ(GetSetProp(&Obj, "Styles", true), "[fsBold]");
  // Elements are sorted into ordinal order on the way back, and GetSetProp without the flag leaves
  // out the brackets.
  SetSetProp(&Obj, "Styles", "[fsUnderline, fsbold]");
  EXPECT_EQ(Obj.Styles(), (TFixStyles{fsBold, fsUnderline}));
  EXPECT_EQ(GetSetProp(&Obj, "Styles", true), "[fsBold,fsUnderline]");
  EXPECT_EQ(GetSetProp(&Obj, "Styles"), "fsBold,fsUnderline");
  SetSetProp(&Obj, "Styles", "fsStrikeOut");
  EXPECT_EQ(GetSetProp(&Obj, "Styles", true), "[fsStrikeOut]");
  SetSetProp(&Obj, "Styles", "[]");
  EXPECT_EQ(GetSetProp(&Obj, "Styles", true), "[]");
  EXPECT_TRUE(Obj.Styles().Empty());
}

TEST(TypeInfoAccess, ObjectPropertiesWriteOnlyInstancesOfTheirClass) {
  TComponent Owner(nullptr);
  TFixDerived* Obj = new TFixDerived(&Owner);
  TComponent* Other = new TComponent(&Owner);
  EXPECT_EQ(GetObjectProp(Obj, "Font"), Obj->Font());
  EXPECT_EQ(GetObjectPropClass(GetPropInfo(Obj, "Font")), TFixFont::StaticClass());

  TFixFont Big;
  Big.SetSize(20);
  // The Font setter copies into the existing font, so GetObjectProp still returns the object's own
  // font, not &Big.
  SetObjectProp(Obj, "Font", &Big);  // the setter copies into the sub-object
  EXPECT_EQ(Obj->Font()->Size(), 20);
  EXPECT_EQ(GetObjectProp(Obj, "Font"), Obj->Font());

  const int Calls = Obj->SetCalls;
  TFixOther Wrong;
  // An object of another class is dropped before the setter runs, with no exception, so SetCalls
  // does not change.
  SetObjectProp(Obj, "Font", &Wrong);  // not a TFixFont: not written, no error
  SetObjectProp(Obj, "Buddy", &Wrong);
  EXPECT_EQ(Obj->SetCalls, Calls);
  EXPECT_EQ(Obj->Font()->Size(), 20);

  SetObjectProp(Obj, "Buddy", Other);
  EXPECT_EQ(Obj->Buddy(), Other);
  SetObjectProp(Obj, "Buddy", Obj);  // a descendant of TComponent is fine
  EXPECT_EQ(GetObjectProp(Obj, "Buddy"), Obj);
  // A null object passes the class check and clears the reference.
  SetObjectProp(Obj, "Buddy", nullptr);
  EXPECT_EQ(Obj->Buddy(), nullptr);
}

TEST(TypeInfoAccess, MethodPropertiesAndPublishedMethods) {
  TFixDerived Obj(nullptr);
  EXPECT_FALSE(GetMethodProp(&Obj, "OnClick"));
  // The TMethod holds both the code address of Clicked and the object, and equality compares both.
  const TMethod Click = TNotifyEvent::Bind<&TFixDerived::Clicked>(&Obj).ToMethod();
  SetMethodProp(&Obj, "OnClick", Click);
  ASSERT_TRUE(Obj.OnClick);
  Obj.OnClick(&Obj);
  EXPECT_EQ(Obj.Clicks, 1);
  EXPECT_EQ(GetMethodProp(&Obj, "OnClick"), Click);
  EXPECT_EQ(Obj.OnClick, TNotifyEvent::Bind<&TFixDerived::Clicked>(&Obj));

  // A handler goes by name and back, as a stream stores it.
  const void* Code = Obj.MethodAddress("clicked");
  EXPECT_EQ(Code, Click.Code);
  EXPECT_EQ(Obj.MethodName(Click.Code), "Clicked");
  // Published methods are inherited, and a base class cannot see its descendants' methods.
  EXPECT_EQ(TFixQuiet::StaticClass()->MethodAddress("Changed"), Obj.MethodAddress("Changed"));
  EXPECT_EQ(Obj.MethodAddress("Nothing"), nullptr);
  EXPECT_EQ(TFixBase::StaticClass()->MethodAddress("Clicked"), nullptr);
  EXPECT_EQ(Obj.MethodName(nullptr), "");

  TMethod Change;
  // An event built from a name lookup and an object works like one bound in code: Changed doubles
  // 21 to 42.
  Change.Code = Obj.MethodAddress("Changed");
  Change.Data = &Obj;
  SetMethodProp(&Obj, "OnChange", Change);
  int V = 21;
  Obj.OnChange(&Obj, V);
  EXPECT_EQ(V, 42);

  // An empty TMethod leaves the event unassigned.
  SetMethodProp(&Obj, "OnClick", TMethod());
  EXPECT_FALSE(Obj.OnClick);
}

// --------------------------------------------------------------- bad input

TEST(TypeInfoErrors, BadInputRaisesAndChangesNothing) {
  TFixDerived Obj(nullptr);
  Obj.SetLeft(7);
  Obj.SetCaption("keep");
  Obj.SetAlign(faTop);
  Obj.SetStyles(TFixStyles{fsItalic});
  const int Calls = Obj.SetCalls;

  struct Case {
    const char* What;
    std::function<void()> Run;
    bool ConvertError;  // else EPropertyError
  };
  // Type mismatches, read-only writes and out-of-range ordinals raise EPropertyError; text that
  // names no identifier or element raises EConvertError. Align tops out at 5, Boolean at 1, Side's
  // range is faTop to faRight, and Styles has four elements, so bit 4 is outside it.
  const Case Cases[] = {
      {"unknown name (ordinal)", [&] { SetOrdProp(&Obj, "Nope", 1); }, false},
      {"unknown name (string)", [&] { SetStrProp(&Obj, "Nope", "x"); }, false},
      {"unknown name (read)", [&] { GetOrdProp(&Obj, "Nope"); }, false},
      {"string as ordinal", [&] { SetOrdProp(&Obj, "Caption", 1); }, false},
      {"ordinal as string", [&] { SetStrProp(&Obj, "Left", "1"); }, false},
      {"ordinal read as string", [&] { GetStrProp(&Obj, "Left"); }, false},
      {"float as ordinal", [&] { GetOrdProp(&Obj, "Ratio"); }, false},
      {"ordinal as float", [&] { SetFloatProp(&Obj, "Left", 1.0); }, false},
      {"object as ordinal", [&] { SetOrdProp(&Obj, "Font", 0); }, false},
      {"ordinal as object", [&] { SetObjectProp(&Obj, "Left", nullptr); }, false},
      {"event as object", [&] { GetObjectProp(&Obj, "OnClick"); }, false},
      {"string as event", [&] { SetMethodProp(&Obj, "Caption", TMethod()); }, false},
      {"string as Int64", [&] { SetInt64Prop(&Obj, "Caption", 1); }, false},
      {"Int64 as ordinal", [&] { SetOrdProp(&Obj, "Big", 1); }, false},
      {"set text on enumeration", [&] { SetSetProp(&Obj, "Align", "[faTop]"); }, false},
      {"enumeration text on set", [&] { SetEnumProp(&Obj, "Styles", "fsBold"); }, false},
      {"read-only", [&] { SetOrdProp(&Obj, "Count", 1); }, false},
      {"enumeration out of range", [&] { SetOrdProp(&Obj, "Align", 6); }, false},
      {"negative enumeration", [&] { SetOrdProp(&Obj, "Align", -1); }, false},
      {"Boolean out of range", [&] { SetOrdProp(&Obj, "Visible", 2); }, false},
      {"subrange out of range", [&] { SetOrdProp(&Obj, "Side", faClient); }, false},
      {"set bits beyond its elements", [&] { SetOrdProp(&Obj, "Styles", 0b10000); }, false},
      {"unknown enumeration identifier", [&] { SetEnumProp(&Obj, "Align", "faMiddle"); }, true},
      {"identifier outside the subrange", [&] { SetEnumProp(&Obj, "Side", "faNone"); }, true},
      {"empty enumeration identifier", [&] { SetEnumProp(&Obj, "Visible", ""); }, true},
      {"unknown set element", [&] { SetSetProp(&Obj, "Styles", "[fsBold,fsHuge]"); }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    if (C.ConvertError)
      EXPECT_THROW(C.Run(), EConvertError);
    else
      EXPECT_THROW(C.Run(), EPropertyError);
  }
  // Each failure is raised before any setter runs, so the counter and every value set above remain
  // as they were.
  EXPECT_EQ(Obj.SetCalls, Calls);
  EXPECT_EQ(Obj.Left(), 7);
  EXPECT_EQ(Obj.Caption(), "keep");
  EXPECT_EQ(Obj.Align(), faTop);
  EXPECT_EQ(Obj.Side(), TFixSide(faTop));
  EXPECT_TRUE(Obj.Visible());
  EXPECT_EQ(Obj.Styles(), TFixStyles{fsItalic});

  // A property information of one class used on an object of an unrelated class.
  TFixPlain Plain;
  // Property information of TFixDerived cannot be applied to an unrelated class, and a null
  // instance raises here instead of returning a null result.
  EXPECT_THROW(GetOrdProp(&Plain, GetPropInfo(&Obj, "Left")), EPropertyError);
  EXPECT_THROW(SetStrProp(&Plain, GetPropInfo(&Obj, "Caption"), "x"), EPropertyError);
  EXPECT_THROW(GetOrdProp(static_cast<TObject*>(nullptr), "Left"), EPropertyError);
}

// ------------------------------------------------------- stored and default

TEST(TypeInfoStored, StoredFlagsAndDefaults) {
  TFixDerived Obj(nullptr);
  // Tag is stored and Name is not; alpha has Stored(false), and Hint asks IsHintStored, which
  // rejects an empty string and a lone hyphen.
  EXPECT_FALSE(IsStoredProp(&Obj, "Name"));
  EXPECT_TRUE(IsStoredProp(&Obj, "Tag"));
  EXPECT_FALSE(IsStoredProp(&Obj, "alpha"));
  EXPECT_FALSE(IsStoredProp(&Obj, "Hint"));  // through IsHintStored
  Obj.Hint = "help";
  EXPECT_TRUE(IsStoredProp(&Obj, "Hint"));
  Obj.Hint = "-";
  EXPECT_FALSE(IsStoredProp(&Obj, "Hint"));

  struct Case {
    const char* Name;
    bool Default;
  };
  // Left has no Default, so it never counts as default; the indexed Width has none either.
  // Caption, Ratio, Big, Buddy and OnClick have no Default call, yet an empty string, zero, null
  // or an unassigned event counts as default.
  const Case Fresh[] = {
      {"Tag", true},  {"Color", true},  {"Cursor", true},  {"Visible", true}, {"Align", true},
      {"Side", true}, {"Styles", true}, {"Left", false},   {"Caption", true}, {"Ratio", true},
      {"Big", true},  {"Buddy", true},  {"OnClick", true}, {"Width", false},
  };
  for (const Case& C : Fresh) EXPECT_EQ(IsDefaultPropValue(&Obj, GetPropInfo(&Obj, C.Name)), C.Default) << C.Name;

  Obj.SetTag(1);
  Obj.SetColor(clWindow);
  Obj.SetVisible(false);
  Obj.SetStyles({});
  Obj.SetCaption("x");
  Obj.SetRatio(0.5);
  Obj.SetBig(-1);
  Obj.OnClick = [](TObject*) {};
  // Each changed value must now differ from its default, including a non-empty handler and an
  // empty set against the default [fsBold].
  for (const char* Name : {"Tag", "Color", "Visible", "Styles", "Caption", "Ratio", "Big", "OnClick"})
    EXPECT_FALSE(IsDefaultPropValue(&Obj, GetPropInfo(&Obj, Name))) << Name;
  EXPECT_EQ(GetPropInfo(&Obj, "Color")->Default, std::int32_t(clBtnFace));
  // Default keeps the raw 32-bit value, and a property declared without one reports NoDefault.
  EXPECT_EQ(GetPropInfo(&Obj, "Left")->Default, NoDefault);
}

// ------------------------------------------------------ colours and cursors

TEST(NamedColors, EveryIdentifierRoundTrips) {
  std::vector<std::string> Idents;
  GetColorValues([&](const std::string& S) { Idents.push_back(S); });
  // 52 identifiers, each with a value of its own, so an alias such as clLtGray is not listed and
  // prints under its listed name clSilver.
  ASSERT_EQ(Idents.size(), 52u);
  EXPECT_EQ(Idents.front(), "clBlack");
  EXPECT_EQ(Idents[15], "clWhite");
  EXPECT_EQ(Idents[19], "clMedGray");
  EXPECT_EQ(Idents[20], "clActiveBorder");
  EXPECT_EQ(Idents[Idents.size() - 2], "clNone");
  EXPECT_EQ(Idents.back(), "clDefault");
  std::set<std::int32_t> Values;
  for (const std::string& Ident : Idents) {
    SCOPED_TRACE(Ident);
    std::int32_t V;
    ASSERT_TRUE(IdentToColor(Ident, V));
    EXPECT_TRUE(Values.insert(V).second) << "two identifiers for one value";
    std::string Back;
    ASSERT_TRUE(ColorToIdent(V, Back));
    EXPECT_EQ(Back, Ident);
    EXPECT_EQ(ColorToString(TColor(V)), Ident);
    EXPECT_EQ(StringToColor(Ident), TColor(V));
    // Names parse without regard to case but print in their registered spelling.
    EXPECT_EQ(StringToColor(UpperCase(Ident)), TColor(V));
  }
  EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
  EXPECT_EQ(ColorToString(clWindowText), "clWindowText");
  EXPECT_EQ(ColorToString(clLtGray), "clSilver");
}

TEST(NamedColors, NumbersAndBadText) {
  // A value without a name prints as $ followed by eight upper-case hex digits.
  EXPECT_EQ(ColorToString(TColor(0x123456)), "$00123456");
  EXPECT_EQ(StringToColor("$00123456"), TColor(0x123456));
  EXPECT_EQ(ColorToString(TColor(std::int32_t(0x8000000A))), "$8000000A");
  EXPECT_EQ(StringToColor("$8000000A"), TColor(std::int32_t(0x8000000A)));
  EXPECT_EQ(StringToColor("$FF00000F"), clBtnFace);
  // Plain decimal text is accepted as well as hexadecimal, and -1 reads back as $FFFFFFFF.
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("-1"), TColor(-1));
  EXPECT_EQ(ColorToString(TColor(-1)), "$FFFFFFFF");
  for (std::int32_t V : {0x010203, 0x7FFFFFFF, std::int32_t(0x80000000), 0x1FFFFFFE})
    EXPECT_EQ(StringToColor(ColorToString(TColor(V))), TColor(V)) << V;
  // Text that is neither a known name nor a number within 32 bits raises EConvertError.
  for (const char* Bad : {"", "clNothing", "red", "$", "$1FFFFFFFF", "12x", "4294967296"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(StringToColor(Bad), EConvertError);
  }
  std::string Ident = "unchanged";
  // On failure ColorToIdent returns false and leaves its output string alone.
  EXPECT_FALSE(ColorToIdent(0x123456, Ident));
  EXPECT_EQ(Ident, "unchanged");
}

TEST(NamedCursors, EveryIdentifierRoundTrips) {
  std::vector<std::string> Idents;
  GetCursorValues([&](const std::string& S) { Idents.push_back(S); });
  // The list has at least 21 names and ends with crSizeAll, which is also how the value of crSize
  // is printed.
  ASSERT_GE(Idents.size(), 21u);
  EXPECT_EQ(Idents.front(), "crDefault");
  EXPECT_NE(std::find(Idents.begin(), Idents.end(), "crHSplit"), Idents.end());
  EXPECT_EQ(Idents.back(), "crSizeAll");
  std::set<std::int32_t> Values;
  for (const std::string& Ident : Idents) {
    SCOPED_TRACE(Ident);
    std::int32_t V;
    ASSERT_TRUE(IdentToCursor(Ident, V));
    EXPECT_TRUE(Values.insert(V).second);
    EXPECT_EQ(CursorToString(TCursor(V)), Ident);
    EXPECT_EQ(StringToCursor(LowerCase(Ident)), TCursor(V));
  }
  EXPECT_EQ(StringToCursor("crHandPoint"), crHandPoint);
  EXPECT_EQ(CursorToString(crSize), "crSizeAll");
}

TEST(NamedCursors, NumbersAndBadText) {
  // A cursor without a name prints as a signed decimal number.
  EXPECT_EQ(CursorToString(TCursor(-100)), "-100");
  EXPECT_EQ(CursorToString(TCursor(5)), "5");
  EXPECT_EQ(StringToCursor("-100"), TCursor(-100));
  EXPECT_EQ(StringToCursor("32767"), TCursor(32767));
  EXPECT_EQ(StringToCursor("-32768"), TCursor(-32768));
  // Parsing enforces the signed 16-bit range, unlike SetOrdProp, which just keeps the low 16 bits.
  for (const char* Bad : {"", "crNothing", "32768", "-32769", "1.5"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(StringToCursor(Bad), EConvertError);
  }
}

TEST(NamedColors, InspectorWritesAColourByName) {
  TFixBase Obj(nullptr);
  // The path an inspector takes: name to value, value written through the property, value read
  // back and turned into its name again.
  SetOrdProp(&Obj, "Color", StringToColor("clHighlight"));
  EXPECT_EQ(ColorToString(TColor(GetOrdProp(&Obj, "Color"))), "clHighlight");
  SetOrdProp(&Obj, "Cursor", StringToCursor("crIBeam"));
  EXPECT_EQ(CursorToString(TCursor(GetOrdProp(&Obj, "Cursor"))), "crIBeam");
}
