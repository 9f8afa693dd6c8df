// The alignment dialog.
#pragma once

#include "velstudio/console/pos_align_form.h"
