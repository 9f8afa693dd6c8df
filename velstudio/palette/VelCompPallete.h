// The component palette: the design class list, the palette tool bar and its tabs.
#pragma once

#include "velstudio/palette/VelClassesMan.h"
