/*
 * Wraps the system clipboard in a TClipboard whose Open and Close nest by a count, so only the
 * outermost pair opens and closes the system clipboard. Each operation opens through a
 * TClipboardOpening guard: on success Close is called and may raise, and when an exception leaves
 * early the destructor closes quietly. Writing empties the old contents once per outermost
 * opening, then hands a global memory block to the system. Clipboard() returns one instance made
 * on its first call.
 */
#include "velstudio/platform/controls/clipbrd.h"

#include <cstring>
#include <memory>

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TClipboard, "Clipbrd");

/// One opening of the clipboard for the length of an operation: Close ends it
/// (and may raise); an error on the way ends it quietly.
class TClipboardOpening {
 public:
  // When Open raises the guard is never built, so nothing is closed.
  explicit TClipboardOpening(TClipboard* C) : FClipboard(C) { C->Open(); }
  ~TClipboardOpening() {
    if (!FClosed) FClipboard->CloseQuietly();
  }
  TClipboardOpening(const TClipboardOpening&) = delete;
  TClipboardOpening& operator=(const TClipboardOpening&) = delete;
  // FClosed is set first, so a Close that raises does not lead the destructor to close a second
  // time.
  void Close() {
    FClosed = true;
    FClipboard->Close();
  }

 private:
  TClipboard* FClipboard;
  bool FClosed = false;
};

namespace {

// Names a format for error messages: text, a registered name in quotes, or else its number.
std::string FormatName(UINT Format) {
  if (Format == CF_TEXT) return "text";
  const std::string Name = GetClipboardFormatName(Format);
  return Name.empty() ? "number " + IntToStr(Format) : "\"" + Name + "\"";
}

}  // namespace

// Releases every open level still held, without raising.
TClipboard::~TClipboard() {
  while (FOpenCount > 0) CloseQuietly();
}

// Only the outermost Open calls the system, and it clears FEmptied so that the first write of this
// opening empties the old contents.
void TClipboard::Open() {
  if (FOpenCount == 0) {
    if (!OpenClipboard(nullptr)) throw EClipboardException("Cannot open the clipboard");
    FEmptied = false;
  }
  ++FOpenCount;
}

// A Close without an Open is ignored. It raises only when this opening emptied the clipboard and
// the system close failed.
void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount > 0) return;
  const bool Handed = CloseClipboard();
  if (!Handed && FEmptied)
    throw EClipboardException("The system would not take the new contents of the clipboard: another program keeps it");
}

// Counts like Close but never raises; used on error paths and by the destructor.
void TClipboard::CloseQuietly() {
  if (FOpenCount > 0 && --FOpenCount == 0) CloseClipboard();
}

// Empties only once per opening, so several formats written inside one outer Open stay together.
void TClipboard::Adding() {
  if (FEmptied) return;
  EmptyClipboard();
  FEmptied = true;
}

void TClipboard::Clear() {
  TClipboardOpening Opening(this);
  EmptyClipboard();
  FEmptied = true;
  Opening.Close();
}

bool TClipboard::HasFormat(UINT Format) { return IsClipboardFormatAvailable(Format); }

// Copies Size bytes into a new movable global block; a Size of 0 hands over an empty block with
// nothing copied.
void TClipboard::SetBuffer(UINT Format, const void* Data, std::size_t Size) {
  if (!Data && Size > 0) throw EArgumentException("SetBuffer: no data for a block of " + IntToStr(Size) + " bytes");
  HGLOBAL Mem = GlobalAlloc(GHND, Size);
  if (Size > 0) {
    std::memcpy(GlobalLock(Mem), Data, Size);
    GlobalUnlock(Mem);
  }
  SetAsHandle(Format, Mem);
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  // A format nobody can ask for is refused before the contents are emptied.
  if (Format != CF_TEXT && GetClipboardFormatName(Format).empty()) {
    // The clipboard keeps the block only when SetClipboardData succeeds; on both refusals it is
    // freed before raising.
    GlobalFree(Value);
    throw EClipboardException("Cannot write a block of format " + FormatName(Format) +
                              " to the clipboard: only text and registered formats can be written");
  }
  TClipboardOpening Opening(this);
  Adding();
  if (!SetClipboardData(Format, Value)) {
    GlobalFree(Value);
    throw EClipboardException("Cannot write a block of format " + FormatName(Format) + " to the clipboard");
  }
  Opening.Close();
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
  TClipboardOpening Opening(this);
  HANDLE H = GetClipboardData(Format);
  Opening.Close();
  return H;
}

std::string TClipboard::AsText() {
  TClipboardOpening Opening(this);
  std::string S;
  if (HANDLE Mem = GetClipboardData(CF_TEXT)) {
    if (const char* P = static_cast<const char*>(GlobalLock(Mem))) {
      // strnlen stops at the first zero byte or at the block size, whichever comes first; a
      // missing or unlockable block leaves S empty.
      S.assign(P, strnlen(P, GlobalSize(Mem)));
      GlobalUnlock(Mem);
    }
  }
  Opening.Close();
  return S;
}

// The size includes the terminating zero.
void TClipboard::SetAsText(const std::string& Value) { SetBuffer(CF_TEXT, Value.c_str(), Value.size() + 1); }

TClipboard* Clipboard() {
  // Made on the first call and destroyed at program exit, which closes any open levels left.
  static const std::unique_ptr<TClipboard> Instance = std::make_unique<TClipboard>();
  return Instance.get();
}

}  // namespace vel::platform
