// The design popup menus.
#pragma once

#include "velstudio/console/popup_menu.h"
