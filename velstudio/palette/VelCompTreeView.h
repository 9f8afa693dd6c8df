// The component tree view.
#pragma once

#include "velstudio/palette/comp_tree_view.h"
