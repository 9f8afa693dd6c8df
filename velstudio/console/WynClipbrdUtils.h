// The component clipboard.
#pragma once

#include "velstudio/console/wyn_clipbrd_utils.h"
