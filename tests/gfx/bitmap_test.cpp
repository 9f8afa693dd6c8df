// Bitmaps and pictures: size, canvas, copies, and PNG files.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "support/gfx_test_util.h"
#include "velstudio/platform/gfx/bitmap.h"

namespace {

using namespace vel::platform;
using namespace gfxtest;

::testing::AssertionResult SamePixels(TBitmap& A, TBitmap& B) {
  // Sizes are compared first, so the pixel loop below only runs when both bitmaps have the same
  // bounds and never reads outside the smaller one.
  if (A.Width() != B.Width() || A.Height() != B.Height())
    return ::testing::AssertionFailure() << "sizes differ: " << A.Width() << "x" << A.Height() << " and " << B.Width()
                                         << "x" << B.Height();
  // Pixels are scanned row by row, and the result names only the first pixel that differs in that
  // order.
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Canvas()->Pixels(X, Y) != B.Canvas()->Pixels(X, Y))
        return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") differs";
  return ::testing::AssertionSuccess();
}

// A small scene: a filled rectangle, a dotted frame and a line of text.
void DrawScene(TCanvas* C) {
  // The whole 120x60 area is filled first, so every pixel that the later steps leave alone reads
  // back as the face colour.
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Rect(0, 0, 120, 60));
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clHighlight);
  // With a black pen and a highlight brush, this draws a black outline with a highlight fill.
  C->Rectangle(4, 4, 24, 20);
  // A dotted pen with a clear brush draws only the frame's outline and leaves the inside at the
  // ground colour.
  C->Pen()->SetStyle(psDot);
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(30, 4, 60, 20);
  // The pen goes back to solid, so the canvas is not left with the dotted style.
  C->Pen()->SetStyle(psSolid);
  C->Font()->SetColor(clBtnText);
  C->TextOut(6, 30, "Scene");
}

TEST(BitmapTest, SceneMatchesExpectedPixelsAndIsSavedAsPng) {
  TBitmap B(120, 60);
  TCanvas* C = B.Canvas();
  DrawScene(C);
  // The expected values for clBtnFace and clHighlight are passed through ColorToRGB before
  // comparing with pixels read back, while clBlack is compared as it is.
  const TColor Face = TColor(ColorToRGB(clBtnFace));
  const TColor Highlight = TColor(ColorToRGB(clHighlight));
  // The filled rectangle: outline and fill.
  EXPECT_EQ(C->Pixels(4, 4), clBlack);
  // The right and bottom edges are exclusive: Rectangle(4, 4, 24, 20) puts its outline on x 4..23
  // and y 4..19, so (24, 20) is still ground.
  EXPECT_EQ(C->Pixels(23, 19), clBlack);
  EXPECT_EQ(C->Pixels(14, 12), Highlight);
  EXPECT_EQ(C->Pixels(24, 20), Face);
  EXPECT_EQ(C->Pixels(3, 3), Face);
  // The dotted frame: alternating along the top, ground showing through.
  EXPECT_EQ(C->Pixels(30, 4), clBlack);
  // The dots alternate one pixel on and one off: x 30 and 32 are black and x 31 is face. Down the
  // left edge, y 4 and 6 are black and y 5 is face.
  EXPECT_EQ(C->Pixels(31, 4), Face);
  EXPECT_EQ(C->Pixels(32, 4), clBlack);
  EXPECT_EQ(C->Pixels(30, 6), clBlack);
  EXPECT_EQ(C->Pixels(30, 5), Face);
  EXPECT_EQ(C->Pixels(45, 12), Face);
  // The text: ink inside its box, none in the rest of that row band.
  const TRect TextBox = Bounds(6, 30, C->TextWidth("Scene"), C->TextHeight("Scene"));
  EXPECT_GT(Count(B, TextBox, Dark), 20);
  // The band from y 24 to 60 covers the full width. Equal dark counts in the band and in the text
  // box mean there is no ink outside the box.
  EXPECT_EQ(Count(B, Rect(0, 24, 120, 60), Dark), Count(B, TextBox, Dark));

  const std::string File = OutputDir() + "/scene.png";
  // The file is removed first, so the exists check can only pass if this save wrote it.
  std::filesystem::remove(File);
  B.SaveToFile(File);
  ASSERT_TRUE(std::filesystem::exists(File));
  TBitmap Loaded;
  Loaded.LoadFromFile(File);
  // The PNG round trip must keep every pixel exactly.
  EXPECT_TRUE(SamePixels(B, Loaded));
}

