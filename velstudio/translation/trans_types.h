// The kinds of identifiers the translation table holds rows for, the
// keyword of each kind as the table's field "TranTypeKind" writes it, and the
// role of a text being translated.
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

/// What a text being translated is: a property name, or a property value (a
/// value identifier, a set element, a Boolean word or a component's dotted name).
enum TTransRole { trPropName, trPropValue };
VEL_ENUM(TTransRole, "VelTransUtils", trPropName, trPropValue);

}  // namespace vel
