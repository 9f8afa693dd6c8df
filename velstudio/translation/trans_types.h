// The kinds of identifiers the translation table holds rows for, the keyword
// of each kind as the table's field "TranTypeKind" writes it, the roles of a
// text being translated and the names of the platform's type kinds.
#pragma once

#include "velstudio/export.h"

#include <array>
#include <string_view>

#include "velstudio/platform/rtl/typinfo.h"

namespace vel {

/// What an identifier of the translation table names.
enum TTransTypeKind { ttkEnum, ttkSet, ttkClass, ttkClassValue, ttkPropName, ttkCompName, ttkEvent };
VEL_ENUM(TTransTypeKind, "VelTransUtils", ttkEnum, ttkSet, ttkClass, ttkClassValue, ttkPropName, ttkCompName, ttkEvent);

/// The keyword of each kind in the table's field "TranTypeKind", indexed by TTransTypeKind.
inline constexpr std::array<std::string_view, 7> TransTypeKindStrs{"ENUM",     "SET",      "CLASS", "CLASSVALUE",
                                                                   "PROPNAME", "COMPNAME", "EVENT"};

/// What a text shown by the object inspector is: a property's name or its value.
enum TTransRole { trPropName, trPropValue };
VEL_ENUM(TTransRole, "VelTransUtils", trPropName, trPropValue);

/// A language setting for applications; nothing in the library depends on it.
enum TTranslateLan { tlDefault, tlEnglish, tlChinese };
VEL_ENUM(TTranslateLan, "VelTransUtils", tlDefault, tlEnglish, tlChinese);

/// The names of the platform's type kinds, indexed by platform::TTypeKind.
inline constexpr std::array<std::string_view, 18> TypeKindStrs{
    "tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",   "tkString",
    "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString", "tkWString",
    "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",   "tkDynArray"};
static_assert(TypeKindStrs.size() == std::size_t(platform::tkDynArray) + 1);

}  // namespace vel
