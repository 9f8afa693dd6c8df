// Component naming, lookup and selection-list utilities for applications.
#pragma once

#include "velstudio/utils/wyn_sys_utils.h"
