#include "platform/jsonl_file.h"

#include "engine/log/log.h"

namespace platform {

JsonlFile::JsonlFile(const std::filesystem::path& dataDir, std::string fileName) {
    if (!dataDir.empty()) path = dataDir / fileName;
}

void JsonlFile::Append(const nlohmann::ordered_json& record) {
    if (path.empty() || failed) return;
    if (!out.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        out.open(path, std::ios::app | std::ios::binary);
        if (!out) {
            failed = true;
            engine::log::Error("cannot open {} for writing; its records are kept in memory only",
                               path.string());
            return;
        }
    }
    // Texts come from game code and outside services alike: a stray
    // invalid UTF-8 byte is replaced rather than losing the record.
    out << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.flush();
    if (!out) {
        failed = true;
        engine::log::Error("writing {} failed; later records are kept in memory only", path.string());
    }
}

}  // namespace platform
