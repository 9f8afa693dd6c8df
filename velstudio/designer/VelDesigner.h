// The design surface for applications: design messages and geometry helpers,
// the design manager with its arrangement operations, the control proxies, the
// sizers with their snapping and alignment guides, the stage proxy, stage
// sizer, rubber band and ready-made stage.
#pragma once

#include "velstudio/designer/manager.h"
#include "velstudio/designer/messages.h"
#include "velstudio/designer/proxy.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/designer/snapping.h"
#include "velstudio/designer/stage.h"
