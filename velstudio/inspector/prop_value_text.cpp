/*
 * Converts published property values to and from the inspector's text, for one object or a
 * selection, and edits set texts element by element. Each single-object getter and setter first
 * resolves the object's own property through OwnProp. It then dispatches on PropInfo's type:
 * TColor and TCursor by type name before the type kind. Enumeration, cursor, component and class
 * names pass through the translation hooks on the way out. The list overloads call the
 * single-object ones for each non-null entry, and the set helpers split a text with SetElements,
 * edit the vector of views and rebuild it with JoinSet.
 */
#include "velstudio/inspector/prop_value_text.h"

#include <cstdint>
#include <vector>

#include "velstudio/platform/rtl/component.h"
#include "velstudio/translation/obj_translate.h"

namespace vel {

using namespace vel::platform;

namespace {

// The object's own published property of PropInfo's name (PropInfo itself when
// the object's class has it), or none.
PPropInfo OwnProp(const TObject* Obj, PPropInfo PropInfo) {
  // Looking the name up in Obj's own class lets a PropInfo taken from another class in a mixed
  // selection still reach this object; a class without that name gives none.
  if (!Obj || !PropInfo) return nullptr;
  return GetPropInfo(Obj->ClassInfo(), PropInfo->Name);
}

bool IsNamed(PTypeInfo T, std::string_view Name) { return SameText(T->Name, Name); }

// Encodes a code point of at most 16 bits as one to three UTF-8 bytes; for example 0xE9 gives C3
// A9 and 0x20AC gives E2 82 AC.
std::string EncodeUtf8(std::uint32_t Code) {
  if (Code >= 0xD800 && Code <= 0xDFFF) Code = 0xFFFD;  // a lone surrogate has no character
  std::string S;
  if (Code < 0x80) {
    S += char(Code);
  } else if (Code < 0x800) {
    S += char(0xC0 | (Code >> 6));
    S += char(0x80 | (Code & 0x3F));
  } else {
    S += char(0xE0 | (Code >> 12));
    S += char(0x80 | ((Code >> 6) & 0x3F));
    S += char(0x80 | (Code & 0x3F));
  }
  return S;
}

[[noreturn]] void BadCharacter(const std::string& Text, PTypeInfo T) {
  throw EConvertError("'" + Text + "' does not begin with a character of " + T->Name);
}

// The code of the first UTF-8 character of Text, which must fit 16 bits.
std::uint32_t FirstWideChar(const std::string& Text, PTypeInfo T) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  // Text must not be empty, because Byte(0) is read without a check; the caller in
  // SetPropertyValueStr tests for an empty text first.
  const unsigned char B0 = Byte(0);
  if (B0 < 0x80) return B0;
  std::size_t Length;
  std::uint32_t Code;
  if ((B0 & 0xE0) == 0xC0) {
    Length = 2;
    Code = B0 & 0x1F;
  } else if ((B0 & 0xF0) == 0xE0) {
    Length = 3;
    Code = B0 & 0x0F;
  } else {
    BadCharacter(Text, T);  // a stray continuation byte, or a character beyond 16 bits
  }
  // A lead byte that promises more bytes than the text holds is refused before the loop could read
  // past the end.
  if (Text.size() < Length) BadCharacter(Text, T);
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(I) & 0xC0) != 0x80) BadCharacter(Text, T);
    // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    Code = (Code << 6) | (Byte(I) & 0x3F);
  }
  // C1 81 decodes to 0x41, which fits one byte, so that encoding is refused.
  if ((Length == 2 && Code < 0x80) || (Length == 3 && Code < 0x800)) BadCharacter(Text, T);  // overlong
  return Code;
}

