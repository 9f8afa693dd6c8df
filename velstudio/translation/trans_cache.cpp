/*
 * Implements the bounded translation cache and its process-wide instance. Lookups scan the list in
 * order and compare ASCII text without regard to case. Additions append an owned entry and, once
 * the list is longer than MaxLength, prune the least used entries. Every lookup or addition
 * advances an invocation counter, which empties all hit counts when it passes its limit. Notify
 * frees each entry deleted from the list, except the one SetTransItem hands back to its caller.
 */
#include "velstudio/translation/trans_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelTransCacheItem, "VelTransUtils");
VEL_IMPLEMENT_CLASS(TVelTransCache, "VelTransUtils");

namespace {

// Maps a kind to its keyword by its position in TransTypeKindStrs; a value past the end yields an
// empty view.
std::string_view KeywordOf(TTransTypeKind Kind) {
  const auto I = static_cast<std::size_t>(Kind);
  return I < TransTypeKindStrs.size() ? TransTypeKindStrs[I] : std::string_view();
}

// Only ASCII lowercase letters are folded, by subtracting 32 ('a' 0x61 becomes 'A' 0x41); every
// other byte, non-ASCII ones included, must match exactly.
inline bool SameAsciiChar(char A, char B) {
  if (A == B) return true;
  const char UA = (A >= 'a' && A <= 'z') ? char(A - 32) : A;
  const char UB = (B >= 'a' && B <= 'z') ? char(B - 32) : B;
  return UA == UB;
}

// SameText for the lookup loop, eight bytes at a time: two words that differ
// in more than the bits that tell the case of a letter apart (0x20) cannot be
// the same text, which settles nearly every entry that does not match; only
// words that differ in those bits alone are compared letter by letter.
inline bool SameAsciiText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  constexpr std::uint64_t CaseBits = 0x2020202020202020u;
  std::size_t I = 0;
  for (; I + 8 <= A.size(); I += 8) {
    std::uint64_t X, Y;
    std::memcpy(&X, A.data() + I, 8);
    std::memcpy(&Y, B.data() + I, 8);
    const std::uint64_t D = X ^ Y;
    if (D == 0) continue;
    if (D & ~CaseBits) return false;
    // A difference only in the 0x20 bits is not yet a match: '@' (0x40) and '`' (0x60) differ only
    // there but are not letters, so each byte of the word is checked.
    for (std::size_t J = I; J < I + 8; ++J)
      if (!SameAsciiChar(A[J], B[J])) return false;
  }
  for (; I < A.size(); ++I)
    if (!SameAsciiChar(A[I], B[I])) return false;
  return true;
}

}  // namespace

TVelTransCache::TVelTransCache() = default;

TVelTransCache::~TVelTransCache() { Clear(); }

void TVelTransCache::Notify(void* Ptr, TListNotification Action) {
  if (Action == lnDeleted && !FHandingOver) delete static_cast<TVelTransCacheItem*>(Ptr);
  TList::Notify(Ptr, Action);
}

void TVelTransCache::AddItem(std::string TranTypeKind, std::string TypeName, std::string Ident, std::string CnLabel) {
  Add(new TVelTransCacheItem(std::move(TranTypeKind), std::move(TypeName), std::move(Ident), std::move(CnLabel)), 1);
}

void TVelTransCache::Add(TVelTransCacheItem* Item, int Frequency) {
  if (!Item) return;
  // The guard frees Item if anything throws before the list has taken it over.
  std::unique_ptr<TVelTransCacheItem> Guard(Item);
  CountInvocation();
  Item->Frequency = Frequency;
  TList::Add(Guard.release());
  // Example: with MaxLength 200, adding the 201st entry triggers a prune that drops two entries
  // and leaves 199.
  if (Count() > FMaxLength) DelOverflowItems();
}

int TVelTransCache::Locate(std::string_view TranTypeKind, std::string_view TypeName, std::string_view Text,
                           TMatchField Field, bool IncFrequency) {
  CountInvocation();
  // A linear scan in which the first match in list order wins; that order changes whenever
  // DelOverflowItems sorts the list.
  const std::vector<void*>& Items = List();
  for (std::size_t I = 0; I < Items.size(); ++I) {
    auto* Item = static_cast<TVelTransCacheItem*>(Items[I]);
    if (!Item) continue;
    // The identifier or label tells most entries apart, so it goes first.
    const std::string& Value = Field == TMatchField::Ident ? Item->Ident : Item->CnLabel;
    if (SameAsciiText(Value, Text) && SameAsciiText(Item->TypeName, TypeName) &&
        SameAsciiText(Item->TranTypeKind, TranTypeKind)) {
      if (IncFrequency) ++Item->Frequency;
      return int(I);
    }
  }
  return -1;
}

