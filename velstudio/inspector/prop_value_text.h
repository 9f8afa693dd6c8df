// The text form of published property values, as the object inspector shows
// and takes them, for one object and for several selected objects.
//
// The property's type (PropInfo's) decides the conversion; each object is
// read and written through its own published property of PropInfo's name, so
// objects of different classes that publish the same name work together. An
// object that publishes no property of that name reads as an empty text and
// is not written. Conversion errors are the platform's (EConvertError for a
// text that names no value of the type, EPropertyError for a property that
// cannot be written); the property keeps its value then.
//
//   type                  text
//   TColor (by name)      colour identifier, else "$" and 8 hexadecimal digits
//   TCursor (by name)     cursor identifier, else its signed decimal number
//   enumeration, Boolean  the value's identifier
//   integer, Int64        signed decimal; a number outside the type's range is refused
//   Char, WideChar        the character (empty for code 0)
//   floating point        general format, at most 15 significant digits
//   string                the string
//   set                   "[" identifiers in ascending order joined by "," "]"
//   class                 a component's Name, another object's class name in
//                         brackets ("[TFont]"), empty for none; never written
//   method, other kinds   empty; never written
#pragma once

#include "velstudio/export.h"

#include <string>
#include <string_view>

#include "velstudio/platform/rtl/list.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel {

/// The value text of Obj's property; empty without an object or property.
VEL_EXPORT std::string GetPropertyValueStr(const platform::TObject* Obj, platform::PPropInfo PropInfo);
/// Writes Value to Obj's property as the text of its type.
VEL_EXPORT void SetPropertyValueStr(platform::TObject* Obj, platform::PPropInfo PropInfo, const std::string& Value);
/// The common value text of the objects of the list (empty entries skipped):
/// the text they all show, compared case-sensitively; empty when any two differ.
VEL_EXPORT std::string GetPropertyValueStr(const platform::TObjectList* Objects, platform::PPropInfo PropInfo);
/// Writes Value to every object of the list in order; an empty Value writes
/// nothing. An error stops the walk; the objects written before keep the new value.
VEL_EXPORT void SetPropertyValueStr(const platform::TObjectList* Objects, platform::PPropInfo PropInfo,
                                    const std::string& Value);

/// The object of a class-typed property; none for other kinds.
VEL_EXPORT platform::TObject* GetPropertyValueObj(const platform::TObject* Obj, platform::PPropInfo PropInfo);
/// Writes Value (none included) when it is an instance of the property's class;
/// another object is not written and raises no error.
VEL_EXPORT void SetPropertyValueObj(platform::TObject* Obj, platform::PPropInfo PropInfo, platform::TObject* Value);
/// The object all the list's objects refer to (by identity); none when any two differ.
VEL_EXPORT platform::TObject* GetPropertyValueObj(const platform::TObjectList* Objects, platform::PPropInfo PropInfo);
/// Writes Value to every object of the list in order; none writes nothing.
VEL_EXPORT void SetPropertyValueObj(const platform::TObjectList* Objects, platform::PPropInfo PropInfo,
                                    platform::TObject* Value);

/// The prefix of an inspector row label: Level times two blanks, then "+ " for
/// a collapsed expandable row, "- " for an expanded one, two blanks otherwise.
VEL_EXPORT std::string GetObjInspecIndentStr(int Level, bool Expandable, bool Expanded);

/// Whether the set text holds the element identifier Element as one of its
/// elements (whole identifiers, ASCII case ignored; the brackets are optional).
VEL_EXPORT bool SetValueStrContains(std::string_view SetStr, std::string_view Element);
/// The set text with Element added at the end; the trimmed text unchanged when
/// it holds Element already.
VEL_EXPORT std::string AddToSetValueStr(std::string_view SetStr, std::string_view Element);
/// The set text without Element; the trimmed text unchanged when it does not hold it.
VEL_EXPORT std::string RemoveFromSetValueStr(std::string_view SetStr, std::string_view Element);
/// The value of a set-element row's text: "True" or "False" in any case, or
/// a number (true when not zero); anything else raises EConvertError.
VEL_EXPORT bool SetElementValueToBool(std::string_view Text);

}  // namespace vel
