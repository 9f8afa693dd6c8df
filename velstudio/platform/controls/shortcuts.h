// Keyboard shortcuts: the TShortCut value (a virtual key and its modifiers),
// its text form ("Ctrl+C", "Shift+Del") and TShortCutList.
#pragma once

#include "velstudio/export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/platform/rtl/typinfo.h"
#include "velstudio/platform/win/windows.h"

namespace vel::platform {

/// A virtual key in the low byte and the modifiers scShift, scCtrl and scAlt
/// above it; 0 is no shortcut.
enum TShortCut : std::uint16_t {};
VEL_EXPORT PTypeInfo VelTypeInfo(TShortCut*);

constexpr std::uint16_t scShift = 0x2000;
constexpr std::uint16_t scCtrl = 0x4000;
constexpr std::uint16_t scAlt = 0x8000;
constexpr std::uint16_t scNone = 0;

/// The shortcut of a key with modifiers (only Shift, Ctrl and Alt count).
VEL_EXPORT TShortCut ShortCut(WORD Key, TShiftState Shift);
/// The key and the modifiers of a shortcut.
VEL_EXPORT void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
/// "Ctrl+Shift+C", "Del", "F5"; "" for no shortcut.
VEL_EXPORT std::string ShortCutToText(TShortCut ShortCut);
/// The shortcut a text names, letter case and blanks around "+" ignored;
/// 0 when the text names none ("" included).
VEL_EXPORT TShortCut TextToShortCut(std::string_view Text);

/// \brief A list of shortcuts in their text form ("Ctrl+Ins", "Shift+Del").
class VEL_EXPORT TShortCutList : public TStringList {
  VEL_CLASS(TShortCutList, TStringList)
  TShortCutList() = default;

  /// The shortcut of entry Index (0 for a text that names none).
  TShortCut ShortCuts(int Index) const { return TextToShortCut(Get(Index)); }
  /// Adds a shortcut in its text form; returns its index.
  int AddShortCut(TShortCut ShortCut) { return Add(ShortCutToText(ShortCut)); }
  /// The index of the first entry that names ShortCut, or -1.
  int IndexOfShortCut(TShortCut ShortCut) const;
};

}  // namespace vel::platform
