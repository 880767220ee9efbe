// Every test program runs with fail-fast on: a broken assertion aborts and
// an exception escaping a component fails the test that caused it, instead
// of being logged while the game plays on. Tests of those forgiving paths
// turn it off for their scope with engine::FailFastOff.
#include "engine/log/check.h"

namespace {
const bool kFailFast = (engine::SetFailFast(true), true);
}  // namespace
