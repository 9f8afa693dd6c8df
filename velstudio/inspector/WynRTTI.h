// Type-information helpers for applications: class, enumeration and type
// descriptions and the listing functions of the object inspector.
#pragma once

#include "velstudio/inspector/wyn_rtti.h"