TEST(BitmapTest, SizeAndNewPixels) {
  TBitmap B;
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Width(), 0);
  int Changes = 0;
  // OnChange counts notifications, so the test can tell a real resize apart from a no-op.
  B.OnChange = [&](TObject*) { ++Changes; };
  B.SetSize(10, 5);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(B.Empty());
  // A new 10x5 bitmap starts all white: 10 * 5 = 50 pixels.
  EXPECT_EQ(Count(B, Rect(0, 0, 10, 5), [](TColor P) { return P == clWhite; }), 50);
  B.SetSize(10, 5);
  // Setting the size it already has fires no change.
  EXPECT_EQ(Changes, 1);

  B.Canvas()->Pen()->SetColor(clRed);
  B.Canvas()->SetPixels(9, 4, clBlue);
  // Growing keeps the old pixels and adds white ones.
  B.SetWidth(20);
  B.SetHeight(8);
  EXPECT_EQ(B.Canvas()->Pixels(9, 4), clBlue);
  EXPECT_EQ(B.Canvas()->Pixels(19, 7), clWhite);
  // The canvas is the same object, drawing on the new pixels, its pen kept.
  EXPECT_EQ(B.Canvas()->Pen()->Color(), clRed);
  B.Canvas()->MoveTo(15, 6);
  B.Canvas()->LineTo(19, 6);
  EXPECT_EQ(B.Canvas()->Pixels(16, 6), clRed);
  // Shrinking keeps what stays inside.
  B.SetSize(10, 5);
  EXPECT_EQ(B.Canvas()->Pixels(9, 4), clBlue);
  // Reading outside the bitmap, at x 10 of a width of 10, gives clNone.
  EXPECT_EQ(B.Canvas()->Pixels(10, 4), clNone);

  // A negative width ends as 0, which makes the bitmap empty; the height of 4 is still kept, as
  // checked below.
  B.SetSize(-3, 4);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Width(), 0);
  // A size that is too large throws EInvalidGraphic and leaves the 0x4 size unchanged.
  EXPECT_THROW(B.SetSize(100000, 100000), EInvalidGraphic);
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 4);
}

TEST(BitmapTest, AssignMakesAnIndependentCopy) {
  TBitmap Source(6, 4);
  Source.Canvas()->SetPixels(2, 1, clRed);
  Source.SetTransparent(true);
  TBitmap Copy;
  // The pen colour is set before Assign to show that Assign copies pixels and transparency but not
  // the target's canvas pen.
  Copy.Canvas()->Pen()->SetColor(clGreen);
  Copy.Assign(&Source);
  EXPECT_TRUE(SamePixels(Source, Copy));
  EXPECT_TRUE(Copy.Transparent());
  Copy.Canvas()->SetPixels(2, 1, clBlue);
  EXPECT_EQ(Source.Canvas()->Pixels(2, 1), clRed);
  EXPECT_EQ(Copy.Canvas()->Pen()->Color(), clGreen);

  // Assigning a bitmap to itself keeps its pixels.
  Copy.Assign(&Copy);
  EXPECT_EQ(Copy.Canvas()->Pixels(2, 1), clBlue);
  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
  TFont Font;
  // Assign from an unrelated type such as TFont throws EConvertError.
  EXPECT_THROW(Copy.Assign(&Font), EConvertError);
}

TEST(BitmapTest, DrawingOntoItself) {
  TBitmap B(8, 8);
  B.Canvas()->SetPixels(0, 0, clRed);
  // The source is read before it is overwritten: (0, 0) lands at (4, 4), and source (1, 1), which
  // is white, lands at (5, 5).
  B.Canvas()->Draw(4, 4, &B);
  EXPECT_EQ(B.Canvas()->Pixels(4, 4), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(5, 5), clWhite);
}

TEST(BitmapFileTest, ErrorsLeaveTheBitmapAsItWas) {
  const std::string Dir = OutputDir();
  TBitmap B(3, 3);
  B.Canvas()->SetPixels(1, 1, clRed);

  EXPECT_THROW(B.LoadFromFile(Dir + "/no-such-file.png"), EFOpenError);
  const std::string NotPng = Dir + "/not-a.png";
  std::ofstream(NotPng) << "this is text, not an image";
  // A file that exists but is not a PNG throws EInvalidGraphic, and neither failed load changes
  // size or pixels.
  EXPECT_THROW(B.LoadFromFile(NotPng), EInvalidGraphic);
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Canvas()->Pixels(1, 1), clRed);

  // A missing folder gives EFCreateError, while an empty bitmap is refused as EInvalidGraphic.
  EXPECT_THROW(B.SaveToFile(Dir + "/no-such-folder/x.png"), EFCreateError);
  TBitmap Empty;
  EXPECT_THROW(Empty.SaveToFile(Dir + "/empty.png"), EInvalidGraphic);
}

