// A host application in a dozen lines: a form with a panel to design and a
// button on it, a design manager switched on, and a click that selects the
// button. Runs on the display when there is one, headless otherwise; exits 0
// when the click selected the button.
#include <velstudio/velstudio.h>

#include <cstdio>
#include <cstdlib>

using namespace vel;
using namespace vel::platform;

int main() {
  if (std::getenv("DISPLAY")) UseX11Backend();
  auto* Form = new TForm(Application());
  Form->SetBounds(0, 0, 400, 300);
  auto* Stage = new TPanel(Form);
  Stage->SetParent(Form);
  Stage->SetBounds(10, 10, 380, 280);
  auto* Button = new TButton(Stage);
  Button->SetParent(Stage);
  Button->SetBounds(20, 20, 100, 30);
  Button->SetName("Button1");
  auto* Manager = new TVelDesignManager(Form);
  Manager->SetDesignStage(Stage);
  Manager->SetIsDesigning(true);
  Form->Show();
  Application()->ProcessMessages();

  // A real click on the button, through the window system's input routing.
  const TPoint At = Form->ScreenToClient(Button->ClientToScreen(Point(10, 10)));
  InjectMouseMove(Form->Handle(), At);
  InjectMouseButton(Form->Handle(), TInputButton::Left, true, At);
  Application()->ProcessMessages();
  InjectMouseButton(Form->Handle(), TInputButton::Left, false, At);
  Application()->ProcessMessages();

  // The selection is the set of sizers: one, around the button.
  const bool Selected = Manager->Sizers()->Count() == 1 && Manager->Sizers()->GetSizers(0)->Control() == Button;
  std::printf("velstudio %s (headers %s): %s\n", LibraryVersion(), VELSTUDIO_VERSION,
              Selected ? "the click selected Button1" : "the click did not select Button1");
  DoneApplication();
  return Selected ? 0 : 1;
}
