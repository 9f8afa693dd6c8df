// Everything a host application uses: the platform's forms and controls, the
// design surface, the design console, the inspector, the palette and tree,
// translation and the component utilities.
#pragma once

#include "velstudio/version.h"

#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

#include "velstudio/console/VelAttribEditors.h"
#include "velstudio/console/VelDesignActions.h"
#include "velstudio/console/VelDesignConsole.h"
#include "velstudio/console/VelDesignIntfImpls.h"
#include "velstudio/console/VelDesignPopupMenu.h"
#include "velstudio/console/VelDesignPosAlignForm.h"
#include "velstudio/console/VelDesignPosScaleForm.h"
#include "velstudio/console/VelDesignPosSizeForm.h"
#include "velstudio/console/WynDesignIntfImpls.h"
#include "velstudio/console/WynQrtReg.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/inspector/ObjInspect.h"
#include "velstudio/palette/VelCompPallete.h"
#include "velstudio/palette/VelCompTreeView.h"
#include "velstudio/translation/VelTransUtils.h"
#include "velstudio/utils/WynSysUtils.h"
