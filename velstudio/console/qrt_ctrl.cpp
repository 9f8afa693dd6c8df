/*
 * Defines one accessor per resource string, each loading the string of the same name from the
 * library's string table on every call, and lists all of them in a single table. Both are
 * generated from one X-macro list, so the functions and the table cannot drift apart.
 */
#include "velstudio/console/qrt_ctrl.h"

#include "velstudio/platform/rtl/resources.h"

namespace vel {

using namespace vel::platform;

#define VEL_RESOURCE_STRINGS(X)   \
  X(sMenuEdit)                    \
  X(sMenuCopy)                    \
  X(sMenuCut)                     \
  X(sMenuPaste)                   \
  X(sMenuSelAll)                  \
  X(sMenuDelSel)                  \
  X(sMenuControl)                 \
  X(sMenuBringToFront)            \
  X(sMenuSendToBack)              \
  X(sMenuFlipChildren)            \
  X(sMenuFlipChildrenAll)         \
  X(sMenuFlipChildrenSelected)    \
  X(sMenuPosition)                \
  X(sMenuPositionAlign)           \
  X(sMenuPositionSize)            \
  X(sMenuPositionScale)           \
  X(sMenuCompAttrib)              \
  X(sMenuCompEvent)               \
  X(sInvalidPropertyValue)        \
  X(SImageListEditor)             \
  X(SImageListGraphicUnsupported) \
  X(SImageListDivide)             \
  X(SAddImagesTitle)              \
  X(SImageListEditorCaption)      \
  X(sMenuUndo)                    \
  X(sMenuRedo)

// For example, sMenuEdit() loads the resource named "sMenuEdit". Because the string is read at
// each call, a translation put in force later shows up.
#define VEL_DEFINE_RESOURCE_STRING(Name) \
  std::string Name() { return LoadResString(HInstance(), #Name); }
VEL_RESOURCE_STRINGS(VEL_DEFINE_RESOURCE_STRING)
#undef VEL_DEFINE_RESOURCE_STRING

const std::vector<TQrtCtrlString>& QrtCtrlStrings() {
#define VEL_LIST_RESOURCE_STRING(Name) TQrtCtrlString{#Name, &Name},
  // The table is built once and keeps the order of the list, pairing each name with a pointer to
  // its accessor.
  static const std::vector<TQrtCtrlString> Strings{VEL_RESOURCE_STRINGS(VEL_LIST_RESOURCE_STRING)};
#undef VEL_LIST_RESOURCE_STRING
  return Strings;
}

#undef VEL_RESOURCE_STRINGS

}  // namespace vel
