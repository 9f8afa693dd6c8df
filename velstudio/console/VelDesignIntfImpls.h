// The run-time designer with embedded editing for attribute editors.
#pragma once

#include "velstudio/console/designintf_impls.h"
