// libFuzzer target for the block of the component clipboard ("VEL
// Components"), read as a paste reads it: every image of the block becomes a
// new component under a parent and is inserted into an owner, references
// outside an image are looked up among the owner's components.
//
// Damaged images are skipped by the reader; anything escaping, a crash, a
// leak or a sanitizer report is a fault. Every pasted component must belong
// to the owner afterwards, write itself again, and go with the owner.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "support/collection_classes.h"
#include "velstudio/console/component_block_p.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace coll;

namespace coll {
VEL_IMPLEMENT_CLASS(TCoNote, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoLeaf, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoPart, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoParts, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoWidget, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoHost, "CoUnit");
VEL_IMPLEMENT_CLASS(TCoFrame, "CoUnit");
}  // namespace coll

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterClasses({TCoHost::StaticClass(), TCoWidget::StaticClass(), TCoFrame::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const int Before = LiveComps;
  {
    // The owner of the paste, with components a pasted reference may name,
    // and the widget the pasted components are children of.
    auto Owner = std::make_unique<TCoHost>(nullptr);
    Owner->SetName("Host1");
    auto* Target = new TCoWidget(Owner.get());
    Target->SetName("W2");
    auto* Parent = new TCoWidget(Owner.get());
    Parent->SetName("Panel");
    int Pasted = 0;
    vel::detail::ReadComponentBlock(
        std::string_view(reinterpret_cast<const char*>(Data), Size), Parent,
        [&](const std::string& Ref) { return Owner->FindComponent(Ref); },
        [&](TComponent* C) {
          Owner->InsertComponent(C);
          ++Pasted;
          return true;
        });
    if (Owner->ComponentCount() != 2 + Pasted) std::abort();
    for (int I = 2; I < Owner->ComponentCount(); ++I) {
      TComponent* C = Owner->Components(I);
      TMemoryStream Out;
      TWriter Writer(&Out);
      Writer.WriteDescendent(C, nullptr);
    }
  }
  if (LiveComps != Before) std::abort();
  return 0;
}
