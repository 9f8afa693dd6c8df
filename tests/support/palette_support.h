// Helpers for tests that use the component palette and the component tree:
// pressing a palette button with a real click, and a tree view that logs the
// center's calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/win/backend.h"

/// The palette button that inserts AClass, or none.
inline vel::TVelClassToolBtn* PaletteButtonOf(vel::TVelCompPalleteToolBar* Bar, vel::platform::TClass AClass) {
  for (int I = 0; I < Bar->ButtonCount(); ++I)
    if (auto* B = dynamic_cast<vel::TVelClassToolBtn*>(Bar->Buttons(I)); B && B->ClassRef() == AClass) return B;
  return nullptr;
}

/// Clicks a control of a shown form in its middle with real input.
inline void ClickControl(vel::platform::TControl* C) {
  using namespace vel::platform;
  TCustomForm* F = C->GetParentForm();
  ASSERT_NE(F, nullptr);
  const TPoint P = F->ScreenToClient(C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2)));
  InjectMouseMove(F->Handle(), P);
  InjectMouseButton(F->Handle(), TInputButton::Left, true, P);
  InjectMouseButton(F->Handle(), TInputButton::Left, false, P);
  Application()->ProcessMessages();
}

/// Presses the button of AClass on a shown palette with a real click.
inline void ClickPaletteButton(vel::TVelCompPalleteToolBar* Bar, vel::platform::TClass AClass) {
  vel::TVelClassToolBtn* B = PaletteButtonOf(Bar, AClass);
  ASSERT_NE(B, nullptr) << "no button for " << AClass->ClassName();
  ClickControl(B);
  ASSERT_TRUE(B->Down());
}

/// \brief A component tree view that tells a test when the center hands it a
/// selection or refreshes it.
class TLoggedTreeView : public vel::TVelCompTreeView {
 public:
  using vel::TVelCompTreeView::TVelCompTreeView;
  std::function<void(const char*)> OnLog;

  void SetSelectedComps(const vel::platform::TComponentList* List) override {
    if (OnLog) OnLog("tree.select");
    vel::TVelCompTreeView::SetSelectedComps(List);
  }
  void Refresh() override {
    if (OnLog) OnLog("tree.refresh");
    vel::TVelCompTreeView::Refresh();
  }
};
