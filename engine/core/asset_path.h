#pragma once
// A component field that names a file under the content root, such as a
// sprite or a sound. Templates check at parse time that the file is there, so
// a typo shows up when content loads rather than when the asset is first used.
#include <string>

namespace engine {

struct AssetPath {
    std::string path;  // relative to the content root, '/' separated; empty for none

    bool Empty() const { return path.empty(); }
    bool operator==(const AssetPath&) const = default;
};

}  // namespace engine
