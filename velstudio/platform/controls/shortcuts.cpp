/*
 * Converts keyboard shortcuts between a key with a shift state, a 16-bit TShortCut and text such
 * as "Ctrl+Shift+Del". In a TShortCut the key sits in the low byte and the modifier bits sit above
 * it. KeyToText and TextToKey handle only the key name, and the shortcut functions add or strip
 * the modifier prefixes. TShortCutList stores text and parses each entry on demand, so lookups
 * compare values, not spellings.
 */
#include "velstudio/platform/controls/shortcuts.h"

#include <climits>
#include <cstdint>

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TShortCutList, "ActnList");

namespace {

// The names of the keys that are not a letter, a digit or a function key.
struct TKeyName {
  WORD Key;
  const char* Name;
};
constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};
// Other spellings that TextToShortCut accepts.
constexpr TKeyName KeyAliases[] = {
    {VK_BACK, "Backspace"}, {VK_RETURN, "Return"}, {VK_ESCAPE, "Escape"}, {VK_PRIOR, "PageUp"},
    {VK_NEXT, "PageDown"},  {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"},
};

// Letters and digits are their own virtual key codes, and F1 to F12 count up from VK_F1. Any key
// missing from KeyNames gives "", which makes ShortCutToText return "" for the whole shortcut.
std::string KeyToText(WORD Key) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return std::string(1, char(Key));
  if (Key >= VK_F1 && Key <= VK_F12) return "F" + IntToStr(Key - VK_F1 + 1);
  for (const TKeyName& K : KeyNames)
    if (K.Key == Key) return K.Name;
  return "";
}

WORD TextToKey(std::string_view Text) {
  if (Text.size() == 1) {
    const char C = char(UpperCase(Text)[0]);
    if ((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return WORD(C);
    return 0;
  }
  // A lone "F" was taken above as the F key. Checking that Text[1] is 1 to 9 keeps only plain
  // numbers such as "F5" or "F12", so "F05" fails on its leading 0.
  if (Text.size() >= 2 && (Text[0] == 'F' || Text[0] == 'f')) {
    int N = 0;
    if (TryStrToInt(Text.substr(1), N) && N >= 1 && N <= 12 && Text[1] >= '1' && Text[1] <= '9')
      return WORD(VK_F1 + N - 1);
  }
  for (const TKeyName& K : KeyNames)
    if (SameText(K.Name, Text)) return K.Key;
  for (const TKeyName& K : KeyAliases)
    if (SameText(K.Name, Text)) return K.Key;
  return 0;
}

}  // namespace

PTypeInfo VelTypeInfo(TShortCut*) {
  // Built on the first call as an unsigned 16-bit ordinal spanning every TShortCut value.
  static const TTypeInfo* Info = MakeOrdinalTypeInfo("TShortCut", tkInteger, otUWord, 0, 65535);
  return Info;
}

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // A key above 0xFF gives no shortcut, rather than having its high bits land on the modifier
  // bits. For example, 'C' (0x43) with Ctrl gives 0x4043.
  std::uint16_t S = Key & 0xFF;
  if (Key > 0xFF) return TShortCut(scNone);
  if (Shift.Contains(ssShift)) S |= scShift;
  if (Shift.Contains(ssCtrl)) S |= scCtrl;
  if (Shift.Contains(ssAlt)) S |= scAlt;
  return TShortCut(S);
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift) {
  Key = WORD(ShortCut & 0xFF);
  Shift = TShiftState{};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Modifiers always come out in the order Ctrl, Shift, Alt, and a key parsed from an alias prints
// under its KeyNames name, so "Return" comes back as "Enter".
std::string ShortCutToText(TShortCut ShortCut) {
  const std::string Key = KeyToText(WORD(ShortCut & 0xFF));
  if (Key.empty()) return "";
  std::string Text;
  if (ShortCut & scCtrl) Text += "Ctrl+";
  if (ShortCut & scShift) Text += "Shift+";
  if (ShortCut & scAlt) Text += "Alt+";
  return Text + Key;
}

TShortCut TextToShortCut(std::string_view Text) {
  std::uint16_t Mods = 0;
  const std::string T = Trim(Text);
  std::string_view Rest = T;
  // Modifiers up to the last "+"; a lone "+" at the end is no key.
  for (;;) {
    // Every piece before a "+" must name a modifier, in any order, and repeats are harmless.
    // "Ctrl++" fails on the empty piece between the two "+", and "Ctrl+" fails because the key
    // text left over is empty.
    const std::size_t Plus = Rest.find('+');
    if (Plus == std::string_view::npos) break;
    const std::string Mod = Trim(Rest.substr(0, Plus));
    if (SameText(Mod, "Ctrl") || SameText(Mod, "Control"))
      Mods |= scCtrl;
    else if (SameText(Mod, "Shift"))
      Mods |= scShift;
    else if (SameText(Mod, "Alt"))
      Mods |= scAlt;
    else
      return TShortCut(scNone);
    Rest.remove_prefix(Plus + 1);
  }
  const WORD Key = TextToKey(Trim(Rest));
  return Key ? TShortCut(Key | Mods) : TShortCut(scNone);
}

int TShortCutList::IndexOfShortCut(TShortCut ShortCut) const {
  // Entries that name nothing parse to 0, so searching for 0 is answered -1 rather than matching
  // them.
  if (ShortCut == scNone) return -1;
  for (int I = 0; I < Count(); ++I)
    if (ShortCuts(I) == ShortCut) return I;
  return -1;
}

}  // namespace vel::platform
