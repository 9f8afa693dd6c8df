// TClipboard on a real X server (Xvfb under scripts/test): text shared with
// other programs through xclip, and a block of a registered format read by a
// second program of ours.
#include <gtest/gtest.h>

#include <string>

#include "support/x11_connect.h"
#include "support/x11_process.h"
#include "velstudio/platform/controls/clipbrd.h"

using namespace vel::platform;
using x11test::PumpUntil;
using x11test::RunPumping;
using x11test::Shell;

namespace {

class ClipboardX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
  }
  void TearDown() override { ResetWindowSystem(); }
};

}  // namespace

TEST_F(ClipboardX11, TextSetThroughAsTextIsPastedByOtherPrograms) {
  const std::string Text = "Grüße from velstudio — 你好";
  Clipboard()->SetAsText(Text);
  EXPECT_EQ(RunPumping({"xclip", "-o", "-selection", "clipboard"}), Text);
  const std::string Targets = RunPumping({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
  EXPECT_NE(Targets.find("UTF8_STRING"), std::string::npos) << Targets;
}

TEST_F(ClipboardX11, TextCopiedInOtherProgramsIsReadByAsText) {
  ASSERT_EQ(Shell("printf 'copied in xclip: \\303\\274ber' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
  ASSERT_TRUE(PumpUntil([] { return Clipboard()->HasFormat(CF_TEXT); }));
  EXPECT_EQ(Clipboard()->AsText(), "copied in xclip: über");
  // A program that offers its text only as Latin-1 STRING: read and turned into UTF-8.
  ASSERT_EQ(Shell("printf 'latin \\374' | xclip -selection clipboard -t STRING -i >/dev/null 2>&1"), 0);
  ASSERT_TRUE(PumpUntil([] { return Clipboard()->AsText() == "latin ü"; })) << Clipboard()->AsText();
  // Taking the clipboard back ends the xclip that served it.
  Clipboard()->SetAsText("ours again");
  EXPECT_EQ(Clipboard()->AsText(), "ours again");
}

TEST_F(ClipboardX11, ABlockOfARegisteredFormatIsReadByASecondProgramOfOurs) {
  const UINT Format = RegisterClipboardFormat("VEL Components");
  const char Bytes[] =
      "TPF0\x07TButton\x07"
      "Button1\0\x01\xfe end";
  const std::string Block(Bytes, sizeof Bytes - 1);
  Clipboard()->Open();
  Clipboard()->SetBuffer(Format, Block.data(), Block.size());
  Clipboard()->SetAsText("and some text");
  Clipboard()->Close();
  const std::string Read = RunPumping({VEL_CLIPBOARD_PEER, "VEL Components"});
  ASSERT_GE(Read.size(), Block.size()) << Read;
  EXPECT_EQ(Read.substr(0, Block.size()), Block);
  EXPECT_EQ(Read.substr(Block.size()), std::string(Read.size() - Block.size(), '\0')) << "only padding follows";
  EXPECT_EQ(Read.size() % 16, 0u);
  // A format the clipboard does not hold: the peer finds nothing.
  RegisterClipboardFormat("VEL Nothing");
  EXPECT_EQ(RunPumping({VEL_CLIPBOARD_PEER, "VEL Nothing"}), "");
}
