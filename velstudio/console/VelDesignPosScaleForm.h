// The scale dialog.
#pragma once

#include "velstudio/console/pos_scale_form.h"
