// An image list for tests of the controls that draw images: image i is a
// square of Colors[i] in a one-pixel black frame.
#pragma once

#include <vector>

#include "velstudio/platform/gfx/custom_image_list.h"

class TTestImageList : public vel::platform::TCustomImageList {
  VEL_CLASS(TTestImageList, vel::platform::TCustomImageList)
  TTestImageList(vel::platform::TComponent* AOwner, int ASize, std::vector<vel::platform::TColor> AColors)
      : vel::platform::TCustomImageList(AOwner), FSize(ASize), FColors(std::move(AColors)) {}

  int Width() const override { return FSize; }
  int Height() const override { return FSize; }
  int Count() const override { return int(FColors.size()); }
  void Draw(vel::platform::TCanvas* Canvas, int X, int Y, int Index) override {
    if (Index < 0 || Index >= Count()) return;
    Canvas->Brush()->SetColor(FColors[std::size_t(Index)]);
    Canvas->Pen()->SetColor(vel::platform::clBlack);
    Canvas->Rectangle(X, Y, X + FSize, Y + FSize);
  }

 private:
  int FSize;
  std::vector<vel::platform::TColor> FColors;
};

// In one test source of each program: VEL_IMPLEMENT_CLASS(TTestImageList, "Tests");
