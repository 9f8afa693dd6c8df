/*
 * Maps each display-name operation onto the plain Name operations, since the display name is the
 * Name. Only generating a unique name for a class looks further, asking the shared translation
 * manager for the class's label to use as the stem.
 */
#include "velstudio/utils/cn_names.h"

#include "velstudio/translation/trans_man.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

std::string GetCompCnName(const TComponent* Comp, const TComponent*) { return Comp ? Comp->Name() : std::string(); }

void SetCompCNName(TComponent*, TComponent*, std::string_view) {}

bool CompCNNameExists(std::string_view Name, const TComponent* Owner) { return CompNameExists(Name, Owner); }

bool CompCNNameExists(const TComponent*, std::string_view Name, const TComponent* Owner) {
  return CompNameExists(Name, Owner);
}

TComponent* CompCNNameExists(const TComponent* Comp, TComponent* Owner, bool IncludeSelf) {
  return CompNameExists(Comp, Owner, IncludeSelf);
}

std::string GetCompUniqueCNName(TClass AClass, const TComponent* Owner) {
  // No class gives an empty name before the translation manager is consulted.
  if (!AClass) return {};
  const std::string Label = ClassToTransedName(AClass);
  // A label of its own is used as it is; an empty one would give bare numbers.
  if (!Label.empty() && Label != AClass->ClassNameView()) return GetUniqueName(Label, Owner);
  // No label of its own: for example, class TButton in an owner that already has Button1 gives
  // Button2.
  return GetCompUniqueID(AClass, Owner);
}

}  // namespace vel
