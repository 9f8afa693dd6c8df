// Watching components across a call that runs application events.
#pragma once

#include <array>
#include <deque>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// \brief Tells which of some components survived a call that runs
/// application events: any handler may stop designing or destroy anything.
///
/// Cost: one life link per watched component (TComponent::WatchLife), made
/// and undone in O(1) without allocating for the first few; Alive is O(1)
/// (a search of a few, an index of many). Reserve before watching many.
class TLifeWatch {
 public:
  TLifeWatch() = default;
  TLifeWatch(std::initializer_list<platform::TComponent*> Components) {
    for (platform::TComponent* C : Components) Add(C);
  }
  ~TLifeWatch() {
    for (std::size_t I = 0; I < FCount; ++I) platform::TComponent::UnwatchLife(Entry(I).Link);
  }
  TLifeWatch(const TLifeWatch&) = delete;
  TLifeWatch& operator=(const TLifeWatch&) = delete;

  void Reserve(std::size_t Count) {
    if (Count > Few) MakeIndex(Count);
  }
  void Add(platform::TComponent* C) {
    if (!C || Find(C)) return;
    TEntry& E = FCount < Few ? FFirst[FCount] : FMore.emplace_back();
    ++FCount;
    E.Key = C;
    C->WatchLife(E.Link);
    if (FIndex)
      FIndex->emplace(C, &E);
    else if (FCount > Few)
      MakeIndex(FCount);
  }
  /// True while C lives (false for none and for a component never watched).
  bool Alive(const platform::TComponent* C) const {
    const TEntry* E = C ? Find(C) : nullptr;
    return E && !E->Link.Gone;
  }

 private:
  static constexpr std::size_t Few = 4;
  struct TEntry {
    const platform::TComponent* Key = nullptr;
    platform::TComponent::TLifeLink Link;
  };
  TEntry& Entry(std::size_t I) { return I < Few ? FFirst[I] : FMore[I - Few]; }
  const TEntry* Find(const platform::TComponent* C) const {
    if (FIndex) {
      const auto It = FIndex->find(C);
      return It == FIndex->end() ? nullptr : It->second;
    }
    for (std::size_t I = 0; I < FCount; ++I)
      if (FFirst[I].Key == C) return &FFirst[I];
    return nullptr;
  }
  void MakeIndex(std::size_t Count) {
    if (!FIndex) FIndex = std::make_unique<std::unordered_map<const platform::TComponent*, const TEntry*>>();
    FIndex->reserve(Count);
    for (std::size_t I = 0; I < FCount; ++I) FIndex->emplace(Entry(I).Key, &Entry(I));
  }
  // Entries never move: their links are chained into the components' lists.
  std::array<TEntry, Few> FFirst;
  std::deque<TEntry> FMore;
  std::size_t FCount = 0;
  std::unique_ptr<std::unordered_map<const platform::TComponent*, const TEntry*>> FIndex;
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
