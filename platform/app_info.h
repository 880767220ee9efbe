#pragma once
// What the device says about the installed app.
#include <string>

namespace platform {

struct AppInfo {
    std::string identifier;   // "com.vexlor.rubout"
    std::string version;      // the build's project version, e.g. "0.1.0"
    std::string productName;  // "Rubout"
};

AppInfo CurrentAppInfo();

}  // namespace platform
