// The resources the build compiles into the library (generated from the
// repository's resources/ folder by resources/embed_resources.cmake).
#pragma once

#include <cstddef>

#include "velstudio/platform/rtl/resources.h"

namespace vel::platform::detail {

extern const TResourceModule::TEntry ModuleResources[];
extern const std::size_t ModuleResourceCount;

}  // namespace vel::platform::detail