int TVelTransCache::LocateIdent(std::string_view TranTypeKind, std::string_view TypeName, std::string_view Ident,
                                bool IncFrequency) {
  return Locate(TranTypeKind, TypeName, Ident, TMatchField::Ident, IncFrequency);
}

TVelTransCacheItem* TVelTransCache::LocateIdent(TTransTypeKind Kind, std::string_view TypeName, std::string_view Ident,
                                                bool IncFrequency) {
  const int I = LocateIdent(KeywordOf(Kind), TypeName, Ident, IncFrequency);
  return I < 0 ? nullptr : GetTransItem(I);
}

int TVelTransCache::LocateLabel(std::string_view TranTypeKind, std::string_view TypeName, std::string_view CnLabel,
                                bool IncFrequency) {
  return Locate(TranTypeKind, TypeName, CnLabel, TMatchField::Label, IncFrequency);
}

TVelTransCacheItem* TVelTransCache::LocateLabel(TTransTypeKind Kind, std::string_view TypeName,
                                                std::string_view CnLabel, bool IncFrequency) {
  const int I = LocateLabel(KeywordOf(Kind), TypeName, CnLabel, IncFrequency);
  return I < 0 ? nullptr : GetTransItem(I);
}

void TVelTransCache::IncItemFrequency(int Index) {
  CheckIndex(Index);
  if (auto* Item = GetTransItem(Index)) ++Item->Frequency;
}

void TVelTransCache::EmptyAllFrequencies() {
  for (void* P : List())
    if (P) static_cast<TVelTransCacheItem*>(P)->Frequency = 0;
}

void TVelTransCache::RemoveItem(int Index) { Delete(Index); }

void TVelTransCache::DelOverflowItems() {
  // The entries are taken out and later re-added with TList::Add, which counts no invocation and
  // does not run this pruning again.
  std::vector<void*> Items = TakeItems();
  // Empty entries count as the least used.
  const auto FrequencyOf = [](void* P) {
    return P ? static_cast<TVelTransCacheItem*>(P)->Frequency : std::numeric_limits<std::int32_t>::min();
  };
  std::stable_sort(Items.begin(), Items.end(), [&](void* A, void* B) { return FrequencyOf(A) < FrequencyOf(B); });
  const std::size_t Total = Items.size();
  std::size_t Drop = 0;
  // A negative MaxLength counts as 0. Example: 205 entries with MaxLength 200 drop 205 - 200 + 1 =
  // 6; one entry with MaxLength 0 drops min(1, 2) = 1.
  if (FMaxLength < int(Total)) Drop = std::min(Total, Total - std::size_t(std::max(FMaxLength, 0)) + 1);
  for (std::size_t I = 0; I < Drop; ++I) delete static_cast<TVelTransCacheItem*>(Items[I]);
  for (std::size_t I = Drop; I < Total; ++I) TList::Add(Items[I]);
}

// Lookups count before they search, so a hit on the invocation that resets the counts leaves that
// entry at frequency 1; an addition sets its own frequency after counting, so the new entry keeps
// it.
void TVelTransCache::SetEnvokedCount(int Value) {
  FEnvokedCount = Value;
  if (Value > FEnvokedCountLimit) {
    EmptyAllFrequencies();
    FEnvokedCount = 0;
  }
}

void TVelTransCache::SetMaxLength(int Value) {
  FMaxLength = Value;
  // This also reorders the list by frequency, even when nothing is dropped.
  DelOverflowItems();
}

TVelTransCacheItem* TVelTransCache::GetTransItem(int Index) const {
  return static_cast<TVelTransCacheItem*>(Get(Index));
}

void TVelTransCache::SetTransItem(int Index, TVelTransCacheItem* Item) {
  // The entry replaced goes to the caller instead of being freed.
  CheckIndex(Index);
  // The flag is set only around the Put, so Notify skips freeing only the entry being replaced.
  FHandingOver = true;
  Put(Index, Item);
  FHandingOver = false;
}

TVelTransCache* VelTransCache() {
  // A function-local static: built on the first call, initialized once even when the first calls
  // run concurrently, and destroyed at program exit.
  static TVelTransCache Cache;
  return &Cache;
}

}  // namespace vel
