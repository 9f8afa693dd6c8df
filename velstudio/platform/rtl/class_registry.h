// A registry keyed by class: what is registered for a class applies to its
// descendants too, and a lookup finds the registration for the most derived
// class that fits.
#pragma once

#include <tuple>
#include <utility>
#include <vector>

#include "velstudio/platform/rtl/object.h"

namespace vel::platform {

/// \brief Values registered against classes, found for a class by inheritance.
///
/// A lookup for AClass considers the registrations whose key AClass inherits
/// from (a registration without a key fits every class, as the least derived).
/// The most derived key wins; among equally derived keys the higher rank wins
/// (when the caller ranks), then the latest registration. A lookup costs one
/// pass over the registrations, each with one walk up AClass's ancestry.
template <class TValue>
class TClassRegistry {
 public:
  void Add(TClass Key, TValue Value) { FEntries.push_back({Key, std::move(Value)}); }
  void Clear() { FEntries.clear(); }
  int Count() const { return int(FEntries.size()); }

  /// The winning value for AClass, or none.
  const TValue* Find(TClass AClass) const {
    return Find(
        AClass, [](const TValue&) { return true; }, [](const TValue&) { return 0; });
  }

  /// The winning value for AClass among those Accept takes; Rank orders the
  /// values of equally derived keys (any type with operator<).
  template <class TAccept, class TRank>
  const TValue* Find(TClass AClass, TAccept&& Accept, TRank&& Rank) const {
    const TEntry* Best = nullptr;
    int BestDepth = -1;
    decltype(Rank(std::declval<const TValue&>())) BestRank{};
    for (const TEntry& E : FEntries) {
      if (E.Key && !(AClass && AClass->InheritsFrom(E.Key))) continue;
      if (!Accept(E.Value)) continue;
      const int Depth = E.Key ? DepthOf(E.Key) : 0;
      auto R = Rank(E.Value);
      // A later entry replaces an equal one: compare with >=.
      if (!Best || std::tie(Depth, R) >= std::tie(BestDepth, BestRank)) {
        Best = &E;
        BestDepth = Depth;
        BestRank = std::move(R);
      }
    }
    return Best ? &Best->Value : nullptr;
  }

  /// The number of classes from C up to the root (TObject is 1).
  static int DepthOf(TClass C) {
    int Depth = 0;
    for (; C; C = C->ClassParent()) ++Depth;
    return Depth;
  }

 private:
  struct TEntry {
    TClass Key;
    TValue Value;
  };
  std::vector<TEntry> FEntries;
};

}  // namespace vel::platform
