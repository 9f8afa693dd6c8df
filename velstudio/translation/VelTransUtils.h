// Translation of identifiers into display texts: the kinds of identifiers,
// the translation cache, the translation manager with its table, and the
// display texts of components.
#pragma once

#include "velstudio/translation/trans_cache.h"
#include "velstudio/translation/trans_man.h"
#include "velstudio/translation/trans_types.h"
#include "velstudio/translation/trans_utils.h"