// The number a text gives for an integer type; EConvertError when it names no
// number or one outside the type's range (the platform would cut it down).
std::int64_t IntegerOfType(const std::string& Text, PTypeInfo T) {
  // StrToInt64 raises EConvertError for a text that is no number; the range check then uses the
  // type's own bounds, so for a type of 0..255 the text "300" is refused rather than stored cut
  // down.
  const std::int64_t V = StrToInt64(Text);
  const TTypeData* D = GetTypeData(T);
  if (V < D->MinValue || V > D->MaxValue)
    throw EConvertError("'" + Text + "' is out of the range of " + T->Name + " (" + IntToStr(D->MinValue) + ".." +
                        IntToStr(D->MaxValue) + ")");
  return V;
}

// Adapts a translation hook that fills an out-parameter into a function that returns the string.
std::string Passed(void (*Hook)(PTypeInfo, const std::string&, std::string&), PTypeInfo T, const std::string& Src) {
  std::string Dest;
  Hook(T, Src, Dest);
  return Dest;
}

// The elements of a set text: between optional brackets, separated by commas,
// blanks around them dropped; an empty text has none.
std::vector<std::string_view> SetElements(std::string_view S) {
  // Every byte up to the space, control characters included, counts as a blank.
  const auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  const auto TrimView = [&](std::string_view V) {
    while (!V.empty() && IsBlank(V.front())) V.remove_prefix(1);
    while (!V.empty() && IsBlank(V.back())) V.remove_suffix(1);
    return V;
  };
  S = TrimView(S);
  // Each bracket is dropped on its own, so "a,b" and "[a,b" split the same way as "[a,b]".
  if (!S.empty() && S.front() == '[') S.remove_prefix(1);
  if (!S.empty() && S.back() == ']') S.remove_suffix(1);
  std::vector<std::string_view> Elements;
  // Only blanks or "[]" give no elements; otherwise every comma splits, so "[a,,b]" gives three
  // elements with an empty one in the middle.
  if (TrimView(S).empty()) return Elements;
  for (;;) {
    const std::size_t Comma = S.find(',');
    Elements.push_back(TrimView(S.substr(0, Comma)));
    if (Comma == std::string_view::npos) break;
    S.remove_prefix(Comma + 1);
  }
  return Elements;
}

// Rejoins without blanks: elements "a" and "b" give "[a,b]", and no elements give "[]".
std::string JoinSet(const std::vector<std::string_view>& Elements) {
  std::string S = "[";
  for (std::size_t I = 0; I < Elements.size(); ++I) {
    if (I > 0) S += ',';
    S += Elements[I];
  }
  return S + "]";
}

int IndexOfElement(const std::vector<std::string_view>& Elements, std::string_view Element) {
  // An empty name never matches, so the empty elements left by doubled commas can be neither found
  // nor removed.
  if (Element.empty()) return -1;
  for (std::size_t I = 0; I < Elements.size(); ++I)
    if (SameText(Elements[I], Element)) return int(I);
  return -1;
}

}  // namespace

// ================================================================ one object

