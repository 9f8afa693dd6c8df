/*
 * Holds the armed component class and fires OnChange only when SetCurrClass actually changes it;
 * DeselectComps arms none.
 */
#include "velstudio/palette/pallete_tool_bar.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelCompPalleteToolBar, "VelClassesMan");

// Forms that hold one can be read back.
const bool Registered = (RegisterClasses({TVelCompPalleteToolBar::StaticClass()}), true);

TVelCompPalleteToolBar::TVelCompPalleteToolBar(TComponent* AOwner) : TCustomControl(AOwner) {}

void TVelCompPalleteToolBar::SetCurrClass(TComponentClass AClass) {
  // A non-component class becomes none before the comparison, so it clears any earlier choice.
  if (AClass && !AClass->InheritsFrom(TComponent::StaticClass())) AClass = nullptr;
  if (AClass == FCurrClass) return;
  FCurrClass = AClass;
  if (OnChange) OnChange(this);
}

void TVelCompPalleteToolBar::DeselectComps() { SetCurrClass(nullptr); }

}  // namespace vel
