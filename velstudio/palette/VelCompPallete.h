// The component palette.
#pragma once

#include "velstudio/palette/pallete_tool_bar.h"
