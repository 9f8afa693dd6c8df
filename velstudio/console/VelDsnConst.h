// The design resource strings under their second unit name: the same strings
// as QrtCtrl, read from the same string table.
#pragma once

#include "velstudio/console/qrt_ctrl.h"

namespace vel::VelDsnConst {

using vel::SAddImagesTitle;
using vel::SImageListDivide;
using vel::SImageListEditor;
using vel::SImageListEditorCaption;
using vel::SImageListGraphicUnsupported;
using vel::sInvalidPropertyValue;
using vel::sMenuBringToFront;
using vel::sMenuCompAttrib;
using vel::sMenuCompEvent;
using vel::sMenuControl;
using vel::sMenuCopy;
using vel::sMenuCut;
using vel::sMenuDelSel;
using vel::sMenuEdit;
using vel::sMenuFlipChildren;
using vel::sMenuFlipChildrenAll;
using vel::sMenuFlipChildrenSelected;
using vel::sMenuPaste;
using vel::sMenuPosition;
using vel::sMenuPositionAlign;
using vel::sMenuPositionScale;
using vel::sMenuPositionSize;
using vel::sMenuRedo;
using vel::sMenuSelAll;
using vel::sMenuSendToBack;
using vel::sMenuUndo;

}  // namespace vel::VelDsnConst
