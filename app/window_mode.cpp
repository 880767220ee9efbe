#include "app/window_mode.h"

#include <iostream>

#include "app/exit_codes.h"

namespace rubout::app {

int RunInWindow(Game&, const Options&) {
    std::cerr << "rubout: the game window is not available in this build yet; use --headless\n";
    return kExitFailure;
}

}  // namespace rubout::app
