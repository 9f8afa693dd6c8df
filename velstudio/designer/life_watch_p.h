// Watching components across a call that runs application events.
#pragma once

#include <initializer_list>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// \brief Tells which of some components survived a call that runs
/// application events: any handler may stop designing or destroy anything.
///
/// Cost: one free-notification link per watched component, made once and
/// undone with the watch; for event paths, not for every message.
class TLifeWatch {
 public:
  TLifeWatch(std::initializer_list<platform::TComponent*> Components) {
    for (platform::TComponent* C : Components)
      if (C) FList.Add(C);
  }
  /// True while C lives (false for none).
  bool Alive(const platform::TComponent* C) const { return C && FList.IndexOf(C) >= 0; }

 private:
  platform::TComponentList FList{false};
};

}  // namespace vel
