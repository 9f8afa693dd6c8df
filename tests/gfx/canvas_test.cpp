// Canvas shapes and lines drawn on bitmaps, checked pixel by pixel.
#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/gfx_test_util.h"
#include "velstudio/platform/gfx/canvas.h"

namespace {

using namespace vel::platform;
using namespace gfxtest;

// The colours of the pixels of a rectangle's outline, clockwise from the top-left.
std::vector<TColor> Outline(TCanvas* C, const TRect& R) {
  // Each side runs from its own corner up to, but not including, the next corner, so every corner
  // is read once. Rect(2, 2, 7, 7) gives 4 pixels per side, 16 in all. Rect(10, 10, 20, 16) gives
  // 9 + 5 + 9 + 5 = 28.
  std::vector<TColor> Out;
  for (int X = R.Left; X < R.Right - 1; ++X) Out.push_back(C->Pixels(X, R.Top));
  for (int Y = R.Top; Y < R.Bottom - 1; ++Y) Out.push_back(C->Pixels(R.Right - 1, Y));
  for (int X = R.Right - 1; X > R.Left; --X) Out.push_back(C->Pixels(X, R.Bottom - 1));
  for (int Y = R.Bottom - 1; Y > R.Top; --Y) Out.push_back(C->Pixels(R.Left, Y));
  return Out;
}

// Pixels of R (inclusive-exclusive) all of colour Color.
::testing::AssertionResult AllOf(TCanvas* C, const TRect& R, TColor Color) {
  // Stops at the first mismatch and reports its coordinates and hex colour. An empty R, with Right
  // <= Left or Bottom <= Top, passes because no pixel is visited.
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (C->Pixels(X, Y) != Color)
        return ::testing::AssertionFailure()
               << "pixel (" << X << ", " << Y << ") is " << std::hex << int(C->Pixels(X, Y)) << ", not " << int(Color);
  return ::testing::AssertionSuccess();
}

// Pixels on the ring just outside R all of colour Color.
::testing::AssertionResult RingOutside(TCanvas* C, const TRect& R, TColor Color) {
  // O grows R by one pixel on each side. The loop walks all of O and skips whatever PtInRect puts
  // inside R, so only the surrounding one-pixel ring is compared.
  const TRect O = Rect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  for (int Y = O.Top; Y < O.Bottom; ++Y)
    for (int X = O.Left; X < O.Right; ++X)
      if (!PtInRect(R, {X, Y}) && C->Pixels(X, Y) != Color)
        return ::testing::AssertionFailure()
               << "pixel (" << X << ", " << Y << ") outside is " << std::hex << int(C->Pixels(X, Y));
  return ::testing::AssertionSuccess();
}

TEST(CanvasShapeTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  auto B = White(12, 12);
  TCanvas* C = B->Canvas();
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clRed);
  C->Rectangle(2, 2, 7, 7);
  // Right and bottom are exclusive: the outline is on 2..6.
  for (TColor P : Outline(C, Rect(2, 2, 7, 7))) EXPECT_EQ(P, clBlack);
  // With a one-pixel pen on columns and rows 2..6, the brush is left with the 3 x 3 block 3..5.
  EXPECT_TRUE(AllOf(C, Rect(3, 3, 6, 6), clRed));
  // The ring at columns and rows 1 and 7 shows the pen neither spills out nor stops short.
  EXPECT_TRUE(RingOutside(C, Rect(2, 2, 7, 7), clWhite));
  // Reversed corners draw the same rectangle.
  auto B2 = White(12, 12);
  B2->Canvas()->Brush()->SetColor(clRed);
  // 6 + 1 gives 7, so this is Rectangle(7, 7, 2, 2): the first call with its corners swapped. B2
  // keeps the default pen, which PenTest shows is black, so every one of its 144 pixels must match
  // C's.
  B2->Canvas()->Rectangle(6 + 1, 6 + 1, 2, 2);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) ASSERT_EQ(B2->Canvas()->Pixels(X, Y), C->Pixels(X, Y)) << X << "," << Y;
}

