// Registration with the host IDE: the library's components on one palette
// page and its design actions in one action category.
#pragma once

#include "velstudio/export.h"

namespace vel {

/// The palette page that shows the library's components.
inline constexpr const char* VelPalettePage = "VEL-Quartz";
/// The action category of the library's design actions.
inline constexpr const char* VelActionCategory = "VEL Design Actions";

/// Called by the host IDE when it installs the library: puts the components
/// on VelPalettePage and the design actions into VelActionCategory, each in a
/// fixed order. Registering again changes nothing.
VEL_EXPORT void Register();

}  // namespace vel
