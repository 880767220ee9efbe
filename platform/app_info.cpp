/*
 * Builds the app's identity from fixed strings and the version the build defines.
 */
#include "platform/app_info.h"

#ifndef RUBOUT_VERSION
#error "RUBOUT_VERSION comes from the build (the CMake project version)"
#endif

namespace platform {

AppInfo CurrentAppInfo() { return AppInfo{"com.vexlor.rubout", RUBOUT_VERSION, "Rubout"}; }

}  // namespace platform
