// The design console: the design center and the test for the library's own
// design components, the undo stack the center reaches, and saving and
// loading the designed stage.
#pragma once

#include "velstudio/console/design_center.h"
#include "velstudio/console/form_file.h"
#include "velstudio/console/undo_stack.h"
