// The first entry of each key in a list, so that finding a key need not walk
// the list (the sizer and proxy lists find a control's entry with it).
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

namespace vel {

/// \brief Index of the first position of each key in a list that its owner
/// keeps in step.
///
/// The owner reports appends (Appended), removals (Removed) and every other
/// change (Invalidate); entries exchanged behind its back are caught, because
/// each answer is checked against the list before it is given. KeyAt(I) gives the key of entry
/// I, or nothing for an empty entry.
///
/// Cost: a lookup is O(log N) while the index is in step, and an append or a
/// reported removal keeps it in step (O(1) and O(log N)); after any other change the next lookup rebuilds it, O(N) once.
/// While a key stands in the list twice the index is not used and each lookup
/// walks the list, O(N), until a rebuild finds every key once again.
template <class TKey>
class TFirstEntryIndex {
 public:
  template <class TKeyAt>
  int Find(TKey Key, int Count, TKeyAt&& KeyAt) {
    if (!FValid || Listed() != Count) Build(Count, KeyAt);
    if (!FAmbiguous) {
      auto It = FFirst.find(Key);
      if (It == FFirst.end()) return -1;
      const int I = Now(It->second);
      if (I < Count && KeyAt(I) == std::optional<TKey>(Key)) return I;
      // Entries were exchanged or moved without a report.
      Build(Count, KeyAt);
      if (!FAmbiguous) {
        It = FFirst.find(Key);
        return It == FFirst.end() ? -1 : It->second;
      }
    }
    for (int I = 0; I < Count; ++I)
      if (KeyAt(I) == std::optional<TKey>(Key)) return I;
    return -1;
  }

  /// Entry Count - 1, of that key, was just appended.
  void Appended(TKey Key, int Count) {
    if (FValid && Count == Listed() + 1 && FFirst.emplace(Key, FIndexed).second) {
      ++FIndexed;
      GrowGone();
    } else {
      FValid = false;
    }
  }

  /// An entry of Key left the list, which now holds Count entries: taken out
  /// (the entries after it move up one place) or emptied in place. Keeps the
  /// index in step, O(log N), wherever the entry was.
  void Removed(TKey Key, int Count) {
    if (!FValid || FAmbiguous) {
      FValid = false;
      return;
    }
    auto It = FFirst.find(Key);
    if (It == FFirst.end()) {
      FValid = false;
      return;
    }
    if (Count == Listed() - 1) {
      for (int I = It->second + 1; I <= FIndexed; I += I & -I) ++FGone[std::size_t(I)];
      ++FRemoved;
    } else if (Count != Listed()) {
      FValid = false;
      return;
    }
    FFirst.erase(It);
  }

  /// The entry of key Old now has key New (either may be nothing: an entry
  /// without a key); the index stays in step, O(1), unless New stands in the
  /// list already or Old was not indexed.
  void Rekeyed(std::optional<TKey> Old, std::optional<TKey> New) {
    if (Old == New) return;
    if (!FValid || FAmbiguous) {
      FValid = false;
      return;
    }
    int Position = -1;
    if (Old) {
      auto It = FFirst.find(*Old);
      if (It == FFirst.end()) {
        FValid = false;
        return;
      }
      Position = It->second;
      FFirst.erase(It);
    }
    if (!New) return;
    if (Position < 0 || !FFirst.emplace(*New, Position).second) FValid = false;
  }

  /// The list changed in another way: the next lookup rebuilds the index.
  void Invalidate() { FValid = false; }

  /// How often the index was rebuilt (for the tests of its cost).
  int Rebuilds() const { return FRebuilds; }

 private:
  template <class TKeyAt>
  void Build(int Count, TKeyAt& KeyAt) {
    ++FRebuilds;
    FFirst.clear();
    FAmbiguous = false;
    for (int I = 0; I < Count; ++I)
      if (const std::optional<TKey> K = KeyAt(I); K && !FFirst.emplace(*K, I).second) FAmbiguous = true;
    FIndexed = Count;
    FRemoved = 0;
    FGone.assign(std::size_t(Count) + 1, 0);
    FValid = true;
  }

  // Positions are those of the last build (appends count on from there); the
  // entries taken out since then are counted in a binary indexed tree over
  // those positions, so the place of an entry now is its position less the
  // entries taken out before it.
  int Listed() const { return FIndexed - FRemoved; }
  int Now(int Position) const {
    int Before = 0;
    for (int I = Position; I > 0; I -= I & -I) Before += FGone[std::size_t(I)];
    return Position - Before;
  }
  // Adds the tree node of the position just appended (FIndexed, one-based).
  void GrowGone() {
    const int I = FIndexed;
    int Sum = 0;
    for (int J = I - 1; J > I - (I & -I); J -= J & -J) Sum += FGone[std::size_t(J)];
    // Node I covers positions (I - lowbit(I), I]: the sum above counts those
    // before I, and the new position itself holds nothing taken out.
    FGone.push_back(Sum);
  }

  std::unordered_map<TKey, int> FFirst;
  std::vector<int> FGone{0};  // the tree, one-based: node I counts taken-out positions
  bool FValid = false;
  bool FAmbiguous = false;  // a key stands in the list twice
  int FIndexed = 0;         // positions given out since the last build
  int FRemoved = 0;         // entries taken out since the last build
  int FRebuilds = 0;
};

}  // namespace vel
