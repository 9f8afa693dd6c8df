// A second program of ours for the X11 component clipboard tests: on a form
// like the copying program's (Form1 with the stage Stage1 and PopupMenu1), it
// pastes the components of the system clipboard onto the stage and writes
// each pasted component in the text form, followed by its parent's name, to
// standard output.
//
//   component_paste_peer
#include <cstdio>
#include <string>

#include "support/x11_connect.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

int main(int Argc, char** Argv) {
  if (Argc != 1) {
    std::fprintf(stderr, "usage: %s\n", Argv[0]);
    return 2;
  }
  if (!ConnectX11()) {
    std::fprintf(stderr, "%s: no X display\n", Argv[0]);
    return 3;
  }
  int Status = 0;
  {
    auto* Form = new TForm(Application());
    Form->SetName("Form1");
    auto* Menu = new TPopupMenu(Form);
    Menu->SetName("PopupMenu1");
    auto* Stage = new TPanel(Form);
    Stage->SetName("Stage1");
    Stage->SetParent(Form);
    const int Before = Stage->ComponentCount();
    vel::WynClipboard()->GetComponents(Stage, Stage, 4, 4);
    std::string Out;
    for (int I = Before; I < Stage->ComponentCount(); ++I) {
      TComponent* C = Stage->Components(I);
      TMemoryStream Binary;
      TStringStream Text;
      Binary.WriteComponent(C);
      Binary.SetPosition(0);
      ObjectBinaryToText(&Binary, &Text);
      auto* Control = dynamic_cast<TControl*>(C);
      Out += Text.DataString() + "parent: " + (Control && Control->Parent() ? Control->Parent()->Name() : "") + "\n";
      if (auto* Button = dynamic_cast<TControl*>(C))
        Out += std::string("menu: ") + (Button->PopupMenu() == Menu ? "PopupMenu1" : "none") + "\n";
    }
    if (Stage->ComponentCount() == Before) Status = 1;
    std::fwrite(Out.data(), 1, Out.size(), stdout);
  }
  DoneApplication();
  ResetWindowSystem();
  return Status;
}
