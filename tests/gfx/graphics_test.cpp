// Colours and the graphics objects: pen, brush and font state, Assign and OnChange.
#include <gtest/gtest.h>

#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/gfx/graphics.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace {

using namespace vel::platform;

struct TChangeCounter {
  int Count = 0;
  TObject* LastSender = nullptr;
  // Event returns a handler that captures this, so each notification increments this counter and
  // records the sender; the counter must stay alive while the handler is installed.
  TNotifyEvent Event() {
    return [this](TObject* Sender) {
      ++Count;
      LastSender = Sender;
    };
  }
};

// ------------------------------------------------------------------ colours

TEST(ColorTest, RgbValuesAreLittleEndianRedFirst) {
  const TColor C = RGB(0x12, 0x34, 0x56);
  // RGB puts red in the low byte and blue in the third: 0x12, 0x34, 0x56 become 0x563412.
  EXPECT_EQ(std::int32_t(C), 0x563412);
  EXPECT_EQ(GetRValue(C), 0x12);
  EXPECT_EQ(GetGValue(C), 0x34);
  EXPECT_EQ(GetBValue(C), 0x56);
  EXPECT_EQ(RGB(255, 0, 0), clRed);
  EXPECT_EQ(RGB(128, 128, 128), clGray);
}

TEST(ColorTest, PlainColoursPaintAsThemselves) {
  // A non-system colour passes through ColorToRGB unchanged.
  for (TColor C : {clBlack, clRed, clNavy, clGray, clWhite, RGB(1, 2, 3)}) EXPECT_EQ(ColorToRGB(C), C);
  // The high byte of a non-system colour does not reach the pixels.
  EXPECT_EQ(ColorToRGB(TColor(0x02123456)), 0x123456);
}

TEST(ColorTest, SystemColoursComeFromALightPalette) {
  // Each channel helper resolves through ColorToRGB first, so system colours are compared by the
  // RGB they paint with.
  auto R = [](TColor C) { return GetRValue(ColorToRGB(C)); };
  auto G = [](TColor C) { return GetGValue(ColorToRGB(C)); };
  auto B = [](TColor C) { return GetBValue(ColorToRGB(C)); };
  auto IsGrey = [&](TColor C) { return R(C) == G(C) && G(C) == B(C); };

  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clGray));
  // Faces are light grey, shadows darker grey, texts black, windows white.
  EXPECT_TRUE(IsGrey(clBtnFace));
  // A value strictly between 200 and 255 keeps the face light but not white.
  EXPECT_GT(R(clBtnFace), 200);
  EXPECT_LT(R(clBtnFace), 255);
  EXPECT_TRUE(IsGrey(clBtnShadow));
  EXPECT_LT(R(clBtnShadow), R(clBtnFace));
  // Above 64 keeps the shadow a mid grey rather than black.
  EXPECT_GT(R(clBtnShadow), 64);
  EXPECT_EQ(ColorToRGB(clBtnText), 0);
  EXPECT_EQ(ColorToRGB(clWindowText), 0);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clHighlightText), 0xFFFFFF);
  // The selection is blue.
  EXPECT_GT(B(clHighlight), R(clHighlight) + 100);
  // Besides leading red by more than 100, blue must also exceed green.
  EXPECT_GT(B(clHighlight), G(clHighlight));
  // Every index is its own entry: the face and the shadow differ from their neighbours.
  EXPECT_NE(ColorToRGB(clBtnFace), ColorToRGB(clBtnShadow));
  EXPECT_NE(ColorToRGB(clBtnShadow), ColorToRGB(clGrayText));
  // GetSysColor takes a bare palette index; index 15 returns the same RGB as clBtnFace.
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(15));
}

TEST(ColorTest, SpecialValues) {
  // clDefault is not a system colour, yet it paints like clWindow.
  EXPECT_EQ(ColorToRGB(clDefault), ColorToRGB(clWindow));
  // An index past the palette and a negative index both resolve to 0, black.
  EXPECT_EQ(ColorToRGB(SystemColor(200)), 0);  // outside the palette
  EXPECT_EQ(GetSysColor(-1), 0);
  EXPECT_FALSE(IsSystemColor(clNone));
  EXPECT_FALSE(IsSystemColor(clDefault));
}

