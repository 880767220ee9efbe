// Remote-configuration text comes from a server: its typed readings and the
// document parser must answer every input with a value or their own errors,
// never a crash, a hang or undefined behaviour.
//
// The first byte picks what the rest is fed to; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/remote_config_value.h"
#include "platform/remote_document.h"
#include "sdk/services/config_errors.h"
#include "sdk/services/remote_config_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Vexlor::Scripts::RemoteConfigRequest request{"KEY", text};
    try {
        switch (selector % 8) {
            case 0:
                (void)request.IntValue();
                break;
            case 1:
                (void)request.DoubleValue();
                break;
            case 2:
                (void)request.BooleanValue();
                break;
            case 3:
                (void)Vexlor::Scripts::ParseConfigIntList(text);
                break;
            case 4: {
                // Splitting keeps every byte: the pieces and the commas add up to the text.
                size_t total = 0;
                auto pieces = Vexlor::Scripts::SplitConfigList(text);
                for (const auto& p : pieces) total += p.size();
                if (total + pieces.size() - 1 != text.size()) __builtin_trap();
                break;
            }
            case 5: {
                platform::ConfigValue v(text, platform::ValueSource::Remote);
                (void)v.AsLong();
                break;
            }
            case 6: {
                platform::ConfigValue v(text, platform::ValueSource::Remote);
                (void)v.AsDouble();
                (void)v.AsBool();
                break;
            }
            default: {
                platform::RemoteDocumentLimits limits;
                limits.maxBytes = 64 * 1024;
                platform::RemoteDocument doc = platform::ParseRemoteDocument(text, limits);
                if (doc.ok == !doc.error.empty()) __builtin_trap();
                break;
            }
        }
    } catch (const Vexlor::Scripts::FormatException&) {
    } catch (const Vexlor::Scripts::OverflowException&) {
    } catch (const platform::ConfigValueError&) {
    }
    return 0;
}
