// The object inspector.
#pragma once

#include "velstudio/inspector/obj_inspect.h"
