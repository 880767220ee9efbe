#pragma once
// What the ads SDK reports for one paid impression.
#include <cstdint>
#include <string>

namespace Vexlor::Scripts {

struct AdValue {
    int64_t value = 0;  // in micro-units of the currency: 1500000 is 1.5
    std::string currencyCode;
};

}  // namespace Vexlor::Scripts
