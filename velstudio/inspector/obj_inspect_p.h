// Private helpers of the object inspector: watching the inspected components.
#pragma once

#include <functional>
#include <unordered_set>

#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/list.h"

namespace vel::detail {

/// \brief Hears when watched components are destroyed.
///
/// OnGone runs from inside the destruction of the component, when only its
/// TComponent part is left: it may drop references, never read the component.
class TInspecWatch : public platform::TComponent {
  VEL_CLASS(TInspecWatch, platform::TComponent)
  explicit TInspecWatch(std::function<void(platform::TComponent*)> AOnGone);

  void Watch(platform::TComponent* AComponent);
  void Unwatch(platform::TComponent* AComponent);
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  std::function<void(platform::TComponent*)> FOnGone;
};

/// \brief The objects a property list inspects: it owns none of them, and a
/// component among them that is destroyed leaves the list by itself (then
/// OnGone runs).
class TInspectedObjects : public platform::TObjectList {
  VEL_CLASS(TInspectedObjects, platform::TObjectList)
  TInspectedObjects();
  ~TInspectedObjects() override;

  void Clear() override;
  /// Runs after a destroyed component left the list.
  std::function<void(platform::TComponent*)> OnGone;

 protected:
  void Notify(void* Ptr, platform::TListNotification Action) override;

 private:
  void Gone(platform::TComponent* AComponent);
  TInspecWatch* FWatch;
  std::unordered_set<void*> FWatched;        // the entries that are components
  platform::TComponent* FLeaving = nullptr;  // the component being destroyed, while it leaves
};

}  // namespace vel::detail
