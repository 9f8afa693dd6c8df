// The design actions.
#pragma once

#include "velstudio/console/design_actions.h"
