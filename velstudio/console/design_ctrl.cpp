/*
 * Tells the library's own design components apart from designed ones by class, so selections,
 * candidate lists and trees can leave them out.
 */
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/designer/stage.h"
#include "velstudio/palette/comp_tree_view.h"

namespace vel {

using namespace vel::platform;

bool IsVelDesignCtrl(const TComponent* Component) {
  if (!Component) return false;
  // InheritsFrom also matches subclasses, so a component derived from any listed class counts as
  // well.
  for (TClass Class : {TVelSizer::StaticClass(), TVelRubberBand::StaticClass(), TVelDesignManager::StaticClass(),
                       TVelDesignCenter::StaticClass(), TVelDesignCompPopupMenu::StaticClass(),
                       TVelDesignAction::StaticClass(), TVelCompTreeView::StaticClass()})
    if (Component->InheritsFrom(Class)) return true;
  return false;
}

}  // namespace vel
