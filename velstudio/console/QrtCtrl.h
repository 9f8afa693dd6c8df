// The library's resource strings.
#pragma once

#include "velstudio/console/qrt_ctrl.h"
