// TCustomImageList: what controls ask of a list of images (their size, how
// many there are, and drawing one of them). Concrete image lists derive from it.
#pragma once

#include "velstudio/export.h"

#include "velstudio/platform/gfx/canvas.h"
#include "velstudio/platform/rtl/component.h"

namespace vel::platform {

/// \brief A list of images of one size, drawn by index.
class VEL_EXPORT TCustomImageList : public TComponent {
  VEL_CLASS(TCustomImageList, TComponent)
  explicit TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Count() const = 0;
  /// Draws image Index with its top-left corner at (X, Y) on Canvas, which has
  /// a device context; an index outside the list draws nothing.
  virtual void Draw(TCanvas* Canvas, int X, int Y, int Index) = 0;
};

}  // namespace vel::platform
