/*
 * Keeps a tab control and a palette tool bar in step. UpdateTabs fills the tabs with the non-empty
 * page names of the tool bar's class list. Each tab change, and Loaded, passes the selected tab's
 * text to the tool bar as its page. FFillingTabs is set during a refill so that tab changes caused
 * by the refill do not reach the tool bar. The tool bar reference is watched by free notification
 * and cleared when the tool bar is destroyed.
 */
#include "velstudio/palette/palette_tab.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelCompPalleteTab, "VelClassesMan");

// Forms that hold palette tabs can be read back.
const bool PaletteTabRegistered = (RegisterClass(TVelCompPalleteTab::StaticClass()), true);

void TVelCompPalleteTab::VelPublish(TPublisher& P) {
  P.Property("AutoFillTabs", &TVelCompPalleteTab::AutoFillTabs, &TVelCompPalleteTab::SetAutoFillTabs);
  P.Property("PalleteToolBar", &TVelCompPalleteTab::PalleteToolBar, &TVelCompPalleteTab::SetPalleteToolBar);
}

TVelCompPalleteTab::TVelCompPalleteTab(TComponent* AOwner) : TTabControl(AOwner) {}

TVelCompPalleteTab::~TVelCompPalleteTab() {
  // Undoes the FreeNotification taken in SetPalleteToolBar, so the tool bar keeps no notification
  // link to a destroyed tab control.
  if (FPalleteToolBar) FPalleteToolBar->RemoveFreeNotification(this);
}

void TVelCompPalleteTab::SetAutoFillTabs(bool Value) {
  if (Value == FAutoFillTabs) return;
  FAutoFillTabs = Value;
  // A form being read brings its tabs and the selected one along.
  if (FAutoFillTabs && !ComponentState().Contains(csLoading)) UpdateTabs();
}

void TVelCompPalleteTab::SetPalleteToolBar(TVelCompPalleteToolBar* Value) {
  if (Value == FPalleteToolBar) return;
  if (FPalleteToolBar) FPalleteToolBar->RemoveFreeNotification(this);
  FPalleteToolBar = Value;
  if (FPalleteToolBar) FPalleteToolBar->FreeNotification(this);
  if (FAutoFillTabs && !ComponentState().Contains(csLoading)) UpdateTabs();
}

void TVelCompPalleteTab::Notification(TComponent* AComponent, TOperation Operation) {
  TTabControl::Notification(AComponent, Operation);
  // Without this the tab control would keep a dangling tool bar reference once the tool bar is
  // freed.
  if (Operation == opRemove && AComponent == FPalleteToolBar) FPalleteToolBar = nullptr;
}

void TVelCompPalleteTab::Change() {
  TTabControl::Change();
  if (!FFillingTabs) UpdateToolBarPallete();
}

void TVelCompPalleteTab::Loaded() {
  TTabControl::Loaded();
  // After a form is read, the tool bar takes the page of the tab that was read as selected.
  UpdateToolBarPallete();
}

void TVelCompPalleteTab::Refresh() {
  UpdateTabs();
  if (FPalleteToolBar) FPalleteToolBar->Refresh();
}

void TVelCompPalleteTab::UpdateTabs() {
  if (!FPalleteToolBar || !FPalleteToolBar->ClassList()) return;
  FFillingTabs = true;
  try {
    FPalleteToolBar->ClassList()->FillPalleteStrings(Tabs(), true);
  } catch (...) {
    // The flag is reset on both paths, so a failed refill does not leave Change silenced for good.
    FFillingTabs = false;
    throw;
  }
  FFillingTabs = false;
  SetTabIndex(0);
}

void TVelCompPalleteTab::UpdateToolBarPallete() {
  if (!FPalleteToolBar || TabIndex() < 0 || TabIndex() >= Tabs()->Count()) return;
  FPalleteToolBar->SetPallete(Tabs()->Strings(TabIndex()));
}

}  // namespace vel