TEST(CanvasShapeTest, RectangleWithAClearPenOrBrush) {
  auto B = White(12, 12);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clBlue);
  C->Pen()->SetStyle(psClear);
  C->Rectangle(2, 2, 7, 7);
  // Without an outline the fill leaves out the last column and row.
  EXPECT_TRUE(AllOf(C, Rect(2, 2, 6, 6), clBlue));
  EXPECT_TRUE(RingOutside(C, Rect(2, 2, 6, 6), clWhite));

  auto B2 = White(12, 12);
  TCanvas* C2 = B2->Canvas();
  // A clear brush keeps the white from White inside the box, while the default black pen still
  // draws the full 2..6 outline.
  C2->Brush()->SetStyle(bsClear);
  C2->Rectangle(2, 2, 7, 7);
  for (TColor P : Outline(C2, Rect(2, 2, 7, 7))) EXPECT_EQ(P, clBlack);
  EXPECT_TRUE(AllOf(C2, Rect(3, 3, 6, 6), clWhite));
}

TEST(CanvasShapeTest, FiveByFiveGrabHandle) {
  auto B = White(20, 20);
  TCanvas* C = B->Canvas();
  // clBtnText is a system colour, and Pixels returns the resolved RGB, which for clBtnText is
  // black; hence the clBlack checks.
  C->Pen()->SetColor(clBtnText);
  C->Brush()->SetColor(clBtnText);
  C->Rectangle(Bounds(8, 8, 5, 5));
  // Pen and brush in one colour make the whole 5 x 5 block solid, with nothing outside it.
  EXPECT_TRUE(AllOf(C, Bounds(8, 8, 5, 5), clBlack));
  EXPECT_TRUE(RingOutside(C, Bounds(8, 8, 5, 5), clWhite));
  // Filled and outlined in two colours: a 3x3 inside.
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clHighlight);
  C->Rectangle(Bounds(8, 8, 5, 5));
  for (TColor P : Outline(C, Bounds(8, 8, 5, 5))) EXPECT_EQ(P, clBlack);
  // Pixels reads the resolved colour, so the system colour is compared through ColorToRGB.
  EXPECT_TRUE(AllOf(C, Bounds(9, 9, 3, 3), TColor(ColorToRGB(clHighlight))));
}

TEST(CanvasShapeTest, WidePensCentredOrInsideTheFrame) {
  struct TCase {
    const char* Name;
    TPenStyle Style;
    int Width;
    TRect Ring;    // the outer edge of the outline
    TRect Inside;  // the brush-filled part
  };
  // Wide pens on Rectangle(5, 5, 15, 15). An even width puts the extra pixel inside.
  const TCase Cases[] = {
      {"solid 3", psSolid, 3, Rect(4, 4, 16, 16), Rect(7, 7, 13, 13)},
      {"inside frame 3", psInsideFrame, 3, Rect(5, 5, 15, 15), Rect(8, 8, 12, 12)},
      {"solid 2", psSolid, 2, Rect(5, 5, 15, 15), Rect(7, 7, 13, 13)},
      {"dotted 2 (wide pens are continuous)", psDot, 2, Rect(5, 5, 15, 15), Rect(7, 7, 13, 13)},
  };
  // For solid 3 the pen is centred on the one-pixel outline 5..14, so it spans 4..6 on the left
  // and 13..15 on the right, giving Ring 4..15 and Inside 7..12. psInsideFrame moves the same
  // three pixels to 5..7 and 12..14, giving Inside 8..11. Solid 2 covers 5..6 and 13..14.
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto B = White(20, 20);
    TCanvas* C = B->Canvas();
    C->Pen()->SetWidth(K.Width);
    C->Pen()->SetStyle(K.Style);
    C->Pen()->SetColor(clNavy);
    C->Brush()->SetColor(clYellow);
    C->Rectangle(5, 5, 15, 15);
    const int W = K.Width;
    const TRect& R = K.Ring;
    // Each of the four checks covers a band W pixels thick along one side of Ring; for solid 3 the
    // top band is Rect(4, 4, 16, 7).
    EXPECT_TRUE(AllOf(C, Rect(R.Left, R.Top, R.Right, R.Top + W), clNavy));
    EXPECT_TRUE(AllOf(C, Rect(R.Left, R.Bottom - W, R.Right, R.Bottom), clNavy));
    EXPECT_TRUE(AllOf(C, Rect(R.Left, R.Top, R.Left + W, R.Bottom), clNavy));
    EXPECT_TRUE(AllOf(C, Rect(R.Right - W, R.Top, R.Right, R.Bottom), clNavy));
    EXPECT_TRUE(AllOf(C, K.Inside, clYellow));
    // The white ring one pixel beyond Ring shows the pen reaches no further out.
    EXPECT_TRUE(RingOutside(C, R, clWhite));
  }
}

