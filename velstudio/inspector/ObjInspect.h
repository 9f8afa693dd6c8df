// The object inspector: the text form of property values, the property items
// and lists behind its rows, and the inspector control.
#pragma once

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/inspector/prop_items.h"
#include "velstudio/inspector/prop_lists.h"
#include "velstudio/inspector/prop_value_text.h"
