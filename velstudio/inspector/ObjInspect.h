// The object inspector: the text form of property values and the inspector control.
#pragma once

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/inspector/prop_value_text.h"
