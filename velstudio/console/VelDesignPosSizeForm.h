// The size dialog.
#pragma once

#include "velstudio/console/pos_size_form.h"
