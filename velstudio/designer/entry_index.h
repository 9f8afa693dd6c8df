// The first entry of each key in a list, so that finding a key need not walk
// the list (the sizer list finds a control's sizer with it).
#pragma once

#include <optional>
#include <unordered_map>

namespace vel {

/// \brief Index of the first position of each key in a list that its owner
/// keeps in step.
///
/// The owner reports appends (Appended) and every other change (Invalidate);
/// entries exchanged behind its back are caught, because each answer is
/// checked against the list before it is given. KeyAt(I) gives the key of entry
/// I, or nothing for an empty entry.
///
/// Cost: a lookup is O(1) while the index is in step, and an append keeps it
/// in step; after any other change the next lookup rebuilds it, O(N) once.
/// While a key stands in the list twice the index is not used and each lookup
/// walks the list, O(N), until a rebuild finds every key once again.
template <class TKey>
class TFirstEntryIndex {
 public:
  template <class TKeyAt>
  int Find(TKey Key, int Count, TKeyAt&& KeyAt) {
    if (!FValid || FIndexed != Count) Build(Count, KeyAt);
    if (!FAmbiguous) {
      auto It = FFirst.find(Key);
      if (It == FFirst.end()) return -1;
      if (It->second < Count && KeyAt(It->second) == std::optional<TKey>(Key)) return It->second;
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
    if (FValid && Count == FIndexed + 1 && FFirst.emplace(Key, Count - 1).second)
      FIndexed = Count;
    else
      FValid = false;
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
    FValid = true;
  }

  std::unordered_map<TKey, int> FFirst;
  bool FValid = false;
  bool FAmbiguous = false;  // a key stands in the list twice
  int FIndexed = 0;         // the count of entries the index was built for
  int FRebuilds = 0;
};

}  // namespace vel
