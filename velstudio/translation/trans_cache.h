// The translation cache: the table rows found most recently, with a hit count
// per row, so that the labels shown in every row of the inspector are not
// searched in the translation table again and again.
//
// The cache is a bounded list. Every lookup and every addition counts as one
// invocation; once more than EnvokedCountLimit invocations have been counted,
// every hit count is emptied and the counting starts again at 0, so the counts
// age once per EnvokedCountLimit invocations. When an addition makes the list
// longer than MaxLength, the list is sorted by ascending hit count and the
// least used entries are dropped (one more than the excess).
#pragma once

#include "velstudio/export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "velstudio/platform/rtl/list.h"
#include "velstudio/translation/trans_types.h"

namespace vel {

/// \brief One cached row of the translation table.
class VEL_EXPORT TVelTransCacheItem : public platform::TObject {
  VEL_CLASS(TVelTransCacheItem, platform::TObject)
  TVelTransCacheItem() = default;
  TVelTransCacheItem(std::string ATranTypeKind, std::string ATypeName, std::string AIdent, std::string ACnLabel)
      : TranTypeKind(std::move(ATranTypeKind)),
        TypeName(std::move(ATypeName)),
        Ident(std::move(AIdent)),
        CnLabel(std::move(ACnLabel)) {}

  /// The kind keyword of the row ("ENUM", "PROPNAME" ...; see TransTypeKindStrs).
  std::string TranTypeKind;
  /// The type the identifier belongs to; empty for event rows.
  std::string TypeName;
  std::string Ident;
  /// The display label.
  std::string CnLabel;
  /// Hits since the entry was added or since the counts were last emptied.
  std::int32_t Frequency = 0;
};

/// \brief A bounded list of cached table rows that owns its entries and drops
/// the least used ones when it grows too long.
///
/// Keywords, type names, identifiers and labels compare without regard to the
/// case of the ASCII letters. An index outside 0..Count()-1 raises EListError.
class VEL_EXPORT TVelTransCache : public platform::TList {
  VEL_CLASS(TVelTransCache, platform::TList)
  TVelTransCache();
  /// Frees every entry.
  ~TVelTransCache() override;

  /// Adds a new entry for this row with the frequency 1.
  void AddItem(std::string TranTypeKind, std::string TypeName, std::string Ident, std::string CnLabel);
  /// Counts one invocation, gives Item the frequency, appends it and drops the
  /// least used entries when the list is then longer than MaxLength. The cache
  /// takes Item over; none adds nothing.
  void Add(TVelTransCacheItem* Item, int Frequency);

  /// The position of the first entry of this row, or -1. Counts one invocation
  /// first; a hit raises the entry's frequency when IncFrequency.
  int LocateIdent(std::string_view TranTypeKind, std::string_view TypeName, std::string_view Ident, bool IncFrequency);
  /// As above with the keyword of Kind; the entry found, or none.
  TVelTransCacheItem* LocateIdent(TTransTypeKind Kind, std::string_view TypeName, std::string_view Ident,
                                  bool IncFrequency);
  /// As LocateIdent, matching the label in place of the identifier.
  int LocateLabel(std::string_view TranTypeKind, std::string_view TypeName, std::string_view CnLabel,
                  bool IncFrequency);
  TVelTransCacheItem* LocateLabel(TTransTypeKind Kind, std::string_view TypeName, std::string_view CnLabel,
                                  bool IncFrequency);

  void IncItemFrequency(int Index);
  /// Sets every entry's frequency to 0.
  void EmptyAllFrequencies();
  /// Removes the entry at Index and frees it.
  void RemoveItem(int Index);
  /// Sorts the entries by ascending frequency (entries of equal frequency keep
  /// their order) and, when there are more than MaxLength, frees the first
  /// Count() - MaxLength + 1 of them (all of them at most).
  void DelOverflowItems();

  int EnvokedCount() const { return FEnvokedCount; }
  /// Stores Value; a value above EnvokedCountLimit empties every frequency and
  /// restarts the counting at 0.
  void SetEnvokedCount(int Value);
  int MaxLength() const { return FMaxLength; }
  /// Stores Value and drops the overflow at once.
  void SetMaxLength(int Value);
  int EnvokedCountLimit() const { return FEnvokedCountLimit; }

  TVelTransCacheItem* GetTransItem(int Index) const;
  /// Puts Item at Index; the entry that stood there is not freed and belongs to
  /// the caller from then on.
  void SetTransItem(int Index, TVelTransCacheItem* Item);

 protected:
  /// Frees an entry that is deleted from the list.
  void Notify(void* Ptr, platform::TListNotification Action) override;

 private:
  enum class TMatchField { Ident, Label };
  int Locate(std::string_view TranTypeKind, std::string_view TypeName, std::string_view Text, TMatchField Field,
             bool IncFrequency);
  void CountInvocation() { SetEnvokedCount(FEnvokedCount + 1); }

  bool FHandingOver = false;  // SetTransItem: the replaced entry is not freed
  int FEnvokedCount = 0;
  int FMaxLength = 200;
  const int FEnvokedCountLimit = 4000;
};

/// The shared cache of the process, created on the first call.
VEL_EXPORT TVelTransCache* VelTransCache();

}  // namespace vel
