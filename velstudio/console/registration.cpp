/*
 * Registers the library's classes with the host IDE in a single function. The design center,
 * component tree view, design manager, the three design popup menus, the object inspector, and the
 * palette's image list, tool bar and tab all go to VelPalettePage. The twelve design actions
 * (edit, control order, child flipping and position commands) go to VelActionCategory. The
 * registration calls take class references from StaticClass, not instances, so nothing is created
 * here.
 */
#include "velstudio/console/registration.h"

#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/designer/manager.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/design_class_list.h"
#include "velstudio/palette/palette_tab.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/designintf/designintf.h"

namespace vel {

using namespace vel::platform;

void Register() {
  // Six separate calls put components on the same page. The grouping of classes into calls is the
  // only thing that differs between them.
  RegisterComponents(VelPalettePage, {TVelDesignCenter::StaticClass()});
  RegisterComponents(VelPalettePage, {TVelCompTreeView::StaticClass()});
  RegisterComponents(VelPalettePage, {TVelDesignManager::StaticClass()});
  RegisterComponents(VelPalettePage, {TVelDesignCompPopupMenu::StaticClass(), TVelDesignCompPopupMenuEx::StaticClass(),
                                      TVelDefDesignCompPopupMenu::StaticClass()});
  RegisterComponents(VelPalettePage, {TVelObjInspector::StaticClass()});
  RegisterComponents(VelPalettePage, {TVelClassesImageList::StaticClass(), TVelCompPalleteToolBar::StaticClass(),
                                      TVelCompPalleteTab::StaticClass()});
  // All twelve action classes go in one call. The final argument is passed as null.
  RegisterActions(VelActionCategory,
                  {TVelDesignEditCopy::StaticClass(), TVelDesignEditCut::StaticClass(),
                   TVelDesignEditPaste::StaticClass(), TVelDesignEditSelAll::StaticClass(),
                   TVelDesignEditDelSel::StaticClass(), TVelDesignSelCtrlBringToFront::StaticClass(),
                   TVelDesignSelCtrlSendToBack::StaticClass(), TVelDesignSelCtrlFlipSelChildren::StaticClass(),
                   TVelDesignSelCtrlFlipAllChildren::StaticClass(), TVelDesignSelCtrlPositionAlign::StaticClass(),
                   TVelDesignSelCtrlPositionSize::StaticClass(), TVelDesignSelCtrlPositionScale::StaticClass()},
                  nullptr);
}

}  // namespace vel
