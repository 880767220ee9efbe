#pragma once
// Level and map numbers in analytics event names: at least three digits,
// zero-padded (7 -> "007", 1234 -> "1234").
#include <fmt/format.h>

#include <string>

inline std::string D3(int number) { return fmt::format("{:03d}", number); }