TEST(CanvasShapeTest, DottedFrameAlternatesSinglePixels) {
  // On a grey ground: with a clear brush the gaps show the ground, with a
  // solid brush they show the brush colour.
  struct TCase {
    TBrushStyle Style;
    TColor Gap;
  };
  for (const TCase& K : {TCase{bsClear, clSilver}, TCase{bsSolid, clYellow}}) {
    SCOPED_TRACE(K.Style == bsClear ? "clear brush" : "solid brush");
    auto B = White(30, 24);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clSilver);
    // FillRect, with the brush still solid, grounds the whole bitmap in silver before the frame is
    // drawn.
    C->FillRect(Rect(0, 0, 30, 24));
    // The pen colour stays at its default black, which Ring[0] expects.
    C->Pen()->SetStyle(psDot);
    // The colour is set before the style because setting a colour makes a clear brush solid again
    // (see BrushTest); the reverse order would turn the bsClear case solid.
    C->Brush()->SetColor(clYellow);
    C->Brush()->SetStyle(K.Style);
    C->Rectangle(10, 10, 20, 16);
    const std::vector<TColor> Ring = Outline(C, Rect(10, 10, 20, 16));
    // A 10 x 6 frame has 9 + 5 + 9 + 5 = 28 outline pixels.
    ASSERT_EQ(Ring.size(), 28u);
    EXPECT_EQ(Ring[0], clBlack);
    for (std::size_t I = 0; I < Ring.size(); ++I) {
      // Even indices are dots and odd ones are gaps. 28 is even, so index 27, the pixel just below
      // the start corner, is a gap, and the pattern closes without two dots touching.
      EXPECT_EQ(Ring[I], I % 2 == 0 ? clBlack : K.Gap) << "outline pixel " << I;
    }
    // The inside, columns 11..18 and rows 11..14, shows the ground with a clear brush and the
    // brush colour with a solid one.
    EXPECT_TRUE(AllOf(C, Rect(11, 11, 19, 15), K.Style == bsClear ? clSilver : clYellow));
    EXPECT_TRUE(RingOutside(C, Rect(10, 10, 20, 16), clSilver));
  }
}

TEST(CanvasShapeTest, FillRectAndFrameRectUseTheBrushOnly) {
  auto B = White(16, 16);
  TCanvas* C = B->Canvas();
  C->Pen()->SetColor(clRed);
  // The red four-pixel pen is there to show that FillRect and FrameRect ignore the pen: no checked
  // pixel comes out red.
  C->Pen()->SetWidth(4);
  C->Brush()->SetColor(clGreen);
  C->FillRect(Rect(2, 3, 6, 9));
  EXPECT_TRUE(AllOf(C, Rect(2, 3, 6, 9), clGreen));
  EXPECT_TRUE(RingOutside(C, Rect(2, 3, 6, 9), clWhite));

  C->Brush()->SetColor(clBlue);
  C->FrameRect(Rect(8, 2, 14, 10));
  // FrameRect draws a one-pixel border in the brush colour, whatever the pen width.
  for (TColor P : Outline(C, Rect(8, 2, 14, 10))) EXPECT_EQ(P, clBlue);
  EXPECT_TRUE(AllOf(C, Rect(9, 3, 13, 9), clWhite));
  EXPECT_TRUE(RingOutside(C, Rect(8, 2, 14, 10), clWhite));

  // A clear brush fills and frames nothing.
  C->Brush()->SetStyle(bsClear);
  // The style is set after the colour, so the brush stays clear; (3, 4) still holds the green from
  // the first FillRect.
  C->FillRect(Rect(0, 0, 16, 16));
  C->FrameRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(C->Pixels(0, 0), clWhite);
  EXPECT_EQ(C->Pixels(3, 4), clGreen);
}

TEST(CanvasShapeTest, HatchedBrushLeavesGaps) {
  auto B = White(16, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clBlack);
  C->Brush()->SetStyle(bsCross);
  C->FillRect(Rect(0, 0, 16, 16));
  // Every pixel is either the hatch colour or the ground, since the two counts add up to 16 x 16 =
  // 256; the hatch draws no blended pixels.
  const int Black = Count(*B, Rect(0, 0, 16, 16), [](TColor P) { return P == clBlack; });
  const int Blank = Count(*B, Rect(0, 0, 16, 16), [](TColor P) { return P == clWhite; });
  // More than 16 black and more than 128 white pixels show there are both lines and gaps, without
  // fixing the hatch spacing.
  EXPECT_GT(Black, 16);
  EXPECT_GT(Blank, 16 * 8);
  EXPECT_EQ(Black + Blank, 256);
}

