// What the sizers were last fitted to, so that a burst of move reports (one
// per control of a dragged or aligned selection) refits them once.
#pragma once

#include <cstdint>

#include "velstudio/platform/controls/controls.h"

namespace vel {

/// \brief Remembers the stage layout and the sizers of the last fit.
///
/// A fit stays current while the stage is the same one, nothing inside it has
/// moved or changed parent (its layout stamp) and the sizer list holds the same
/// sizers for the same controls (its generation). A fit is recorded as
/// trustworthy only when every sizer and its control lie directly on the stage,
/// where a sizer's bounds follow from its control's alone.
///
/// Cost: checking and recording are O(1). The stamp costs each change of a
/// control's bounds or parent one walk up its ancestors, O(depth).
class TLayoutFit {
 public:
  bool Current(const platform::TWinControl* Stage, std::uint64_t Generation) const {
    return FTrusted && Stage && Stage == FStage && Stage->LayoutStamp() == FStamp && Generation == FGeneration;
  }
  void Record(const platform::TWinControl* Stage, std::uint64_t Generation, bool Trusted) {
    FTrusted = Trusted && Stage;
    FStage = Stage;
    FStamp = Stage ? Stage->LayoutStamp() : 0;
    FGeneration = Generation;
  }
  void Forget() { FTrusted = false; }

 private:
  bool FTrusted = false;
  const platform::TWinControl* FStage = nullptr;
  std::uint64_t FStamp = 0;
  std::uint64_t FGeneration = 0;
};

}  // namespace vel
