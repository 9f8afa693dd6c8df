// A second program of ours for the X11 clipboard tests: it reads the block of
// a registered format from the system clipboard through TClipboard and writes
// its bytes (the whole block as the clipboard hands it over) to standard output.
//
//   clipboard_peer <format name>
#include <cstdio>

#include "support/x11_connect.h"
#include "velstudio/platform/controls/clipbrd.h"

using namespace vel::platform;

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s <format name>\n", Argv[0]);
    return 2;
  }
  if (!ConnectX11()) {
    std::fprintf(stderr, "%s: no X display\n", Argv[0]);
    return 3;
  }
  const UINT Format = RegisterClipboardFormat(Argv[1]);
  TClipboard* C = Clipboard();
  C->Open();
  HANDLE Block = C->HasFormat(Format) ? C->GetAsHandle(Format) : nullptr;
  if (!Block) {
    C->Close();
    std::fprintf(stderr, "%s: the clipboard holds no block of \"%s\"\n", Argv[0], Argv[1]);
    return 1;
  }
  std::fwrite(GlobalLock(Block), 1, GlobalSize(Block), stdout);
  GlobalUnlock(Block);
  C->Close();
  ResetWindowSystem();
  return 0;
}
