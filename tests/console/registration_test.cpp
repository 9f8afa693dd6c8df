// Registration with the host IDE's palette, read back from the platform's registries.
#include "velstudio/console/registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "velstudio/console/WynQrtReg.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/designer/manager.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/VelClassesMan.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/designintf/designintf.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Register runs twice here and the page is compared in full after each call, so a repeated call
// must neither reorder nor duplicate entries.
TEST(Registration, ThePalettePageListsTheComponentsInOrderOnce) {
  // The whole vector is compared, so both the members and their order on the page are checked.
  const std::vector<TComponentClass> Expected = {
      TVelDesignCenter::StaticClass(),          TVelCompTreeView::StaticClass(),
      TVelDesignManager::StaticClass(),         TVelDesignCompPopupMenu::StaticClass(),
      TVelDesignCompPopupMenuEx::StaticClass(), TVelDefDesignCompPopupMenu::StaticClass(),
      TVelObjInspector::StaticClass(),          TVelClassesImageList::StaticClass(),
      TVelCompPalleteToolBar::StaticClass(),    TVelCompPalleteTab::StaticClass()};
  Register();
  EXPECT_EQ(GetPageComponents("VEL-Quartz"), Expected);
  // A lower-case spelling of the page name must give back the same list.
  EXPECT_EQ(GetPageComponents("vel-quartz"), Expected) << "page names ignore ASCII case";
  const std::vector<std::string> Pages = GetComponentPages();
  // The page name appears once in the page list, even though the other test in this file also
  // calls Register.
  EXPECT_EQ(std::count(Pages.begin(), Pages.end(), "VEL-Quartz"), 1);
  // Each class can be found by name, so a form holding it reads back.
  for (TComponentClass C : Expected) EXPECT_EQ(GetClass(C->ClassName()), C) << C->ClassName();
  // The host may call it again: nothing moves and nothing is doubled.
  Register();
  EXPECT_EQ(GetPageComponents("VEL-Quartz"), Expected);
}

// Checks that the design-action category lists exactly these twelve classes in this order, each
// once, after repeated registration.
TEST(Registration, TheActionCategoryOffersTheTwelveDesignActionsInOrderOnce) {
  const std::vector<TClass> Expected = {
      TVelDesignEditCopy::StaticClass(),
      TVelDesignEditCut::StaticClass(),
      TVelDesignEditPaste::StaticClass(),
      TVelDesignEditSelAll::StaticClass(),
      TVelDesignEditDelSel::StaticClass(),
      TVelDesignSelCtrlBringToFront::StaticClass(),
      TVelDesignSelCtrlSendToBack::StaticClass(),
      TVelDesignSelCtrlFlipSelChildren::StaticClass(),
      TVelDesignSelCtrlFlipAllChildren::StaticClass(),
      TVelDesignSelCtrlPositionAlign::StaticClass(),
      TVelDesignSelCtrlPositionSize::StaticClass(),
      TVelDesignSelCtrlPositionScale::StaticClass(),
  };
  // Two calls in a row: the category must still hold each action once and in order.
  Register();
  Register();
  EXPECT_EQ(GetCategoryActions("VEL Design Actions"), Expected);
  // The category is expected to have no resource attached, so the lookup gives back null.
  EXPECT_EQ(GetCategoryResource("VEL Design Actions"), nullptr);
  const std::vector<std::string> Categories = GetActionCategories();
  // The category name must appear once among all action categories.
  EXPECT_EQ(std::count(Categories.begin(), Categories.end(), "VEL Design Actions"), 1);
}

}  // namespace
