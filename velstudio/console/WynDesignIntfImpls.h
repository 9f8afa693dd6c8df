// The run-time designer.
#pragma once

#include "velstudio/console/wyn_designintf_impls.h"
