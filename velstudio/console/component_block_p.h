// Reading the block of the component clipboard: the binary images of
// components, one after the other, each starting with the stream signature.
// Used by the component clipboard and by its fuzzer, so it depends on the
// run-time library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "velstudio/platform/rtl/component.h"

namespace vel::detail {

/// Reads every image of Block as a new component whose parent is Parent, and
/// hands each to Accept, which takes it over and tells whether to go on (an
/// exception from Accept frees the component and goes on with the next image). A reference outside an
/// image is looked up through Resolve. A damaged image, or one of an
/// unregistered class, is skipped: the search for the next image resumes one
/// byte after its start. Bytes after the last image are ignored.
void ReadComponentBlock(std::string_view Block, platform::TComponent* Parent,
                        const std::function<platform::TComponent*(const std::string&)>& Resolve,
                        const std::function<bool(platform::TComponent*)>& Accept);

}  // namespace vel::detail
