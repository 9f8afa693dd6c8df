/*
 * Implements the class macros of the three test classes, each under the unit name "InspectedUnit".
 */
#include "inspector/inspected_classes.h"

namespace inspected {

VEL_IMPLEMENT_CLASS(TInspected, "InspectedUnit");
VEL_IMPLEMENT_CLASS(TInspectedTwin, "InspectedUnit");
VEL_IMPLEMENT_CLASS(TInspectedQuiet, "InspectedUnit");

}  // namespace inspected
