// The identifier hooks of the property value texts.
//
// Identifiers pass through these hooks on their way into the value texts of
// the object inspector (enumeration values, component names, class names) and
// back out of them. Each hook sets Dest to Src: the texts are the identifiers
// themselves, and display labels are applied by the inspector's translation
// events instead. APTI is the type the identifier belongs to and may be none.
// The hooks keep no state.
#pragma once

#include "velstudio/export.h"

#include <string>

#include "velstudio/platform/rtl/typinfo.h"

namespace vel {

/// An enumeration identifier (also a cursor identifier) on its way into a value text.
VEL_EXPORT void TranslateEnumValue(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
/// The name of a referenced component on its way into a value text.
VEL_EXPORT void TranslateObjectName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
/// The class name of a referenced object on its way into a value text.
VEL_EXPORT void TranslateClassName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
/// A property name on its way to the user.
VEL_EXPORT void TranslatePropertyName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);

/// The reverse direction of each: a shown text back to the identifier.
VEL_EXPORT void TranslateToEnumValue(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
VEL_EXPORT void TranslateToObjectName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
VEL_EXPORT void TranslateToClassName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
VEL_EXPORT void TranslateToPropertyName(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);

}  // namespace vel
