// The library's resource strings: the captions of the design popup menu and
// of the design actions, and texts offered to applications.
//
// Each function reads its string from the library's string table at every
// call, so a translation put in force with LoadStringTranslation changes the
// captions made afterwards.
#pragma once

#include "velstudio/export.h"

#include <string>
#include <string_view>
#include <vector>

namespace vel {

VEL_EXPORT std::string sMenuEdit();
VEL_EXPORT std::string sMenuCopy();
VEL_EXPORT std::string sMenuCut();
VEL_EXPORT std::string sMenuPaste();
VEL_EXPORT std::string sMenuSelAll();
VEL_EXPORT std::string sMenuDelSel();
VEL_EXPORT std::string sMenuControl();
VEL_EXPORT std::string sMenuBringToFront();
VEL_EXPORT std::string sMenuSendToBack();
VEL_EXPORT std::string sMenuFlipChildren();
VEL_EXPORT std::string sMenuFlipChildrenAll();
VEL_EXPORT std::string sMenuFlipChildrenSelected();
VEL_EXPORT std::string sMenuPosition();
VEL_EXPORT std::string sMenuPositionAlign();
VEL_EXPORT std::string sMenuPositionSize();
VEL_EXPORT std::string sMenuPositionScale();
VEL_EXPORT std::string sMenuCompAttrib();
VEL_EXPORT std::string sMenuCompEvent();
VEL_EXPORT std::string sInvalidPropertyValue();
VEL_EXPORT std::string SImageListEditor();
VEL_EXPORT std::string SImageListGraphicUnsupported();
VEL_EXPORT std::string SImageListDivide();
VEL_EXPORT std::string SAddImagesTitle();
VEL_EXPORT std::string SImageListEditorCaption();
VEL_EXPORT std::string sMenuUndo();
VEL_EXPORT std::string sMenuRedo();

/// \brief One resource string: its name in the string table and its reader.
struct TQrtCtrlString {
  std::string_view Name;
  std::string (*Load)();
};

/// Every resource string above, in declaration order.
VEL_EXPORT const std::vector<TQrtCtrlString>& QrtCtrlStrings();

}  // namespace vel