std::string GetPropertyValueStr(const TObject* Obj, PPropInfo PropInfo) {
  PPropInfo Own = OwnProp(Obj, PropInfo);
  if (!Own || !Own->GetProc) return std::string();
  // The requested type (PropInfo's) chooses the conversion, while the value is read through the
  // object's own property.
  const PTypeInfo T = PropInfo->PropType;
  if (IsNamed(T, "TColor")) return ColorToString(TColor(GetOrdProp(Obj, Own)));
  if (IsNamed(T, "TCursor")) {
    const auto Value = std::int32_t(GetOrdProp(Obj, Own));
    std::string Ident;
    // A cursor with an identifier is shown translated; one without an identifier is shown as its
    // number.
    return CursorToIdent(Value, Ident) ? Passed(&TranslateEnumValue, T, Ident) : IntToStr(Value);
  }
  switch (T->Kind) {
    case tkEnumeration:
      return Passed(&TranslateEnumValue, T, GetEnumName(T, GetOrdProp(Obj, Own)));
    case tkInteger:
      return IntToStr(GetOrdProp(Obj, Own));
    case tkInt64:
      return IntToStr(GetInt64Prop(Obj, Own));
    case tkChar: {
      // Code 0 reads as an empty text, which matches the setter storing 0 for an empty text.
      const auto Code = static_cast<unsigned char>(GetOrdProp(Obj, Own));
      return Code ? std::string(1, char(Code)) : std::string();
    }
    case tkWChar: {
      const auto Code = static_cast<std::uint16_t>(GetOrdProp(Obj, Own));
      return Code ? EncodeUtf8(Code) : std::string();
    }
    case tkFloat:
      return FormatFloat("", GetFloatProp(Obj, Own));
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(Obj, Own);
    case tkSet:
      return GetSetProp(Obj, Own, true);
    case tkClass: {
      const TObject* Value = GetObjectProp(Obj, Own);
      if (!Value) return std::string();
      // Components are tested first, so a component is shown by its Name and never by its class
      // name.
      if (const auto* Comp = dynamic_cast<const TComponent*>(Value))
        return Passed(&TranslateObjectName, T, Comp->Name());
      return "[" + Passed(&TranslateClassName, T, Value->ClassName()) + "]";
    }
    default:
      return std::string();
  }
}

void SetPropertyValueStr(TObject* Obj, PPropInfo PropInfo, const std::string& Value) {
  // Unlike the getter, this needs no read accessor; an object without the property is left as it
  // is.
  PPropInfo Own = OwnProp(Obj, PropInfo);
  if (!Own) return;
  const PTypeInfo T = PropInfo->PropType;
  if (IsNamed(T, "TColor")) return SetOrdProp(Obj, Own, StringToColor(Value));
  if (IsNamed(T, "TCursor")) return SetOrdProp(Obj, Own, StringToCursor(Value));
  switch (T->Kind) {
    case tkEnumeration:
      return SetEnumProp(Obj, Own, Value);
    case tkInteger:
      return SetOrdProp(Obj, Own, IntegerOfType(Value, T));
    case tkInt64:
      return SetInt64Prop(Obj, Own, IntegerOfType(Value, T));
    case tkChar:
      // Only the first byte is stored, so "ab" writes the code of 'a'.
      return SetOrdProp(Obj, Own, Value.empty() ? 0 : static_cast<unsigned char>(Value[0]));
    case tkWChar:
      return SetOrdProp(Obj, Own, Value.empty() ? 0 : FirstWideChar(Value, T));
    case tkFloat:
      return SetFloatProp(Obj, Own, StrToFloat(Value));
    case tkString:
    case tkLString:
    case tkWString:
      return SetStrProp(Obj, Own, Value);
    case tkSet:
      return SetSetProp(Obj, Own, Value);
    default:
      return;  // objects, events and the other kinds are not written as text
  }
}

TObject* GetPropertyValueObj(const TObject* Obj, PPropInfo PropInfo) {
  PPropInfo Own = OwnProp(Obj, PropInfo);
  // Both PropInfo's type and the object's own property must be class-typed, so a property of
  // another kind with the same name gives none.
  if (!Own || !Own->GetProc || PropInfo->PropType->Kind != tkClass || Own->PropType->Kind != tkClass) return nullptr;
  return GetObjectProp(Obj, Own);
}

void SetPropertyValueObj(TObject* Obj, PPropInfo PropInfo, TObject* Value) {
  PPropInfo Own = OwnProp(Obj, PropInfo);
  if (!Own || PropInfo->PropType->Kind != tkClass || Own->PropType->Kind != tkClass) return;
  SetObjectProp(Obj, Own, Value);
}

// ============================================================= several objects

