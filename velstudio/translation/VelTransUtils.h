// Translation of identifiers into display texts.
#pragma once

#include "velstudio/translation/trans_utils.h"
