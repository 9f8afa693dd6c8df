// The run-time designer of the library's own editors: the designer interface
// plus the single selected component and its embedded (in-place) editing, for
// attribute editors.
#pragma once

#include "velstudio/export.h"

#include "velstudio/console/wyn_designintf_impls.h"

namespace vel {

/// \brief The designer interface plus access to the selected component and
/// its embedded (in-place) editing.
class VEL_EXPORT IVelFormDesigner : public virtual platform::IDesigner {
 public:
  /// The only selected component, or none when not exactly one is selected.
  virtual platform::TComponent* GetSelectedComponent() = 0;
  /// Starts embedded editing of the single selected control.
  virtual void StartControlEmbedEdit() = 0;
  virtual void EndControlEmbedEdit() = 0;
};

/// \brief The run-time designer that the manager, the sizers, the popup menu
/// and the tree view hand to editors.
class VEL_EXPORT TVelFormDesigner : public TWynDesigner, public IVelFormDesigner {
  VEL_CLASS(TVelFormDesigner, TWynDesigner)
  explicit TVelFormDesigner(TVelDesignManager* Manager) : TWynDesigner(Manager) {}

  /// The only item of the manager's selection, or none.
  platform::TComponent* GetSelectedComponent() override;
  /// The manager's embedded editing of the single selected control; nothing
  /// unless exactly one component is selected.
  void StartControlEmbedEdit() override;
  /// Ends the manager's embedded editing.
  void EndControlEmbedEdit() override;
};

}  // namespace vel
