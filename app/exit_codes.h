#pragma once
// What `rubout` exits with, so scripts and CI can tell failures apart.
namespace rubout::app {

constexpr int kExitOk = 0;
// The run could not go on: an unusable data folder, a script step that
// failed, no window in this build.
constexpr int kExitFailure = 1;
// Content or a script file is broken; every problem found is on stderr.
constexpr int kExitContent = 2;
// The command line is wrong: one line on stderr names the flag. Bad input
// like broken content, so the same code.
constexpr int kExitBadCommandLine = 2;

}  // namespace rubout::app
