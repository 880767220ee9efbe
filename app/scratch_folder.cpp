/*
 * Makes a uniquely named temporary folder and deletes it, contents included, on destruction.
 */
#include "app/scratch_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace rubout::app {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "rubout-tool-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern.
    if (mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

}  // namespace rubout::app
