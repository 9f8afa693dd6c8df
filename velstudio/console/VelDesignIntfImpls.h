// The run-time designer.
#pragma once

#include "velstudio/console/designintf_impls.h"
