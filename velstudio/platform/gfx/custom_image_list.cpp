/*
 * Registers the TCustomImageList class under the "ImgList" unit name.
 */
#include "velstudio/platform/gfx/custom_image_list.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomImageList, "ImgList");

}  // namespace vel::platform
