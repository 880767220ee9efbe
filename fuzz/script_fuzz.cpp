// Scripts come from the command line, written by hand or by tools: any text
// must give a script or its own errors, never a crash, a hang or undefined
// behaviour, and a script that is accepted keeps every bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ContentError> errors;
    std::optional<engine::Script> script = engine::ParseScript(text, "fuzz.json", errors);
    // A script comes with no errors, a refusal with at least one.
    if (script.has_value() == !errors.empty()) __builtin_trap();
    for (const auto& e : errors)
        if (e.file != "fuzz.json" || e.message.empty()) __builtin_trap();
    if (!script) return 0;
    double last = 0;
    for (const engine::ScriptStep& step : script->steps) {
        if (!(step.at >= last && step.at <= engine::kMaxScriptSeconds)) __builtin_trap();
        last = step.at;
        if (const auto* p = std::get_if<engine::PointerStep>(&step.action))
            if (!(p->position.x >= 0 && p->position.x <= 1080 && p->position.y >= 0 && p->position.y <= 1920))
                __builtin_trap();
        (void)engine::DescribeAction(step.action);
    }
    return 0;
}
