// Component naming, lookup, selection-list and display-name utilities for applications.
#pragma once

#include "velstudio/utils/cn_names.h"
#include "velstudio/utils/wyn_sys_utils.h"
