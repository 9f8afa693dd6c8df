// TClipboard on the headless window system: counted opening, blocks and
// text, and the errors of a clipboard that cannot be written.
#include "velstudio/platform/controls/clipbrd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWindowSystem(); }
  void TearDown() override { ResetWindowSystem(); }

  static std::string Block(TClipboard& C, UINT Format) {
    C.Open();
    std::string Bytes;
    if (HANDLE H = C.GetAsHandle(Format)) {
      Bytes.assign(static_cast<const char*>(GlobalLock(H)), GlobalSize(H));
      GlobalUnlock(H);
    }
    C.Close();
    return Bytes;
  }
};

// A headless backend that another program beats to the clipboard every time.
class TRefusingBackend : public THeadlessBackend {
 public:
  bool ClipboardOwned() override { return false; }
};

}  // namespace

TEST_F(ClipboardTest, OpeningIsCountedAndTheWritesOfOneOpeningMakeTheContentsTogether) {
  TClipboard C;
  const UINT Format = RegisterClipboardFormat("VEL Test Block");
  C.SetAsText("old text");
  C.Open();
  C.Open();
  EXPECT_EQ(C.OpenCount(), 2);
  C.SetBuffer(Format, "\x01\x02\x03", 3);  // the first write of the opening empties
  C.SetAsText("new text");                 // later ones add their formats
  C.Close();
  EXPECT_EQ(C.OpenCount(), 1);
  // Still open: the block read now stays valid until the last Close.
  HANDLE H = C.GetAsHandle(Format);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(H)), 3), "\x01\x02\x03");
  GlobalUnlock(H);
  C.Close();
  EXPECT_EQ(C.OpenCount(), 0);
  C.Close();  // one Close too many does nothing
  EXPECT_EQ(C.OpenCount(), 0);
  EXPECT_TRUE(C.HasFormat(Format));
  EXPECT_TRUE(C.HasFormat(CF_TEXT));
  EXPECT_EQ(C.AsText(), "new text");

  // A write in a new opening replaces everything.
  C.SetAsText("only text");
  EXPECT_FALSE(C.HasFormat(Format));
  EXPECT_EQ(C.AsText(), "only text");
  C.Clear();
  EXPECT_FALSE(C.HasFormat(CF_TEXT));
  EXPECT_EQ(C.AsText(), "");
}

TEST_F(ClipboardTest, BlocksComeBackPaddedAndTextRoundTrips) {
  TClipboard C;
  const UINT Format = RegisterClipboardFormat("VEL Test Block");
  const std::string Bytes("TPF0\0\xff\x10 twenty-one b", 21);
  C.SetBuffer(Format, Bytes.data(), Bytes.size());
  const std::string Read = Block(C, Format);
  ASSERT_EQ(Read.size(), 32u) << "the block may be longer than what was written";
  EXPECT_EQ(Read.substr(0, 21), Bytes);
  EXPECT_EQ(Read.substr(21), std::string(11, '\0'));

  for (const std::string& Text :
       std::vector<std::string>{"", "plain", "line one\nline two\n", "中文 ünïcødé", std::string(5000, 'x')}) {
    C.SetAsText(Text);
    EXPECT_EQ(C.AsText(), Text);
  }
  // Another opening of the clipboard (an edit's copy) is seen by the object.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL Mem = GlobalAlloc(GHND, 6);
  std::memcpy(GlobalLock(Mem), "typed", 6);
  GlobalUnlock(Mem);
  SetClipboardData(CF_TEXT, Mem);
  CloseClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "typed");
  EXPECT_EQ(Clipboard(), Clipboard()) << "one clipboard object for the process";
}

TEST_F(ClipboardTest, AFormatNobodyCanAskForIsRefusedAndTheContentsStay) {
  TClipboard C;
  C.SetAsText("keep me");
  try {
    C.SetBuffer(0x1234, "abc", 3);
    FAIL() << "an unregistered format was written";
  } catch (const EClipboardException& E) {
    EXPECT_NE(E.Message().find("4660"), std::string::npos) << E.Message();
  }
  EXPECT_THROW(C.SetBuffer(0, "abc", 3), EClipboardException);
  EXPECT_THROW(C.SetBuffer(CF_TEXT, nullptr, 4), EArgumentException);
  EXPECT_EQ(C.OpenCount(), 0) << "an error leaves the clipboard closed";
  EXPECT_EQ(C.AsText(), "keep me");
}

TEST_F(ClipboardTest, AClipboardTheSystemWillNotHandOverIsAnError) {
  SetBackend(std::make_unique<TRefusingBackend>());
  TClipboard C;
  const UINT Format = RegisterClipboardFormat("VEL Test Block");
  EXPECT_THROW(C.SetBuffer(Format, "abc", 3), EClipboardException);
  EXPECT_EQ(C.OpenCount(), 0);
  // Inside an opening the write succeeds; the last Close reports the failure.
  C.Open();
  C.SetAsText("late");
  EXPECT_THROW(C.Close(), EClipboardException);
  EXPECT_EQ(C.OpenCount(), 0);
  // Reading writes nothing, so it has nothing to hand over.
  EXPECT_NO_THROW(C.AsText());
  SetBackend(std::make_unique<THeadlessBackend>());
}