TEST(BitmapFileTest, AlphaAndOpaquePixelsSurviveAFile) {
  TBitmap B(5, 2);
  // The odd channel values (1, 2, 3 and 254, 128, 7) would show any swapped or rounded channel.
  // Row 1 stays white.
  const TColor Colors[] = {clRed, clLime, clBlue, RGB(1, 2, 3), RGB(254, 128, 7)};
  for (int X = 0; X < 5; ++X) B.Canvas()->SetPixels(X, 0, Colors[X]);
  const std::string File = OutputDir() + "/colours.png";
  B.SaveToFile(File);
  // Loaded starts at 1x1, so the load must replace the size as well as the pixels.
  TBitmap Loaded(1, 1);
  Loaded.LoadFromFile(File);
  EXPECT_TRUE(SamePixels(B, Loaded));
}

TEST(PictureTest, HoldsACopyOfAGraphic) {
  TBitmap Source(7, 3);
  Source.Canvas()->SetPixels(1, 1, clRed);
  TPicture Picture;
  EXPECT_EQ(Picture.Graphic(), nullptr);
  EXPECT_EQ(Picture.Width(), 0);
  int Changes = 0;
  Picture.OnChange = [&](TObject*) { ++Changes; };
  Picture.Assign(&Source);
  ASSERT_NE(Picture.Graphic(), nullptr);
  // The picture keeps its own graphic, not the source object.
  EXPECT_NE(Picture.Graphic(), &Source);
  EXPECT_EQ(Picture.Width(), 7);
  EXPECT_EQ(Picture.Height(), 3);
  EXPECT_EQ(Picture.Bitmap()->Canvas()->Pixels(1, 1), clRed);
  const int AfterAssign = Changes;
  // Assign may notify more than once, so only "at least one" is required.
  EXPECT_GE(AfterAssign, 1);
  // Drawing on the picture's bitmap is a change of the picture.
  Picture.Bitmap()->Canvas()->SetPixels(0, 0, clBlue);
  // Drawing on the canvas of Picture.Bitmap() raises the picture's own OnChange.
  EXPECT_GT(Changes, AfterAssign);

  // A picture assigns to a bitmap, and from another picture.
  TBitmap Out;
  Out.Assign(&Picture);
  EXPECT_EQ(Out.Canvas()->Pixels(0, 0), clBlue);
  TPicture Other;
  Other.Assign(&Picture);
  EXPECT_EQ(Other.Bitmap()->Canvas()->Pixels(1, 1), clRed);
  EXPECT_NE(Other.Graphic(), Picture.Graphic());

  Picture.Assign(nullptr);
  EXPECT_EQ(Picture.Graphic(), nullptr);
  EXPECT_THROW(Picture.SaveToFile(OutputDir() + "/empty-picture.png"), EInvalidGraphic);
  // Asking for the bitmap of an empty picture makes one.
  EXPECT_TRUE(Picture.Bitmap()->Empty());
  TPen Pen;
  EXPECT_THROW(Picture.Assign(&Pen), EConvertError);
}

TEST(PictureTest, LoadsAndSavesFiles) {
  TBitmap Source(4, 4);
  Source.Canvas()->SetPixels(3, 0, clPurple);
  const std::string File = OutputDir() + "/picture.png";
  Source.SaveToFile(File);
  TPicture Picture;
  Picture.LoadFromFile(File);
  EXPECT_EQ(Picture.Width(), 4);
  EXPECT_EQ(Picture.Bitmap()->Canvas()->Pixels(3, 0), clPurple);
  // A failed load keeps the picture's earlier content, still 4 wide.
  EXPECT_THROW(Picture.LoadFromFile(OutputDir() + "/missing.png"), EFOpenError);
  EXPECT_EQ(Picture.Width(), 4);
}

}  // namespace

// ------------------------------------------------------------ bitmap resources

namespace {

// The alpha of a bitmap pixel (0 transparent, 255 opaque).
int AlphaAt(TBitmap& B, int X, int Y) {
  // Flushing makes pending drawing visible in memory. Each row starts stride bytes apart, and each
  // pixel is read as a 32-bit word whose top byte is taken as alpha.
  cairo_surface_t* S = B.Surface();
  cairo_surface_flush(S);
  const unsigned char* Row = cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S);
  return int(reinterpret_cast<const std::uint32_t*>(Row)[X] >> 24);
}

}  // namespace

