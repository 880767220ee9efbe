#pragma once
// The `rubout` program: command line, data folder, log, content, then the
// headless loop or the window.
namespace rubout::app {

// Returns the process exit code (see exit_codes.h).
int Run(int argc, char** argv);

}  // namespace rubout::app
