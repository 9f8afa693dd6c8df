// The identifier hooks of the property value texts, for applications.
#pragma once

#include "velstudio/translation/obj_translate.h"