// --------------------------------------------------------------------- pen

TEST(PenTest, DefaultsAndChangeNotification) {
  TPen Pen;
  EXPECT_EQ(Pen.Color(), clBlack);
  EXPECT_EQ(Pen.Width(), 1);
  EXPECT_EQ(Pen.Style(), psSolid);
  EXPECT_EQ(Pen.Mode(), pmCopy);

  TChangeCounter Changes;
  Pen.OnChange = Changes.Event();
  // Each of the four setters changes a value and fires OnChange once, with the pen as the sender.
  Pen.SetColor(clRed);
  Pen.SetWidth(3);
  Pen.SetStyle(psDot);
  Pen.SetMode(pmNot);
  EXPECT_EQ(Changes.Count, 4);
  EXPECT_EQ(Changes.LastSender, &Pen);
  // Storing the value the pen already has is no change.
  Pen.SetColor(clRed);
  Pen.SetWidth(3);
  Pen.SetStyle(psDot);
  Pen.SetMode(pmNot);
  EXPECT_EQ(Changes.Count, 4);
  // A negative width is clamped to 0.
  Pen.SetWidth(-5);
  EXPECT_EQ(Pen.Width(), 0);
}

TEST(PenTest, AssignCopiesEverythingWithOneNotification) {
  TPen Source, Dest;
  Source.SetColor(clBtnShadow);
  Source.SetWidth(2);
  Source.SetStyle(psInsideFrame);
  Source.SetMode(pmXor);
  TChangeCounter Changes;
  Dest.OnChange = Changes.Event();
  // Assign copies all four values but fires OnChange only once; a second Assign from the same
  // source changes nothing and fires nothing.
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Color(), clBtnShadow);
  EXPECT_EQ(Dest.Width(), 2);
  EXPECT_EQ(Dest.Style(), psInsideFrame);
  EXPECT_EQ(Dest.Mode(), pmXor);
  EXPECT_EQ(Changes.Count, 1);
  Dest.Assign(&Source);
  EXPECT_EQ(Changes.Count, 1);
  // The source's handler is not copied.
  EXPECT_FALSE(Source.OnChange);

  TBrush Brush;
  // Assign accepts only another pen: a brush or nullptr throws EConvertError.
  EXPECT_THROW(Dest.Assign(&Brush), EConvertError);
  EXPECT_THROW(Dest.Assign(nullptr), EConvertError);
}

// ------------------------------------------------------------------- brush

TEST(BrushTest, ColourMakesAClearBrushSolid) {
  TBrush Brush;
  EXPECT_EQ(Brush.Color(), clWhite);
  EXPECT_EQ(Brush.Style(), bsSolid);
  TChangeCounter Changes;
  Brush.OnChange = Changes.Event();
  // The count steps 1 for bsClear, 2 when SetColor makes the brush solid, 3 for bsClear again, and
  // 4 when the repeated colour makes it solid once more.
  Brush.SetStyle(bsClear);
  EXPECT_EQ(Changes.Count, 1);
  Brush.SetColor(clRed);
  EXPECT_EQ(Brush.Style(), bsSolid);
  EXPECT_EQ(Changes.Count, 2);
  // The style set after the colour sticks.
  Brush.SetStyle(bsClear);
  EXPECT_EQ(Brush.Style(), bsClear);
  EXPECT_EQ(Brush.Color(), clRed);
  // Setting the same colour on a clear brush still makes it solid: a change.
  Brush.SetColor(clRed);
  EXPECT_EQ(Brush.Style(), bsSolid);
  EXPECT_EQ(Changes.Count, 4);
}

TEST(BrushTest, Assign) {
  TBrush Source, Dest;
  Source.SetColor(clBtnFace);
  Source.SetStyle(bsCross);
  TChangeCounter Changes;
  Dest.OnChange = Changes.Event();
  // As with the pen, the whole copy gives one notification.
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Color(), clBtnFace);
  EXPECT_EQ(Dest.Style(), bsCross);
  EXPECT_EQ(Changes.Count, 1);
  TPen Pen;
  EXPECT_THROW(Dest.Assign(&Pen), EConvertError);
}

