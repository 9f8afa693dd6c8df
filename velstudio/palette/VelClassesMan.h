// The design class list, its image list, the palette tool bars and the palette tabs.
#pragma once

#include "velstudio/palette/design_class_list.h"
#include "velstudio/palette/palette_tab.h"
#include "velstudio/palette/palette_tool_bar.h"