TEST(CanvasLineTest, LinesLeaveOutTheirEndPoint) {
  auto B = White(12, 12);
  TCanvas* C = B->Canvas();
  C->MoveTo(2, 5);
  // LineTo draws from the pen position up to, but not including, its end point, then moves the pen
  // to the end point.
  C->LineTo(8, 5);
  EXPECT_EQ(C->PenPos(), Point(8, 5));
  // Rect(2, 5, 8, 6) is row 5, columns 2..7: the start pixel is drawn and the end pixel (8, 5) is
  // not.
  EXPECT_TRUE(AllOf(C, Rect(2, 5, 8, 6), clBlack));
  EXPECT_EQ(C->Pixels(8, 5), clWhite);
  EXPECT_EQ(C->Pixels(1, 5), clWhite);

  // Right to left: from 8 down to 3.
  C->MoveTo(8, 7);
  C->LineTo(2, 7);
  EXPECT_TRUE(AllOf(C, Rect(3, 7, 9, 8), clBlack));
  EXPECT_EQ(C->Pixels(2, 7), clWhite);

  // Upwards.
  C->MoveTo(10, 9);
  C->LineTo(10, 2);
  // Rows 3..9 of column 10: the start row 9 is drawn and the end row 2 is not.
  EXPECT_TRUE(AllOf(C, Rect(10, 3, 11, 10), clBlack));
  EXPECT_EQ(C->Pixels(10, 2), clWhite);

  // Diagonal.
  auto D = White(8, 8);
  D->Canvas()->MoveTo(0, 0);
  D->Canvas()->LineTo(5, 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(D->Canvas()->Pixels(I, I), clBlack) << I;
  EXPECT_EQ(D->Canvas()->Pixels(5, 5), clWhite);
  // Exactly five pixels pass Dark, the ones at (0, 0)..(4, 4), so the diagonal adds no shaded
  // neighbours.
  EXPECT_EQ(Count(*D, Rect(0, 0, 8, 8), Dark), 5);
}

TEST(CanvasLineTest, PolylineAndPolygon) {
  auto B = White(20, 20);
  TCanvas* C = B->Canvas();
  C->Pen()->SetColor(clRed);
  C->Polyline({{1, 1}, {6, 1}, {6, 6}});
  // Rect(1, 1, 7, 2) reaches column 6 only because the second segment starts at (6, 1); the first
  // segment alone stops at column 5.
  EXPECT_TRUE(AllOf(C, Rect(1, 1, 7, 2), clRed));
  // The second segment covers (6, 1)..(6, 5); its end (6, 6) is the polyline's last point and is
  // left out.
  EXPECT_TRUE(AllOf(C, Rect(6, 1, 7, 6), clRed));
  EXPECT_EQ(C->Pixels(6, 6), clWhite);
  EXPECT_EQ(C->PenPos(), Point(0, 0));  // a polyline does not move the pen

  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clLime);
  // The polygon closes back to its first vertex, and every corner, (18, 18) included, comes out
  // drawn, so the outline spans 10..18, which is Rect(10, 10, 19, 19).
  C->Polygon({{10, 10}, {18, 10}, {18, 18}, {10, 18}});
  for (TColor P : Outline(C, Rect(10, 10, 19, 19))) EXPECT_EQ(P, clBlack);
  EXPECT_EQ(C->Pixels(14, 14), clLime);
  EXPECT_TRUE(RingOutside(C, Rect(10, 10, 19, 19), clWhite));
}

TEST(CanvasLineTest, WidePenLine) {
  auto B = White(20, 20);
  TCanvas* C = B->Canvas();
  C->Pen()->SetWidth(3);
  C->MoveTo(4, 10);
  C->LineTo(15, 10);
  // A three-pixel pen on row 10 covers rows 9..11; only columns 5..14 are checked, away from the
  // two ends of the line.
  for (int X = 5; X < 15; ++X) {
    EXPECT_TRUE(AllOf(C, Rect(X, 9, X + 1, 12), clBlack)) << X;
    EXPECT_EQ(C->Pixels(X, 8), clWhite);
    EXPECT_EQ(C->Pixels(X, 12), clWhite);
  }
}

