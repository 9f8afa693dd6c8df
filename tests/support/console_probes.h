// Probes for tests that drive the design center's relays: an inspector and a
// tree view that run a test's handler after each call the center makes, and
// arming the palette with a class. A handler may destroy the probe itself.
#pragma once

#include <functional>

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/design_class_list.h"
#include "velstudio/palette/palette_tool_bar.h"

/// Runs a copy of H: the handler may destroy the object that holds H.
inline void RunProbe(const std::function<void()>& H) {
  if (!H) return;
  auto Copy = H;
  Copy();
}

/// \brief An inspector that calls OnRefreshValues after each RefreshValues.
class TProbeInspector : public vel::TWynObjInspector {
 public:
  using vel::TWynObjInspector::TWynObjInspector;
  std::function<void()> OnRefreshValues;

  void RefreshValues() override {
    vel::TWynObjInspector::RefreshValues();
    RunProbe(OnRefreshValues);
  }
};

/// \brief A tree view that calls OnSelectionChange after the center hands it
/// a selection, and OnRefresh after each Refresh.
class TProbeTree : public vel::TVelCompTreeView {
 public:
  using vel::TVelCompTreeView::TVelCompTreeView;
  std::function<void()> OnSelectionChange;
  std::function<void()> OnRefresh;

  void SetSelectedComps(const vel::platform::TComponentList* List) override {
    vel::TVelCompTreeView::SetSelectedComps(List);
    RunProbe(OnSelectionChange);
  }
  void Refresh() override {
    vel::TVelCompTreeView::Refresh();
    RunProbe(OnRefresh);
  }
  /// How deep the tree is in handling a message of its own (a click in it
  /// among them): meanwhile it must not be destroyed.
  int Handling = 0;
  void WndProc(vel::platform::TMessage& Message) override {
    ++Handling;
    try {
      vel::TVelCompTreeView::WndProc(Message);
    } catch (...) {
      --Handling;
      throw;
    }
    --Handling;
  }
};

/// Arms the palette with AClass (none disarms it): the class joins the
/// palette's class list when it is missing, and its button is pressed.
/// Returns false when the palette has no button for it (no parent).
inline bool ArmPalette(vel::TVelCompPalleteToolBar* Bar, vel::platform::TClass AClass) {
  if (!AClass) {
    Bar->DeselectComps();
    return Bar->GetCurrClass() == nullptr;
  }
  vel::TVelDesignClassList* List = Bar->ClassList();
  if (!List) return false;
  if (!List->ClassExists(AClass)) {
    List->AddClass(AClass, Bar->Pallete(), -1, true, false);
    Bar->Refresh();
  }
  for (int I = 0; I < Bar->ButtonCount(); ++I)
    if (auto* B = dynamic_cast<vel::TVelClassToolBtn*>(Bar->Buttons(I)); B && B->ClassRef() == AClass) {
      B->SetDown(true);
      return Bar->GetCurrClass() == AClass;
    }
  return false;
}