// -------------------------------------------------------------------- font

TEST(FontTest, Defaults) {
  TFont Font;
  EXPECT_EQ(Font.Name(), "Arial");
  // At 96 pixels per inch, size 8 is 8 x 96 / 72 = 10.67 pixels, which rounds to a height of -11.
  EXPECT_EQ(Font.Height(), -11);
  EXPECT_EQ(Font.Size(), 8);
  EXPECT_EQ(Font.Color(), clWindowText);
  EXPECT_TRUE(Font.Style().Empty());
  EXPECT_EQ(Font.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(Font.PixelsPerInch(), 96);
}

TEST(FontTest, SizeAndHeightAreOneValue) {
  struct TCase {
    int Size;
    int Height;
  };
  // Height = -Size * 96 / 72, rounded half away from zero.
  const TCase Cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {72, -96}, {1, -1}};
  // Size 10 gives 13.33, so -13; size 14 gives 18.67, so -19; size 1 gives 1.33, so -1.
  for (const TCase& C : Cases) {
    TFont Font;
    Font.SetSize(C.Size);
    EXPECT_EQ(Font.Height(), C.Height) << "size " << C.Size;
    EXPECT_EQ(Font.Size(), C.Size) << "size " << C.Size;
  }
  TFont Font;
  // Going back the other way, 16 x 72 / 96 = 12.
  Font.SetHeight(-16);
  EXPECT_EQ(Font.Size(), 12);
  // A positive height is a cell height; the size then comes out negative.
  Font.SetHeight(16);
  EXPECT_EQ(Font.Size(), -12);
}

TEST(FontTest, ChangesNotifyOnce) {
  TFont Font;
  TChangeCounter Changes;
  Font.OnChange = Changes.Event();
  // Six setters, six notifications.
  Font.SetName("Courier New");
  Font.SetSize(10);
  Font.SetColor(clRed);
  Font.SetStyle({fsBold, fsItalic});
  Font.SetPitch(fpFixed);
  Font.SetCharset(GB2312_CHARSET);
  EXPECT_EQ(Changes.Count, 6);
  Font.SetName("Courier New");
  Font.SetSize(10);
  // A height of -13 is what size 10 already gives, and the style set holds the same members in
  // another order, so neither counts as a change.
  Font.SetHeight(-13);
  Font.SetStyle({fsItalic, fsBold});
  EXPECT_EQ(Changes.Count, 6);
  // A font has a face: an empty name is ignored.
  Font.SetName("");
  EXPECT_EQ(Font.Name(), "Courier New");
  EXPECT_EQ(Changes.Count, 6);
  EXPECT_TRUE(Font.Style().Contains(fsBold));
  EXPECT_FALSE(Font.Style().Contains(fsUnderline));
}

TEST(FontTest, AssignCopiesStateAndKeepsPointSizeAcrossResolutions) {
  TFont Source;
  Source.SetName("Tahoma");
  Source.SetSize(12);
  Source.SetColor(clBtnText);
  Source.SetStyle({fsUnderline});
  TFont Dest;
  TChangeCounter Changes;
  Dest.OnChange = Changes.Event();
  // Assign copies name, size, colour and style with one notification; a height of -16 is size 12
  // at 96 pixels per inch.
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Name(), "Tahoma");
  EXPECT_EQ(Dest.Height(), -16);
  EXPECT_EQ(Dest.Color(), clBtnText);
  EXPECT_EQ(Dest.Style(), TFontStyles({fsUnderline}));
  EXPECT_EQ(Changes.Count, 1);

  TFont Printer;
  Printer.SetPixelsPerInch(300);
  // Assign keeps the point size and recomputes the height at the destination's resolution: 12 x
  // 300 / 72 = 50, so -50.
  Printer.Assign(&Source);
  EXPECT_EQ(Printer.Size(), 12);
  EXPECT_EQ(Printer.Height(), -50);
  // A resolution of 0 is refused with EInvalidOperation.
  EXPECT_THROW(Printer.SetPixelsPerInch(0), EInvalidOperation);
}

