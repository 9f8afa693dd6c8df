// Watching components across a call that runs application events.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// \brief Tells which of some components survived a call that runs
/// application events: any handler may stop designing or destroy anything.
///
/// Cost: one free-notification link per watched component, made once and
/// undone with the watch; Alive is O(1). The links are undone newest first,
/// where each component's list of links keeps them, so ending a watch of N
/// components is O(N).
class TLifeWatch {
 public:
  TLifeWatch() : FNexus(new TNexus) {}
  TLifeWatch(std::initializer_list<platform::TComponent*> Components) : TLifeWatch() {
    for (platform::TComponent* C : Components) Add(C);
  }
  ~TLifeWatch() {
    // Unlinked first, so that no watched component hears of the nexus going.
    for (auto It = FNexus->Order.rbegin(); It != FNexus->Order.rend(); ++It)
      if (!FNexus->IsDead(*It)) FNexus->RemoveFreeNotification(*It);
    delete FNexus;
  }
  TLifeWatch(const TLifeWatch&) = delete;
  TLifeWatch& operator=(const TLifeWatch&) = delete;

  void Add(platform::TComponent* C) {
    if (!C || FNexus->IsWatched(C)) return;
    FNexus->Order.push_back(C);
    if (FNexus->Watched) {
      FNexus->Watched->insert(C);
    } else if (FNexus->Order.size() > TNexus::Few) {
      FNexus->Watched =
          std::make_unique<std::unordered_set<const platform::TComponent*>>(FNexus->Order.begin(), FNexus->Order.end());
    }
    FNexus->FreeNotification(C);
  }
  /// True while C lives (false for none and for a component never watched).
  bool Alive(const platform::TComponent* C) const { return C && FNexus->IsWatched(C) && !FNexus->IsDead(C); }

 private:
  /// Hears of the destruction of every watched component. A watch of a few
  /// components (the usual case: a command guarding itself and its target)
  /// searches short lists; sets index a long watch.
  class TNexus : public platform::TComponent {
   public:
    static constexpr std::size_t Few = 8;
    TNexus() : TComponent(nullptr) {}
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override {
      if (Operation == platform::opRemove && IsWatched(AComponent) && !IsDead(AComponent)) {
        Dead.push_back(AComponent);
        if (DeadIndex)
          DeadIndex->insert(AComponent);
        else if (Dead.size() > Few)
          DeadIndex = std::make_unique<std::unordered_set<const platform::TComponent*>>(Dead.begin(), Dead.end());
      }
      TComponent::Notification(AComponent, Operation);
    }
    bool IsWatched(const platform::TComponent* C) const {
      return Watched ? Watched->contains(C) : std::find(Order.begin(), Order.end(), C) != Order.end();
    }
    bool IsDead(const platform::TComponent* C) const {
      return DeadIndex ? DeadIndex->contains(C) : std::find(Dead.begin(), Dead.end(), C) != Dead.end();
    }
    std::vector<platform::TComponent*> Order;  // as added
    std::unique_ptr<std::unordered_set<const platform::TComponent*>> Watched;
    std::vector<const platform::TComponent*> Dead;
    std::unique_ptr<std::unordered_set<const platform::TComponent*>> DeadIndex;
  };
  TNexus* FNexus;
};

/// \brief A batch of selections on a manager's sizer list (TVelSizerList::
/// BeginUpdate): ended by End, or without focusing anything when the scope is
/// left by an error. Nothing is ended once the watched manager has gone.
template <class TManager>
class TSizerBatch {
 public:
  TSizerBatch(TManager* Manager, const TLifeWatch& Watch) : FManager(Manager), FWatch(Watch) {
    FManager->Sizers()->BeginUpdate();
  }
  ~TSizerBatch() {
    if (!FEnded && FWatch.Alive(FManager)) FManager->Sizers()->EndUpdate(false);
  }
  TSizerBatch(const TSizerBatch&) = delete;
  TSizerBatch& operator=(const TSizerBatch&) = delete;
  /// Ends the batch: the last sizer that asked for the focus takes it.
  void End() {
    FEnded = true;
    if (FWatch.Alive(FManager)) FManager->Sizers()->EndUpdate();
  }

 private:
  TManager* FManager;
  const TLifeWatch& FWatch;
  bool FEnded = false;
};

}  // namespace vel
