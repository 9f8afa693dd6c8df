// TClipboard: the system clipboard as an object, over the window system's
// clipboard calls.
#pragma once

#include "velstudio/export.h"

#include <cstddef>
#include <string>

#include "velstudio/platform/rtl/persistent.h"
#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/platform/win/windows.h"

namespace vel::platform {

/// The clipboard cannot be opened or written.
VEL_DECLARE_EXCEPTION(EClipboardException, Exception);

/// \brief The system clipboard: blocks of data by format, and text.
///
/// Opening is counted: between the first Open and the last Close the
/// clipboard stays open (so no other program changes it), and what is written
/// in that time makes up the new contents together: the first write of an
/// opening empties the clipboard, later ones add their formats. Every
/// operation opens and closes the clipboard itself when needed. Text is UTF-8
/// (CF_TEXT); on X11 other programs see it as UTF8_STRING.
class VEL_EXPORT TClipboard : public TPersistent {
  VEL_CLASS(TClipboard, TPersistent)
  TClipboard() = default;
  /// Closes what this object left open.
  ~TClipboard() override;

  /// Opens the clipboard, or counts one more opening. EClipboardException when
  /// the system cannot open it.
  void Open();
  /// Ends one opening. The last one hands what was written to the system and
  /// raises EClipboardException when the system would not take it.
  void Close();
  /// The number of openings not yet closed.
  int OpenCount() const { return FOpenCount; }

  /// Empties the clipboard.
  void Clear();
  /// True when the clipboard holds a block of Format (CF_TEXT for text).
  bool HasFormat(UINT Format);
  /// Replaces the contents (or, inside an opening that already wrote, adds to
  /// them) with one block of Format holding Size bytes of Data. Format is
  /// CF_TEXT or a registered format; EClipboardException when the clipboard
  /// cannot be written.
  void SetBuffer(UINT Format, const void* Data, std::size_t Size);
  /// The block of Format (owned by the clipboard), or none. The block is only
  /// valid while the clipboard stays open: call it between Open and Close.
  HANDLE GetAsHandle(UINT Format);
  /// Hands a block made with GlobalAlloc to the clipboard, which takes it over
  /// (on failure the block is freed and EClipboardException raised).
  void SetAsHandle(UINT Format, HANDLE Value);

  /// The text on the clipboard (up to its first NUL), or "" when it holds none.
  std::string AsText();
  /// Puts text on the clipboard, replacing its contents.
  void SetAsText(const std::string& Value);

 protected:
  /// Before a write: empties the clipboard at the first write of an opening.
  void Adding();

 private:
  friend class TClipboardOpening;
  /// Ends one opening without raising (on the way out of an error).
  void CloseQuietly();

  int FOpenCount = 0;
  bool FEmptied = false;
};

/// The clipboard of the process, created on first use.
VEL_EXPORT TClipboard* Clipboard();

}  // namespace vel::platform
