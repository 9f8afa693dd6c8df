// An image list for tests of the controls that draw images: image i is a
// square of Colors[i] in a one-pixel black frame.
#pragma once

#include <memory>
#include <vector>

#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/imglist.h"

inline vel::platform::TImageList* NewTestImageList(vel::platform::TComponent* AOwner, int Size,
                                                   const std::vector<vel::platform::TColor>& Colors) {
  auto* List = new vel::platform::TImageList(AOwner);
  List->SetSize(Size, Size);
  for (vel::platform::TColor Color : Colors) {
    std::unique_ptr<vel::platform::TBitmap> B(new vel::platform::TBitmap);
    B->SetSize(Size, Size);
    B->Canvas()->Brush()->SetColor(Color);
    B->Canvas()->Pen()->SetColor(vel::platform::clBlack);
    B->Canvas()->Rectangle(0, 0, Size, Size);
    List->Add(B.get(), nullptr);
  }
  return List;
}
