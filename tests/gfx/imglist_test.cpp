// Image lists: one image per Add whatever the bitmap's size, masks and
// transparency, copies out, drawing, change links, and the images written
// and read with the component.
#include "velstudio/platform/gfx/imglist.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/gfx_test_util.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace {

using namespace vel::platform;
using namespace gfxtest;

std::unique_ptr<TBitmap> Solid(int W, int H, TColor C) {
  // The brush alone, through FillRect, paints the whole W x H bitmap in colour C.
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

/// The alpha of a pixel of a bitmap (0 transparent, 255 opaque).
int Alpha(TBitmap& B, int X, int Y) {
  // Flushing makes cairo finish pending drawing into the image data before the raw row is read;
  // the shift keeps the word's top byte.
  cairo_surface_t* S = B.Surface();
  cairo_surface_flush(S);
  const auto* Row =
      reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S));
  return int(Row[X] >> 24);
}

TEST(ImageListTest, EachAddAddsExactlyOneImageScaledToTheListSize) {
  TImageList List(nullptr);
  EXPECT_EQ(List.Width(), 16);
  EXPECT_EQ(List.Height(), 16);
  // A 24 x 24 picture: left half red, right half blue.
  auto Big = Solid(24, 24, clRed);
  Big->Canvas()->Brush()->SetColor(clBlue);
  Big->Canvas()->FillRect(Rect(12, 0, 24, 24));
  // Add returns the index of the new image, 0 through 9 here, whatever the bitmap's size.
  for (int I = 0; I < 10; ++I) EXPECT_EQ(List.Add(Big.get(), nullptr), I);
  EXPECT_EQ(List.Count(), 10) << "ten bitmaps, ten images";
  EXPECT_EQ(List.Add(Solid(48, 16, clLime).get(), nullptr), 10) << "a wide bitmap is one image too";
  TBitmap Out;
  List.GetBitmap(3, &Out);
  EXPECT_EQ(Out.Width(), 16);
  EXPECT_EQ(Out.Height(), 16);
  // Scaling 24 to 16 moves the red/blue split from 12 to 12 x 16 / 24 = 8, so column 2 is red and
  // column 13 is blue.
  EXPECT_EQ(Out.Canvas()->Pixels(2, 8), clRed) << "scaled, not cropped: both halves are there";
  EXPECT_EQ(Out.Canvas()->Pixels(13, 8), clBlue);
  List.GetBitmap(10, &Out);
  EXPECT_EQ(Out.Canvas()->Pixels(15, 15), clLime);
  // Deleting one of 11 images leaves 10.
  List.Delete(0);
  EXPECT_EQ(List.Count(), 10);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(ImageListTest, MasksAndTransparentColoursMakePixelsTransparent) {
  TImageList List(nullptr);
  auto Image = Solid(16, 16, clRed);
  auto Mask = Solid(16, 16, clBlack);
  Mask->Canvas()->Brush()->SetColor(clWhite);
  // The white mask pixels, columns 0..7, mark the image pixels that become transparent.
  Mask->Canvas()->FillRect(Rect(0, 0, 8, 16));  // the left half is masked out
  List.Add(Image.get(), Mask.get());
  // A bitmap marked transparent loses its transparent colour (the bottom-left pixel's).
  auto Keyed = Solid(16, 16, clFuchsia);
  Keyed->Canvas()->Brush()->SetColor(clGreen);
  Keyed->Canvas()->FillRect(Rect(4, 4, 12, 12));
  Keyed->SetTransparent(true);
  List.Add(Keyed.get(), nullptr);
  Keyed->SetTransparent(false);
  // With transparency off, AddMasked makes the given colour transparent instead: green is dropped
  // and fuchsia stays.
  List.AddMasked(Keyed.get(), clGreen);
  TBitmap Out;
  List.GetBitmap(0, &Out);
  // In image 0, masked column 2 has alpha 0, while unmasked column 12 is opaque red.
  EXPECT_EQ(Alpha(Out, 2, 8), 0);
  EXPECT_EQ(Alpha(Out, 12, 8), 255);
  EXPECT_EQ(Out.Canvas()->Pixels(12, 8), clRed);
  List.GetBitmap(1, &Out);
  // In image 1, the fuchsia border, (0, 0) included, is transparent, and the green at (8, 8)
  // stays.
  EXPECT_EQ(Alpha(Out, 0, 0), 0);
  EXPECT_EQ(Out.Canvas()->Pixels(8, 8), clGreen);
  List.GetBitmap(2, &Out);
  EXPECT_EQ(Alpha(Out, 8, 8), 0);
  EXPECT_EQ(Out.Canvas()->Pixels(0, 0), clFuchsia);
  // Drawn: transparent pixels leave the ground; a disabled image is grey and faint.
  auto Ground = Solid(40, 20, clWhite);
  List.Draw(Ground->Canvas(), 0, 0, 0);
  // With false as the last argument, image 0 is drawn at (20, 0); pixel (32, 8) is image column
  // 12, which is opaque red in the normal draw.
  List.Draw(Ground->Canvas(), 20, 0, 0, false);
  List.Draw(Ground->Canvas(), 0, 0, 7);  // no such image: nothing drawn
  List.Draw(Ground->Canvas(), 0, 0, -1);
  EXPECT_EQ(Ground->Canvas()->Pixels(2, 8), clWhite);
  EXPECT_EQ(Ground->Canvas()->Pixels(12, 8), clRed);
  const TColor Faint = Ground->Canvas()->Pixels(32, 8);
  EXPECT_EQ(GetRValue(Faint), GetGValue(Faint)) << "grey";
  EXPECT_GT(Luma(Faint), 128) << "faint on white";
}

TEST(ImageListTest, BadInputRaisesClearErrors) {
  TImageList List(nullptr);
  List.Add(Solid(16, 16, clRed).get(), nullptr);
  TBitmap Out;
  // Only index 0 exists, so both 1 and -1 are out of range.
  EXPECT_THROW(List.GetBitmap(1, &Out), EListError);
  EXPECT_THROW(List.GetBitmap(-1, &Out), EListError);
  EXPECT_THROW(List.Delete(5), EListError);
  // A null bitmap, an empty bitmap, a zero width or an oversized height all throw
  // EInvalidOperation.
  EXPECT_THROW(List.Add(nullptr, nullptr), EInvalidOperation);
  TBitmap Empty;
  EXPECT_THROW(List.Add(&Empty, nullptr), EInvalidOperation);
  EXPECT_THROW(List.SetWidth(0), EInvalidOperation);
  EXPECT_THROW(List.SetHeight(100000), EInvalidOperation);
  EXPECT_EQ(List.Count(), 1) << "nothing changed";
  List.SetSize(24, 24);
  EXPECT_EQ(List.Count(), 0) << "a new size empties the list";
}

TEST(ImageListTest, ChangeLinksHearEveryChangeUntilTheyGo) {
  auto List = std::make_unique<TImageList>(nullptr);
  int A = 0, B = 0, Own = 0;
  auto LinkA = std::make_unique<TChangeLink>();
  TChangeLink LinkB;
  LinkA->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, List.get());
    ++A;
  };
  LinkB.OnChange = [&](TObject*) { ++B; };
  List->OnChange = [&](TObject*) { ++Own; };
  // Every registered link's OnChange fires on each change, alongside the list's own OnChange.
  List->RegisterChanges(LinkA.get());
  List->RegisterChanges(&LinkB);
  List->Add(Solid(16, 16, clRed).get(), nullptr);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 1);
  EXPECT_EQ(Own, 1);
  // Between BeginUpdate and EndUpdate, notices are held back; the two adds and the delete produce
  // one notice when EndUpdate runs.
  List->BeginUpdate();
  List->Add(Solid(16, 16, clRed).get(), nullptr);
  List->Add(Solid(16, 16, clRed).get(), nullptr);
  List->Delete(0);
  EXPECT_EQ(A, 1);
  List->EndUpdate();
  EXPECT_EQ(A, 2) << "one notice for the whole update";
  LinkA.reset();  // a link that goes unregisters itself
  List->Clear();
  // B counts the first Add, the EndUpdate notice and the Clear, 3 in all, while the destroyed
  // LinkA is no longer called.
  EXPECT_EQ(B, 3);
  List.reset();  // a list that goes leaves its links without a sender
  EXPECT_EQ(LinkB.Sender(), nullptr);
}