TEST(BitmapResourceTest, GlyphsAndIconsLoadByNameWithTheirSizesAndTransparency) {
  struct TCase {
    const char* Name;
    int Size;
  };
  const std::vector<TCase> Cases{
      {"GlyphDefEmpty", 16},
      {"GlyphDefComp", 16},
      {"GlyphDefControl", 16},
      {"GlyphDefForm", 16},
      {"TVelDesignCenter", 24},
      {"TVelCompTreeView", 24},
      {"TVelDesignManager", 24},
      {"TVelDesignCompPopupMenu", 24},
      {"TVelDesignCompPopupMenuEx", 24},
      {"TVelDefDesignCompPopupMenu", 24},
      {"TVelObjInspector", 24},
      {"TVelClassesImageList", 24},
      {"TVelCompPalleteToolBar", 24},
      {"TVelCompPalleteTab", 24},
  };
  // A sheet of every picture at its own size and four times as large, for a look.
  TBitmap Sheet(int(Cases.size()) * 104, 120);
  Sheet.Canvas()->Brush()->SetColor(clBtnFace);
  Sheet.Canvas()->FillRect(Rect(0, 0, Sheet.Width(), Sheet.Height()));
  for (std::size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    TBitmap B;
    B.LoadFromResourceName(HInstance(), Cases[I].Name);
    EXPECT_EQ(B.Width(), Cases[I].Size);
    EXPECT_EQ(B.Height(), Cases[I].Size);
    int Drawn = 0, Clear = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X) {
        const int A = AlphaAt(B, X, Y);
        Drawn += A > 0;
        Clear += A == 0;
      }
    // More than an eighth of the pixels must have alpha above zero: for a 16x16 glyph that is more
    // than 32.
    EXPECT_GT(Drawn, B.Width() * B.Height() / 8) << "a picture is drawn";
    // Only the 16-pixel glyphs must have a fully transparent pixel; the 24-pixel pictures are not
    // checked for this.
    if (Cases[I].Size == 16) {
      EXPECT_GT(Clear, 0) << "the glyph leaves its background transparent";
    }
    // Column start: for I = 2, X = 2 * 104 + 4 = 212.
    const int X = int(I) * 104 + 4;
    Sheet.Canvas()->Draw(X, 4, &B);
    Sheet.Canvas()->StretchDraw(Rect(X, 20, X + B.Width() * 4, 20 + B.Height() * 4), &B);
  }
  Sheet.SaveToFile(OutputDir() + "/resource_bitmaps.png");

  // The form glyph: a frame, a title bar and grid dots on white.
  TBitmap Form;
  // The name is given in lower case here, but it loads the same glyph as "GlyphDefForm" in the
  // table.
  Form.LoadFromResourceName(HInstance(), "glyphdefform");
  EXPECT_TRUE(Dark(Form.Canvas()->Pixels(0, 8))) << "the frame";
  EXPECT_EQ(Form.Canvas()->Pixels(7, 7), clWhite);
  EXPECT_NE(Form.Canvas()->Pixels(2, 6), clWhite) << "a grid dot";
  EXPECT_EQ(AlphaAt(Form, 0, 0), 0) << "above the window";
}

TEST(BitmapResourceTest, AMissingOrDamagedResourceIsAClearErrorAndChangesNothing) {
  TBitmap B(5, 7);
  try {
    B.LoadFromResourceName(HInstance(), "GlyphDefNothing");
    FAIL() << "a missing bitmap loaded";
  } catch (const EResNotFound& E) {
    // The error message must contain the requested name.
    EXPECT_NE(E.Message().find("GlyphDefNothing"), std::string::npos) << E.Message();
  }
  // The name "velstudio" exists as a string table, which is not a bitmap, and it still gives
  // EResNotFound.
  EXPECT_THROW(B.LoadFromResourceName(HInstance(), "velstudio"), EResNotFound) << "a string table is no bitmap";
  EXPECT_EQ(B.Width(), 5);
  TStringStream NotPng("GIF89a...");
  EXPECT_THROW(B.LoadFromStream(&NotPng), EInvalidGraphic);
  // A PNG cut short.
  TResourceStream Whole(HInstance(), "GlyphDefComp", rtBitmap);
  // Only the first half of a real PNG resource's bytes is kept, so the decoder must reject the
  // stream instead of loading part of an image.
  TStringStream Cut(std::string_view(reinterpret_cast<const char*>(Whole.Memory()), std::size_t(Whole.Size() / 2)));
  EXPECT_THROW(B.LoadFromStream(&Cut), EInvalidGraphic);
  // After all the failed loads, the original 5x7 size is kept.
  EXPECT_EQ(B.Width(), 5);
  EXPECT_EQ(B.Height(), 7);
}
