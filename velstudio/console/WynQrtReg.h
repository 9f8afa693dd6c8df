// Registration of the library's components and actions with the host IDE.
#pragma once

#include "velstudio/console/registration.h"
