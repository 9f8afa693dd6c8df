/*
 * Gives the run-time designer its single-selection access and embedded editing on top of the
 * manager's selection, which SelectedComps supplies.
 */
#include "velstudio/console/designintf_impls.h"

#include "velstudio/designer/manager.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelFormDesigner, "VelDesignIntfImpls");

TComponent* TVelFormDesigner::GetSelectedComponent() {
  TComponentList* Selected = SelectedComps();
  // A null selection, or one with zero or several components, gives none.
  return Selected && Selected->Count() == 1 ? Selected->Items(0) : nullptr;
}

void TVelFormDesigner::StartControlEmbedEdit() {
  if (GetSelectedComponent()) Designer()->StartEmbedEdit();
}

void TVelFormDesigner::EndControlEmbedEdit() {
  // Without a manager, nothing happens.
  if (TVelDesignManager* Manager = Designer()) Manager->EndEmbedEdit();
}

}  // namespace vel
