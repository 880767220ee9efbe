#pragma once
// The errors a remote read hands to its caller: a text that is not of the
// type asked for (or a key held nowhere), and a number too large for it.
#include <stdexcept>

namespace Vexlor::Scripts {

class FormatException : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class OverflowException : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

}  // namespace Vexlor::Scripts
