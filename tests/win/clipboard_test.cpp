// The in-process clipboard and global memory blocks.
#include <cstring>

#include "support/win_fixture.h"

namespace wintest {
namespace {

// Copies Bytes into a new movable, zero-filled (GHND) block and returns it unlocked; the caller
// owns it until SetClipboardData accepts it, so a block the clipboard refuses must be freed by the
// caller.
HGLOBAL BlockOf(const std::string& Bytes) {
  HGLOBAL Mem = GlobalAlloc(GHND, Bytes.size());
  std::memcpy(GlobalLock(Mem), Bytes.data(), Bytes.size());
  GlobalUnlock(Mem);
  return Mem;
}

TEST_F(WinTest, ClipboardHoldsOneBlockPerFormatPaddedToSixteen) {
  // The same name registers to the same number, and registered numbers start at 0xC000, clear of
  // predefined formats such as CF_TEXT.
  UINT Format = RegisterClipboardFormat("VEL Components");
  EXPECT_EQ(RegisterClipboardFormat("VEL Components"), Format);
  EXPECT_GE(Format, 0xC000u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  const std::string Image =
      "TPF0\x07TButton\x07"
      "Button1";  // 21 bytes
  // A non-null result means the clipboard took the block over; the test keeps no handle to it and
  // never frees it.
  ASSERT_NE(SetClipboardData(Format, BlockOf(Image)), nullptr);
  EXPECT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(Format));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE Mem = GetClipboardData(Format);
  ASSERT_NE(Mem, nullptr);
  // Block sizes round up to a multiple of sixteen, so this image, longer than 16 bytes, comes back
  // in a 32-byte block.
  EXPECT_EQ(GlobalSize(Mem), 32u) << "the block is longer than what was written";
  auto* Bytes = static_cast<const char*>(GlobalLock(Mem));
  EXPECT_EQ(std::string(Bytes, Image.size()), Image);
  // The tail past the image reads as zeros because BlockOf allocates with GHND.
  EXPECT_EQ(std::string(Bytes + Image.size(), 32 - Image.size()), std::string(32 - Image.size(), '\0'));
  GlobalUnlock(Mem);
  // Only the format that was set is present; another format reads as null even while the clipboard
  // is open.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
}

TEST_F(WinTest, ClipboardOpeningIsCounted) {
  // EmptyClipboard and SetClipboardData need the clipboard open; here it is not, so both fail and
  // CloseClipboard below has nothing to close.
  EXPECT_FALSE(EmptyClipboard()) << "closed";
  HGLOBAL Spare = BlockOf("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, Spare), nullptr) << "closed: the caller keeps the block";
  // Freed here because the failed SetClipboardData left the block with the caller.
  GlobalFree(Spare);
  EXPECT_FALSE(CloseClipboard());
  // Two opens need two closes: the clipboard stays open, and readable, until the count is back at
  // zero.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The length 6 keeps the terminating NUL in the block, so the locked memory reads as a C string
  // below.
  SetClipboardData(CF_TEXT, BlockOf(std::string("hello", 6)));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_NE(GetClipboardData(CF_TEXT), nullptr) << "still open once";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
  OpenClipboard(nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hello");
  // GetClipboardData returns the same block again, so this unlocks the one locked above.
  GlobalUnlock(GetClipboardData(CF_TEXT));
  // Emptying while open drops every format at once.
  EmptyClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST_F(WinTest, SettingAFormatAgainReplacesItsBlock) {
  UINT Format = RegisterClipboardFormat("VEL.Test.Replace");
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(Format, BlockOf("first"));
  SetClipboardData(CF_TEXT, BlockOf(std::string("text", 5)));
  SetClipboardData(Format, BlockOf("second"));
  CloseClipboard();
  std::string Data;
  // OwnClipboardData reads a format with the clipboard closed; the second set of Format replaced
  // the first, so two formats remain, not three.
  ASSERT_TRUE(OwnClipboardData(Format, Data));
  EXPECT_EQ(Data, "second");
  // The CF_TEXT block holds "text" plus its NUL, 5 bytes, and the read stops at the NUL.
  ASSERT_TRUE(OwnClipboardData(CF_TEXT, Data));
  EXPECT_EQ(Data, "text") << "text ends at its NUL";
  EXPECT_EQ(OwnClipboardFormats().size(), 2u);
}

TEST_F(WinTest, BlocksOwnedByTheClipboardStayWithIt) {
  UINT Format = RegisterClipboardFormat("VEL.Test.Owned");
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL Mem = BlockOf("owned");
  // On success the same handle comes back and the clipboard now owns the block.
  ASSERT_EQ(SetClipboardData(Format, Mem), Mem);
  EXPECT_EQ(SetClipboardData(CF_TEXT, Mem), nullptr) << "one block cannot serve two formats";
  // GlobalFree returns the handle unchanged when it refuses and null when it frees, as the last
  // test shows.
  EXPECT_EQ(GlobalFree(Mem), Mem) << "freeing a block the clipboard owns fails";
  CloseClipboard();
  std::string Data;
  ASSERT_TRUE(OwnClipboardData(Format, Data));
  EXPECT_EQ(Data, "owned");
  // The refused second SetClipboardData left no CF_TEXT entry behind.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST(WinGlobalMemory, BlocksAndBadHandles) {
  HGLOBAL Mem = GlobalAlloc(GHND, 0);
  // A zero-byte request still yields the minimum 16-byte block.
  EXPECT_EQ(GlobalSize(Mem), 16u);
  EXPECT_EQ(GlobalFree(Mem), nullptr);
  EXPECT_EQ(GlobalLock(Mem), nullptr) << "a freed block cannot be locked";
  // A freed or null handle reports size 0 rather than failing.
  EXPECT_EQ(GlobalSize(Mem), 0u);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  HGLOBAL Big = GlobalAlloc(GHND, 33);
  // 33 bytes round up to the next multiple of sixteen: 48.
  EXPECT_EQ(GlobalSize(Big), 48u);
  GlobalFree(Big);
}

}  // namespace
}  // namespace wintest