TEST(ImageListTest, ImagesAreWrittenAndReadWithTheComponent) {
  TImageList List(nullptr);
  List.SetName("Glyphs");
  List.SetSize(20, 12);
  auto Image = Solid(20, 12, clRed);
  auto Mask = Solid(20, 12, clBlack);
  Mask->Canvas()->Brush()->SetColor(clWhite);
  Mask->Canvas()->FillRect(Rect(0, 0, 5, 12));
  List.Add(Image.get(), Mask.get());
  List.Add(Solid(20, 12, TColor(0x336699)).get(), nullptr);
  EXPECT_NE(GetPropInfo(&List, "Width"), nullptr);
  TMemoryStream S;
  S.WriteComponent(&List);
  S.SetPosition(0);
  TImageList Copy(nullptr);
  // ReadComponent fills the existing Copy from the stream, which must then match List pixel for
  // pixel, alpha included.
  S.ReadComponent(&Copy);
  EXPECT_EQ(Copy.Width(), 20);
  EXPECT_EQ(Copy.Height(), 12);
  ASSERT_EQ(Copy.Count(), 2);
  TBitmap A, B;
  for (int I = 0; I < 2; ++I) {
    List.GetBitmap(I, &A);
    Copy.GetBitmap(I, &B);
    for (int Y = 0; Y < 12; ++Y)
      for (int X = 0; X < 20; ++X) {
        ASSERT_EQ(A.Canvas()->Pixels(X, Y), B.Canvas()->Pixels(X, Y)) << I << ": " << X << "," << Y;
        ASSERT_EQ(Alpha(A, X, Y), Alpha(B, X, Y)) << I << ": " << X << "," << Y;
      }
  }
  // A damaged image count is refused and leaves the list as it was.
  const std::uint8_t* Data = S.Memory();
  // "VIL1" + 4 ends the pattern before the string's terminating zero, so only the four letters are
  // matched.
  const std::uint8_t* Magic = std::search(Data, Data + S.Size(), "VIL1", "VIL1" + 4);
  ASSERT_NE(Magic, Data + S.Size());
  // The byte 12 past the marker becomes 3 while the list holds 2 images; ReadComponent must throw
  // EReadError and leave Copy untouched.
  S.Memory()[Magic - Data + 12] = 3;
  S.SetPosition(0);
  EXPECT_THROW(S.ReadComponent(&Copy), EReadError);
  EXPECT_EQ(Copy.Count(), 2);
  // Assign copies size and images; an empty list writes no image data.
  TImageList Third(nullptr);
  Third.Assign(&List);
  EXPECT_EQ(Third.Count(), 2);
  EXPECT_EQ(Third.Width(), 20);
  TImageList Empty(nullptr);
  TMemoryStream E;
  E.WriteComponent(&Empty);
  const std::uint8_t* EData = E.Memory();
  EXPECT_EQ(std::search(EData, EData + E.Size(), "VIL1", "VIL1" + 4), EData + E.Size());
}

}  // namespace