TEST(GraphicsObjectTest, ClassInformation) {
  TFont Font;
  EXPECT_EQ(Font.ClassName(), "TFont");
  EXPECT_TRUE(Font.InheritsFrom(TGraphicsObject::StaticClass()));
  EXPECT_TRUE(Font.InheritsFrom(TPersistent::StaticClass()));
  EXPECT_EQ(Font.UnitName(), "Graphics");
  // Class references create the most derived class.
  TObject* Made = TPen::StaticClass()->Create();
  // The object made through the class reference is a full TPen returned as a TObject*, which the
  // caller owns and deletes.
  EXPECT_EQ(Made->ClassType(), TPen::StaticClass());
  delete Made;
}

// ---------------------------------------------------- published properties

std::vector<std::string> PropNames(const TObject* Obj) {
  std::vector<std::string> Names;
  // Names come back in GetPropList's order; each expected list below is sorted by name.
  for (PPropInfo P : GetPropList(Obj)) Names.push_back(P->Name);
  return Names;
}

TEST(GraphicsObjectTest, FontPropertiesThroughTypeInformation) {
  TFont Font;
  EXPECT_EQ(PropNames(&Font),
            (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
  TChangeCounter Changes;
  Font.OnChange = Changes.Event();

  EXPECT_EQ(GetStrProp(&Font, "Name"), "Arial");
  SetStrProp(&Font, "Name", "Tahoma");
  EXPECT_EQ(Font.Name(), "Tahoma");
  // Size goes through the property setter, so Height follows at once: 12 gives -16.
  SetOrdProp(&Font, "Size", 12);
  EXPECT_EQ(GetOrdProp(&Font, "Height"), -16);
  // A set is written as a bracketed list and read back as names joined by commas, without brackets
  // or spaces.
  SetSetProp(&Font, "Style", "[fsBold, fsUnderline]");
  EXPECT_EQ(GetSetProp(&Font, "Style"), "fsBold,fsUnderline");
  SetOrdProp(&Font, "Color", clBtnText);
  EXPECT_EQ(Font.Color(), clBtnText);
  SetEnumProp(&Font, "Pitch", "fpFixed");
  EXPECT_EQ(Font.Pitch(), fpFixed);
  EXPECT_EQ(Changes.Count, 5);  // the setters ran
  // The height carries the size in streams.
  EXPECT_TRUE(IsStoredProp(&Font, "Height"));
  EXPECT_FALSE(IsStoredProp(&Font, "Size"));
  EXPECT_EQ(PropKind(&Font, "Style"), tkSet);
  EXPECT_EQ(PropType(&Font, "Style")->Name, "TFontStyles");
}

TEST(GraphicsObjectTest, PenAndBrushPropertiesThroughTypeInformation) {
  TPen Pen;
  EXPECT_EQ(PropNames(&Pen), (std::vector<std::string>{"Color", "Mode", "Style", "Width"}));
  EXPECT_EQ(GetEnumProp(&Pen, "Style"), "psSolid");
  EXPECT_EQ(GetEnumProp(&Pen, "Mode"), "pmCopy");
  SetEnumProp(&Pen, "Style", "psInsideFrame");
  EXPECT_EQ(Pen.Style(), psInsideFrame);
  // Width stays at its default of 1 until it is set to 2.
  EXPECT_TRUE(IsDefaultPropValue(&Pen, GetPropInfo(&Pen, "Width")));
  Pen.SetWidth(2);
  EXPECT_FALSE(IsDefaultPropValue(&Pen, GetPropInfo(&Pen, "Width")));
  // An unknown enum name throws EConvertError and leaves the style as it was.
  EXPECT_THROW(SetEnumProp(&Pen, "Style", "psNoSuchStyle"), EConvertError);
  EXPECT_EQ(Pen.Style(), psInsideFrame);

  TBrush Brush;
  EXPECT_EQ(PropNames(&Brush), (std::vector<std::string>{"Color", "Style"}));
  SetEnumProp(&Brush, "Style", "bsClear");
  EXPECT_EQ(Brush.Style(), bsClear);
  EXPECT_EQ(GetEnumProp(&Brush, "Style"), "bsClear");
}

}  // namespace
