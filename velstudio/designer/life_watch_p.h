// Watching components across a call that runs application events.
#pragma once

#include <initializer_list>
#include <memory>
#include <unordered_set>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// \brief Tells which of some components survived a call that runs
/// application events: any handler may stop designing or destroy anything.
///
/// Cost: one free-notification link per watched component, made once and
/// undone with the watch; Alive is O(1). For event paths, not for every message.
class TLifeWatch {
 public:
  TLifeWatch() : FNexus(new TNexus) {}
  TLifeWatch(std::initializer_list<platform::TComponent*> Components) : TLifeWatch() {
    for (platform::TComponent* C : Components) Add(C);
  }
  ~TLifeWatch() {
    // Unlinked first, so that no watched component hears of the nexus going.
    for (platform::TComponent* C : FNexus->Watched)
      if (!FNexus->Dead.contains(C)) FNexus->RemoveFreeNotification(C);
    delete FNexus;
  }
  TLifeWatch(const TLifeWatch&) = delete;
  TLifeWatch& operator=(const TLifeWatch&) = delete;

  void Add(platform::TComponent* C) {
    if (C && FNexus->Watched.insert(C).second) FNexus->FreeNotification(C);
  }
  /// True while C lives (false for none and for a component never watched).
  bool Alive(const platform::TComponent* C) const {
    return C && FNexus->Watched.contains(const_cast<platform::TComponent*>(C)) && !FNexus->Dead.contains(C);
  }

 private:
  /// Hears of the destruction of every watched component.
  class TNexus : public platform::TComponent {
   public:
    TNexus() : TComponent(nullptr) {}
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override {
      if (Operation == platform::opRemove && Watched.contains(AComponent)) Dead.insert(AComponent);
      TComponent::Notification(AComponent, Operation);
    }
    std::unordered_set<platform::TComponent*> Watched;
    std::unordered_set<const platform::TComponent*> Dead;
  };
  TNexus* FNexus;
};

}  // namespace vel
