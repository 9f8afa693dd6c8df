// Display names (CN names) of components: the names shown to the user. A
// component's display name is its Name; there is no separate store, so these
// functions read, test and generate Names, and setting one does nothing.
// Names compare without regard to the case of the ASCII letters only.
#pragma once

#include "velstudio/export.h"

#include <string>
#include <string_view>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// Comp's Name (empty for none); Owner is not consulted.
VEL_EXPORT std::string GetCompCnName(const platform::TComponent* Comp, const platform::TComponent* Owner);
/// Does nothing: the display name is the Name, which this does not change.
VEL_EXPORT void SetCompCNName(platform::TComponent* Comp, platform::TComponent* Owner, std::string_view Name);
/// True when Owner or a component it owns directly bears Name; false without an owner.
VEL_EXPORT bool CompCNNameExists(std::string_view Name, const platform::TComponent* Owner);
/// As above; Comp is not consulted.
VEL_EXPORT bool CompCNNameExists(const platform::TComponent* Comp, std::string_view Name,
                                 const platform::TComponent* Owner);
/// The first component owned by Owner that bears Comp's Name (Comp itself
/// only when IncludeSelf), else Owner when it bears that Name, else none.
VEL_EXPORT platform::TComponent* CompCNNameExists(const platform::TComponent* Comp, platform::TComponent* Owner,
                                                  bool IncludeSelf);
/// A display name no component of Owner bears yet for a new component of
/// AClass: the class's label from the shared translation manager followed by
/// the smallest free number from 1. Without a label (or with an empty one)
/// the stem is the class name less one leading "T". Empty for no class.
VEL_EXPORT std::string GetCompUniqueCNName(platform::TClass AClass, const platform::TComponent* Owner);

}  // namespace vel
