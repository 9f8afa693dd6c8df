// The inspector control through real input on the headless window system.
#include "velstudio/inspector/obj_inspect.h"

#include <gtest/gtest.h>

#include "support/inspector_fixture.h"

using namespace vel::platform;
using namespace vel;

namespace {

class ObjInspector : public InspectorFixture {};

TEST_F(ObjInspector, Smoke) {
  Inspect({Button1});
  for (int I = 0; I < Rows()->Count(); ++I) std::cout << Rows()->Get(I) << "\n";
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "inspector_smoke.png");
}

}  // namespace