TEST(CanvasShapeTest, PenModes) {
  auto B = White(10, 4);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clBlack);
  // The left half, columns 0..4, is black on every row; the right half keeps the white from White.
  C->FillRect(Rect(0, 0, 5, 4));
  // pmNot inverts whatever lies under the pen, whatever the pen colour. LineTo(10, 1) covers
  // columns 0..9, the whole row.
  C->Pen()->SetMode(pmNot);
  C->MoveTo(0, 1);
  C->LineTo(10, 1);
  // Inverted: black turns white and white turns black.
  EXPECT_TRUE(AllOf(C, Rect(0, 1, 5, 2), clWhite));
  EXPECT_TRUE(AllOf(C, Rect(5, 1, 10, 2), clBlack));
  // Drawing it again restores the pixels.
  C->MoveTo(0, 1);
  C->LineTo(10, 1);
  EXPECT_TRUE(AllOf(C, Rect(0, 1, 5, 2), clBlack));
  EXPECT_TRUE(AllOf(C, Rect(5, 1, 10, 2), clWhite));

  C->Pen()->SetMode(pmXor);
  // With pmXor a white pen flips every channel, so black becomes white and white becomes black,
  // the same result as pmNot here.
  C->Pen()->SetColor(clWhite);
  C->MoveTo(0, 2);
  C->LineTo(10, 2);
  EXPECT_TRUE(AllOf(C, Rect(0, 2, 5, 3), clWhite));
  EXPECT_TRUE(AllOf(C, Rect(5, 2, 10, 3), clBlack));

  C->Pen()->SetMode(pmNop);
  // pmNop leaves row 3 as it was: black on the left from the FillRect, white on the right.
  C->MoveTo(0, 3);
  C->LineTo(10, 3);
  EXPECT_TRUE(AllOf(C, Rect(0, 3, 5, 4), clBlack));
  EXPECT_TRUE(AllOf(C, Rect(5, 3, 10, 4), clWhite));
}

TEST(CanvasShapeTest, EllipseStaysInsideItsBox) {
  auto B = White(30, 30);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clRed);
  // Right and bottom are exclusive, so the box covers columns 5..24 and rows 5..20. The outline
  // touches all four sides at the middle row 13 and the middle column 15.
  C->Ellipse(5, 5, 25, 21);
  EXPECT_EQ(C->Pixels(15, 13), clRed);
  EXPECT_EQ(C->Pixels(5, 13), clBlack);   // the left edge of the outline
  EXPECT_EQ(C->Pixels(24, 13), clBlack);  // the right edge
  EXPECT_EQ(C->Pixels(15, 5), clBlack);
  EXPECT_EQ(C->Pixels(15, 20), clBlack);
  // Corners of the box stay free, and nothing is drawn outside it.
  for (TPoint P : {Point(5, 5), Point(24, 5), Point(5, 20), Point(24, 20)}) EXPECT_EQ(C->Pixels(P.X, P.Y), clWhite);
  EXPECT_EQ(CountOutside(*B, Rect(5, 5, 25, 21), [](TColor P) { return P != clWhite; }), 0);

  // Without a pen only the brush shows; a box too small for a hole is all pen.
  auto B2 = White(30, 30);
  TCanvas* C2 = B2->Canvas();
  C2->Brush()->SetColor(clRed);
  C2->Pen()->SetStyle(psClear);
  C2->Ellipse(5, 5, 25, 21);
  EXPECT_EQ(Count(*B2, Rect(0, 0, 30, 30), [](TColor P) { return P == clBlack; }), 0);
  // The box holds 20 x 16 = 320 pixels and an ellipse with radii 10 and 8 covers about 251, so
  // more than 200 red pixels shows the fill is there.
  EXPECT_GT(Count(*B2, Rect(5, 5, 25, 21), [](TColor P) { return P == clRed; }), 200);
  C2->Pen()->SetStyle(psSolid);
  C2->Pen()->SetWidth(3);
  // A width-3 pen on a 4 x 4 box leaves no room for the brush, so the inner 2 x 2 is black. Unlike
  // the centred wide pen on Rectangle, the pen of this ellipse stays inside its box.
  C2->Ellipse(0, 0, 4, 4);
  EXPECT_TRUE(AllOf(C2, Rect(1, 1, 3, 3), clBlack));
  EXPECT_EQ(CountOutside(*B2, Rect(0, 0, 4, 4), [](TColor P) { return P == clBlack; }), 0);
}

