#include "platform/jsonl_file.h"

#include <system_error>

#include "engine/log/log.h"

namespace platform {

namespace fs = std::filesystem;

JsonlFile::JsonlFile(const fs::path& dataDir, std::string fileName, JsonlRotation rotation)
    : rotation(rotation) {
    if (!dataDir.empty()) path = dataDir / fileName;
}

fs::path JsonlFile::RotatedPath(size_t n) const {
    fs::path rotated = path;
    rotated.replace_filename(path.stem().string() + "." + std::to_string(n) + path.extension().string());
    return rotated;
}

bool JsonlFile::Open() {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    out.open(path, std::ios::app | std::ios::binary);
    if (!out) {
        failed = true;
        engine::log::Error("cannot open {} for writing; its records are kept in memory only", path.string());
        return false;
    }
    const std::uintmax_t existing = fs::file_size(path, ec);
    size = ec ? 0 : static_cast<size_t>(existing);
    return true;
}

// Moves each older file one place on and starts the file afresh. Should a
// rename fail, the file goes on growing rather than lose a record, and
// rotation is given up for the run after saying so once.
void JsonlFile::Rotate() {
    out.close();
    std::error_code ec;
    for (size_t n = rotation.keptFiles; n > 0 && !ec; --n) {
        const fs::path from = n == 1 ? path : RotatedPath(n - 1);
        if (!fs::exists(from, ec)) {
            ec.clear();
            continue;
        }
        fs::rename(from, RotatedPath(n), ec);
        if (ec)
            engine::log::Error("cannot rotate {} ({}: {}); it goes on growing", path.string(),
                               from.filename().string(), ec.message());
    }
    if (rotation.keptFiles == 0) fs::remove(path, ec);
    if (ec) rotation.maxBytes = 0;
    Open();
}

void JsonlFile::Append(const nlohmann::ordered_json& record) {
    if (path.empty() || failed) return;
    if (!out.is_open() && !Open()) return;
    // Texts come from game code and outside services alike: a stray
    // invalid UTF-8 byte is replaced rather than losing the record.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    if (rotation.maxBytes > 0 && size > 0 && size + line.size() > rotation.maxBytes) {
        Rotate();
        if (failed) return;
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    size += line.size();
    if (!out) {
        failed = true;
        engine::log::Error("writing {} failed; later records are kept in memory only", path.string());
    }
}

}  // namespace platform
