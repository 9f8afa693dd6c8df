// The component clipboard on a real X server (Xvfb under scripts/test):
// controls copied through the design center are pasted by a second program of
// ours, and other programs see the copy as text.
#include <gtest/gtest.h>

#include <string>

#include "support/window_fixture.h"
#include "support/x11_connect.h"
#include "support/x11_process.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;
using x11test::PumpUntil;
using x11test::RunPumping;
using x11test::Shell;

namespace {

class ComponentClipboardX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    // Skips rather than fails when no display is set. If DISPLAY is set but the connection fails,
    // the test fails instead, so a broken Xvfb setup is not hidden.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Form = new TForm(Application());
    Form->SetName("Form1");
    Form->SetBounds(0, 0, 400, 300);
    Menu = new TPopupMenu(Form);
    Menu->SetName("PopupMenu1");
    Stage = new TPanel(Form);
    Stage->SetName("Stage1");
    Stage->SetParent(Form);
    Stage->SetBounds(10, 10, 380, 280);
    Button = new TButton(Stage);
    Button->SetName("Button1");
    Button->SetParent(Stage);
    Button->SetBounds(30, 40, 90, 25);
    // The caption has non-ASCII letters, so the clipboard text must carry them as UTF-8 both ways;
    // the paste test checks them at the end.
    Button->SetCaption("Grüße");
    Button->SetPopupMenu(Menu);
    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Form->Show();
    Manager->SetIsDesigning(true);
    ProcessMessages();
  }
  void TearDown() override {
    DoneApplication();
    ResetWindowSystem();
  }

  TForm* Form = nullptr;
  TPopupMenu* Menu = nullptr;
  TPanel* Stage = nullptr;
  TButton* Button = nullptr;
  TVelDesignManager* Manager = nullptr;
  TVelDesignCenter* Center = nullptr;
};

TEST_F(ComponentClipboardX11, ASecondProgramOfOursPastesWhatTheCenterCopied) {
  Center->SelCompList()->Clear();
  Center->SelCompList()->Add(Button);
  Center->CopySelComps();
  // This process owns the clipboard selection, so it must keep handling X events while the peer
  // reads it. RunPumping returns the peer's standard output.
  const std::string Pasted = RunPumping({VEL_COMPONENT_PASTE_PEER});
  EXPECT_NE(Pasted.find("object Button1: TButton"), std::string::npos) << Pasted;
  // The peer pastes with an offset of 4,4 onto its stage, so Left 30 becomes 34 and Top 40 becomes
  // 44.
  EXPECT_NE(Pasted.find("Left = 34"), std::string::npos) << Pasted;
  EXPECT_NE(Pasted.find("Top = 44"), std::string::npos) << Pasted;
  EXPECT_NE(Pasted.find("parent: Stage1"), std::string::npos) << Pasted;
  // The reference to the copying program's Form1.PopupMenu1 finds the second program's own.
  EXPECT_NE(Pasted.find("menu: PopupMenu1"), std::string::npos) << Pasted;
  EXPECT_EQ(Pasted.find("<timeout>"), std::string::npos) << Pasted;
}

TEST_F(ComponentClipboardX11, OtherProgramsSeeTheCopyAsText) {
  Center->SelCompList()->Clear();
  Center->SelCompList()->Add(Button);
  Center->CopySelComps();
  const std::string Text = RunPumping({"xclip", "-o", "-selection", "clipboard"});
  // rfind with position 0 only matches at the start, so this checks that the text begins with the
  // object header.
  EXPECT_EQ(Text.rfind("object Button1: TButton\n", 0), 0u) << Text;
  // In plain text the menu reference is qualified by the owning form's name.
  EXPECT_NE(Text.find("PopupMenu = Form1.PopupMenu1"), std::string::npos) << Text;
  EXPECT_NE(Text.find("end"), std::string::npos) << Text;
  // The TARGETS request lists every format the owner offers. Both the components format and
  // UTF8_STRING must be there, the second being what plain text readers use.
  const std::string Targets = RunPumping({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
  EXPECT_NE(Targets.find("VEL Components"), std::string::npos) << Targets;
  EXPECT_NE(Targets.find("UTF8_STRING"), std::string::npos) << Targets;
}

TEST_F(ComponentClipboardX11, TextFromAnotherProgramPastesNothing) {
  // xclip takes clipboard ownership with text that merely looks like a component. PumpUntil then
  // waits until this process sees that text offered.
  ASSERT_EQ(Shell("printf 'object Button9: TButton\\nend\\n' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
  ASSERT_TRUE(PumpUntil([] { return Clipboard()->HasFormat(CF_TEXT); }));
  const int Before = Stage->ComponentCount();
  // Only text is on offer, not the components format, so nothing is pasted and the stage keeps its
  // component count.
  EXPECT_EQ(Center->PasteComps(), nullptr);
  EXPECT_EQ(Stage->ComponentCount(), Before);
  // Our own copy afterwards is pasted in this program too.
  Center->SelCompList()->Clear();
  Center->SelCompList()->Add(Button);
  Center->CopySelComps();
  TComponent* Pasted = Center->PasteComps();
  ASSERT_NE(Pasted, nullptr);
  // The pasted copy keeps the UTF-8 caption, and its menu reference resolves to this form's own
  // PopupMenu1.
  EXPECT_EQ(dynamic_cast<TButton*>(Pasted)->Caption(), "Grüße");
  EXPECT_EQ(dynamic_cast<TButton*>(Pasted)->PopupMenu(), Menu);
}

}  // namespace