std::string GetPropertyValueStr(const TObjectList* Objects, PPropInfo PropInfo) {
  // The first non-null object sets the text and every later one must equal it exactly. An empty
  // list, a list of null entries only and differing values all give an empty text, so the result
  // cannot tell "all empty" from "mixed".
  if (!Objects) return std::string();
  std::string Result;
  bool First = true;
  for (int I = 0; I < Objects->Count(); ++I) {
    const TObject* Obj = Objects->Items(I);
    if (!Obj) continue;
    if (First) {
      Result = GetPropertyValueStr(Obj, PropInfo);
      First = false;
    } else if (GetPropertyValueStr(Obj, PropInfo) != Result) {
      return std::string();
    }
  }
  return Result;
}

void SetPropertyValueStr(const TObjectList* Objects, PPropInfo PropInfo, const std::string& Value) {
  // An empty Value counts as no edit and writes nothing, so this overload cannot write an empty
  // text to a selection.
  if (!Objects || Value.empty()) return;
  for (int I = 0; I < Objects->Count(); ++I)
    if (TObject* Obj = Objects->Items(I)) SetPropertyValueStr(Obj, PropInfo, Value);
}

TObject* GetPropertyValueObj(const TObjectList* Objects, PPropInfo PropInfo) {
  // Compares the same way as the text version but by pointer identity; none stands both for a
  // common empty reference and for differing ones.
  if (!Objects) return nullptr;
  TObject* Result = nullptr;
  bool First = true;
  for (int I = 0; I < Objects->Count(); ++I) {
    const TObject* Obj = Objects->Items(I);
    if (!Obj) continue;
    if (First) {
      Result = GetPropertyValueObj(Obj, PropInfo);
      First = false;
    } else if (GetPropertyValueObj(Obj, PropInfo) != Result) {
      return nullptr;
    }
  }
  return Result;
}

void SetPropertyValueObj(const TObjectList* Objects, PPropInfo PropInfo, TObject* Value) {
  // Passing none writes nothing, so this overload cannot clear the references of a selection.
  if (!Objects || !Value) return;
  for (int I = 0; I < Objects->Count(); ++I)
    if (TObject* Obj = Objects->Items(I)) SetPropertyValueObj(Obj, PropInfo, Value);
}

// ============================================================ row labels, sets

std::string GetObjInspecIndentStr(int Level, bool Expandable, bool Expanded) {
  // A negative level counts as zero; level 2, expandable and collapsed, gives four blanks and then
  // "+ ".
  std::string S(std::size_t(Level > 0 ? Level : 0) * 2, ' ');
  S += !Expandable ? "  " : (Expanded ? "- " : "+ ");
  return S;
}

bool SetValueStrContains(std::string_view SetStr, std::string_view Element) {
  return IndexOfElement(SetElements(SetStr), Element) >= 0;
}

std::string AddToSetValueStr(std::string_view SetStr, std::string_view Element) {
  std::vector<std::string_view> Elements = SetElements(SetStr);
  // An empty element, or one already present (case ignored), returns the trimmed input as given,
  // with or without brackets; otherwise the text is rebuilt, so " a , b " plus "c" becomes
  // "[a,b,c]".
  if (Element.empty() || IndexOfElement(Elements, Element) >= 0) return Trim(SetStr);
  Elements.push_back(Element);
  return JoinSet(Elements);
}

std::string RemoveFromSetValueStr(std::string_view SetStr, std::string_view Element) {
  std::vector<std::string_view> Elements = SetElements(SetStr);
  const int I = IndexOfElement(Elements, Element);
  // Removing "b" from " [A, B] " gives "[A]"; an element that is not there returns the trimmed
  // input.
  if (I < 0) return Trim(SetStr);
  Elements.erase(Elements.begin() + I);
  return JoinSet(Elements);
}

bool SetElementValueToBool(std::string_view Text) {
  // The two names are matched first, case ignored; any other text goes to StrToBool.
  if (SameText(Text, "True")) return true;
  if (SameText(Text, "False")) return false;
  return StrToBool(Text);
}

}  // namespace vel
