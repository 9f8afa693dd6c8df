// Attribute editors and their registry.
#pragma once

#include "velstudio/console/attrib_editors.h"