TEST(CanvasPixelTest, ReadWriteAndOutOfRange) {
  auto B = White(4, 3);
  TCanvas* C = B->Canvas();
  // The bitmap is 4 x 3, so valid coordinates are X 0..3 and Y 0..2.
  C->SetPixels(1, 2, clFuchsia);
  C->SetPixels(3, 0, clBtnFace);
  EXPECT_EQ(C->Pixels(1, 2), clFuchsia);
  // A system colour is stored as its resolved RGB, so reading it back gives ColorToRGB(clBtnFace)
  // and not clBtnFace itself.
  EXPECT_EQ(C->Pixels(3, 0), TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(C->Pixels(0, 0), clWhite);
  // Every coordinate past an edge, near or far, reads as clNone.
  for (TPoint P : {Point(-1, 0), Point(4, 0), Point(0, 3), Point(0, -1), Point(1000, 1000)})
    EXPECT_EQ(C->Pixels(P.X, P.Y), clNone) << P.X << "," << P.Y;
  C->SetPixels(-1, 0, clRed);  // ignored
  C->SetPixels(10, 10, clRed);
  C->SetPixels(2, 2, clNone);  // paints nothing
  EXPECT_EQ(C->Pixels(2, 2), clWhite);
}

TEST(CanvasDeviceTest, DrawsThroughAHandedOutContextKeepingItsState) {
  // What the window system does while painting: a context translated to a
  // client origin and clipped to the client area, handed to the canvas.
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  cairo_t* Cr = cairo_create(Surface);
  cairo_set_source_rgb(Cr, 1, 1, 1);
  cairo_paint(Cr);
  cairo_translate(Cr, 10, 10);
  cairo_rectangle(Cr, 0, 0, 20, 20);
  cairo_clip(Cr);
  TDeviceContext DC{Cr, 20, 20};

  TCanvas Canvas;
  EXPECT_FALSE(Canvas.HandleAllocated());
  // Without a handle, drawing calls throw; pen and brush can still be set, and the later checks
  // show they are kept.
  EXPECT_THROW(Canvas.Rectangle(0, 0, 5, 5), EInvalidGraphicOperation);
  EXPECT_THROW(Canvas.TextOut(0, 0, "x"), EInvalidGraphicOperation);
  Canvas.Pen()->SetColor(clRed);
  Canvas.Brush()->SetColor(clBlue);

  // The test keeps both contexts itself: it detaches the canvas with SetHandle(nullptr) before
  // destroying Cr2 and Cr.
  Canvas.SetHandle(&DC);
  EXPECT_EQ(Canvas.Handle(), &DC);
  // ClipRect gives the client area in client coordinates, not the 40 x 40 surface.
  EXPECT_EQ(Canvas.ClipRect(), Rect(0, 0, 20, 20));
  Canvas.Rectangle(0, 0, 5, 5);
  // Only 15..19 on each axis lies inside the 20 x 20 clip, which is why (19, 19) is blue and (20,
  // 20) is white later.
  Canvas.FillRect(Rect(15, 15, 30, 30));  // clipped at the client edge
  Canvas.SetHandle(nullptr);

  // The next paint gets a fresh context; pen and brush are as they were.
  cairo_t* Cr2 = cairo_create(Surface);
  // Cr2 has the same translation but no clip, so later reads can reach past the client area.
  cairo_translate(Cr2, 10, 10);
  TDeviceContext DC2{Cr2, 20, 20};
  Canvas.SetHandle(&DC2);
  Canvas.Rectangle(6, 0, 9, 3);
  // (0, 0) and (2, 2) come from the first paint; (6, 0) and (7, 1) are the outline and the single
  // inner pixel of the 3 x 3 Rectangle(6, 0, 9, 3).
  EXPECT_EQ(Canvas.Pixels(0, 0), clRed);
  EXPECT_EQ(Canvas.Pixels(2, 2), clBlue);
  EXPECT_EQ(Canvas.Pixels(6, 0), clRed);
  EXPECT_EQ(Canvas.Pixels(7, 1), clBlue);
  EXPECT_EQ(Canvas.Pixels(19, 19), clBlue);
  EXPECT_EQ(Canvas.Pixels(20, 20), clWhite);  // outside the first clip
  // Reads are bounded by the surface, not by the 20 x 20 context: (-10, -10) maps to surface pixel
  // (0, 0), while (-11, -11) falls off the surface and gives clNone.
  EXPECT_EQ(Canvas.Pixels(-10, -10), clWhite);
  EXPECT_EQ(Canvas.Pixels(-11, -11), clNone);
  Canvas.SetHandle(nullptr);
  cairo_destroy(Cr2);
  cairo_destroy(Cr);

  // The surface itself: the drawing landed at the client origin (10, 10).
  cairo_surface_flush(Surface);
  auto At = [&](int X, int Y) {
    const unsigned char* Data = cairo_image_surface_get_data(Surface);
    // RGB24 keeps each pixel in a 32-bit word in native byte order with the top byte unused, so
    // the mask leaves 0xRRGGBB. Rows are found through the stride, which can exceed width x 4.
    return reinterpret_cast<const std::uint32_t*>(Data + Y * cairo_image_surface_get_stride(Surface))[X] & 0xFFFFFF;
  };
  EXPECT_EQ(At(10, 10), 0xFF0000u);  // red, as cairo stores it (0xRRGGBB)
  EXPECT_EQ(At(12, 12), 0x0000FFu);
  // (9, 9) lies just before the client origin and (30, 30) just past the clipped area; (29, 29) is
  // client (19, 19), the last pixel inside the clip.
  EXPECT_EQ(At(9, 9), 0xFFFFFFu);
  EXPECT_EQ(At(29, 29), 0x0000FFu);
  EXPECT_EQ(At(30, 30), 0xFFFFFFu);
  cairo_surface_destroy(Surface);
}

TEST(CanvasDeviceTest, SurfaceWithADeviceOffset) {
  // A window may paint into a part of a larger image through a device offset.
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  // The device offset shifts everything drawn on the surface by 10 pixels on each axis, on top of
  // the context's own translation of 5.
  cairo_surface_set_device_offset(Surface, 10, 10);
  cairo_t* Cr = cairo_create(Surface);
  cairo_set_source_rgb(Cr, 1, 1, 1);
  cairo_paint(Cr);
  cairo_translate(Cr, 5, 5);
  TDeviceContext DC{Cr, 20, 20};
  TCanvas Canvas;
  Canvas.SetHandle(&DC);
  Canvas.SetPixels(0, 0, clRed);
  Canvas.SetPixels(1, 0, clBlue);
  // Pixels reads back through the same offset and translation, so client (0, 0) round-trips even
  // though it is stored elsewhere in the surface.
  EXPECT_EQ(Canvas.Pixels(0, 0), clRed);
  EXPECT_EQ(Canvas.Pixels(1, 0), clBlue);
  EXPECT_EQ(Canvas.Pixels(2, 0), clWhite);
  // CopyRect takes the destination rectangle first, then the source canvas and its rectangle; here
  // the canvas copies its own 2 x 1 strip at (0, 0) to (3, 3).
  Canvas.CopyRect(Rect(3, 3, 5, 4), &Canvas, Rect(0, 0, 2, 1));
  EXPECT_EQ(Canvas.Pixels(3, 3), clRed);
  EXPECT_EQ(Canvas.Pixels(4, 3), clBlue);
  EXPECT_EQ(Canvas.Pixels(5, 3), clWhite);
  Canvas.SetHandle(nullptr);
  cairo_destroy(Cr);
  cairo_surface_flush(Surface);
  const unsigned char* Data = cairo_image_surface_get_data(Surface);
  const auto* Row = reinterpret_cast<const std::uint32_t*>(Data + 15 * cairo_image_surface_get_stride(Surface));
  EXPECT_EQ(Row[15] & 0xFFFFFF, 0xFF0000u);  // (0, 0) lands at 10 + 5
  cairo_surface_destroy(Surface);
}

TEST(CanvasDeviceTest, DrawingNotifiesBeforeAndAfter) {
  auto B = White(10, 10);
  TCanvas* C = B->Canvas();
  std::vector<std::string> Log;
  // Each handler checks its sender and logs "?" otherwise, so a wrong sender shows up as a
  // different log.
  C->OnChanging = [&](TObject* Sender) { Log.push_back(Sender == C ? "changing" : "?"); };
  C->OnChange = [&](TObject* Sender) { Log.push_back(Sender == C ? "change" : "?"); };
  B->OnChange = [&](TObject* Sender) { Log.push_back(Sender == B.get() ? "bitmap" : "?"); };
  C->Rectangle(0, 0, 4, 4);
  // A drawing call fires the canvas's OnChanging, then its OnChange, then the bitmap's own
  // OnChange, in that order.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing", "change", "bitmap"}));
  Log.clear();
  C->MoveTo(1, 1);  // moving the pen draws nothing
  C->Pen()->SetColor(clRed);
  EXPECT_TRUE(Log.empty());
  C->LineTo(5, 5);
  C->TextOut(0, 0, "a");
  // LineTo and TextOut each add the same three entries: 2 x 3 = 6.
  EXPECT_EQ(Log.size(), 6u);
  EXPECT_TRUE(B->Modified());
}

TEST(CanvasImageTest, DrawStretchDrawAndCopyRect) {
  auto Tile = White(4, 4);
  Tile->Canvas()->Brush()->SetColor(clRed);
  Tile->Canvas()->FillRect(Rect(0, 0, 4, 4));
  // Tile is 4 x 4 red with one blue corner at (3, 3), which shows where each copy lands and how it
  // is scaled.
  Tile->Canvas()->SetPixels(3, 3, clBlue);

  auto B = White(30, 30);
  TCanvas* C = B->Canvas();
  C->Draw(3, 3, Tile.get());
  EXPECT_TRUE(AllOf(C, Rect(3, 3, 6, 6), clRed));
  // Drawn at (3, 3) without scaling, the tile covers 3..6, and its blue corner lands at (6, 6).
  EXPECT_EQ(C->Pixels(6, 6), clBlue);
  EXPECT_TRUE(RingOutside(C, Rect(3, 3, 7, 7), clWhite));

  // Stretching 4 x 4 to 8 x 8 turns each source pixel into a 2 x 2 block: red over 10..15, blue
  // over 16..17.
  C->StretchDraw(Rect(10, 10, 18, 18), Tile.get());
  EXPECT_TRUE(AllOf(C, Rect(10, 10, 16, 16), clRed));
  EXPECT_TRUE(AllOf(C, Rect(16, 16, 18, 18), clBlue));
  EXPECT_TRUE(RingOutside(C, Rect(10, 10, 18, 18), clWhite));

  // Copy the stretched tile, halving it back.
  C->CopyRect(Rect(20, 20, 24, 24), C, Rect(10, 10, 18, 18));
  // Copying the 8 x 8 area into 4 x 4 halves it again: red over 20..22, blue only at (23, 23).
  EXPECT_TRUE(AllOf(C, Rect(20, 20, 23, 23), clRed));
  EXPECT_EQ(C->Pixels(23, 23), clBlue);
  EXPECT_TRUE(RingOutside(C, Rect(20, 20, 24, 24), clWhite));

  // A null graphic and a bitmap with no size draw nothing and do not throw.
  C->Draw(0, 0, nullptr);  // nothing to draw
  auto Empty = std::make_unique<TBitmap>();
  C->Draw(0, 0, Empty.get());
  EXPECT_EQ(C->Pixels(0, 0), clWhite);
}

TEST(CanvasImageTest, TransparentBitmapLeavesItsKeyColourUndrawn) {
  auto Glyph = White(4, 4);
  Glyph->Canvas()->Brush()->SetColor(clLime);
  Glyph->Canvas()->FillRect(Rect(0, 0, 4, 4));
  Glyph->Canvas()->SetPixels(1, 1, clBlack);
  // Turning transparency on selects tmAuto, which takes its key from the pixel at (0, 3), lime
  // here.
  Glyph->SetTransparent(true);
  EXPECT_EQ(Glyph->TransparentMode(), tmAuto);
  EXPECT_EQ(Glyph->TransparentColor(), clLime);  // the bottom-left pixel's

  auto B = White(8, 8);
  B->Canvas()->Draw(2, 2, Glyph.get());
  EXPECT_EQ(B->Canvas()->Pixels(3, 3), clBlack);
  // No lime reaches B: every lime pixel is skipped, and only the black one at glyph (1, 1), now at
  // (3, 3), is drawn.
  EXPECT_EQ(Count(*B, Rect(0, 0, 8, 8), [](TColor P) { return P == clLime; }), 0);

  // A fixed transparent colour.
  Glyph->SetTransparentColor(clBlack);
  // A fixed colour replaces the automatic one, so black becomes the skipped colour and the lime
  // around it is drawn.
  EXPECT_EQ(Glyph->TransparentMode(), tmFixed);
  auto B2 = White(8, 8);
  B2->Canvas()->Draw(2, 2, Glyph.get());
  EXPECT_EQ(B2->Canvas()->Pixels(3, 3), clWhite);
  EXPECT_EQ(B2->Canvas()->Pixels(2, 2), clLime);
}

}  // namespace
