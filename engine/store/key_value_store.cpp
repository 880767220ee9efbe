#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <climits>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/log/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kInMemory = ":memory:";

// Long enough to ride out a checkpoint or a second copy of the game starting
// up, short enough that a stuck lock does not freeze a frame for long.
constexpr int kBusyTimeoutMs = 500;

// Stored in the type column; the numbers are on disk, never renumber them.
enum class Kind : int { Int = 1, Real = 2, Text = 3 };

const char* KindName(int kind) {
    switch (static_cast<Kind>(kind)) {
        case Kind::Int: return "an integer";
        case Kind::Real: return "a float";
        case Kind::Text: return "a string";
    }
    return "an unknown type";
}

// A statement is reset as soon as its result has been read, so it never keeps
// a read transaction open (which would stop checkpoints) and never points at
// a caller's buffer after the call returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : stmt(s) {}
    ~StatementUse() {
        if (stmt == nullptr) return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt;
};

// An empty string_view may carry a null pointer, which SQLite would bind as
// NULL rather than as an empty text.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string UtcStamp() {
    // Not time(): on Linux it reads a coarse clock that can trail the real
    // one by a tick, which puts names a second behind every other clock.
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> buf{};
    size_t n = std::strftime(buf.data(), buf.size(), "%Y%m%d-%H%M%S", &utc);
    return std::string(buf.data(), n);
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

constexpr std::array<const char*, 2> kCompanions = {"-wal", "-shm"};

// Keeps the damaged file (and its WAL, which may hold the newest writes) for
// whoever looks into the report; the companions take the moved file's name so
// SQLite pairs them up again if someone opens it.
bool MoveAside(const fs::path& file) {
    const std::string stem = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = stem;
    auto taken = [](const fs::path& t) {
        if (Exists(t)) return true;
        for (const char* c : kCompanions)
            if (Exists(WithSuffix(t, c))) return true;
        return false;
    };
    for (int n = 1; taken(target); ++n) target = stem + "-" + std::to_string(n);

    std::error_code ec;
    // The main file can be missing when only a stray WAL was the trouble.
    if (Exists(file)) {
        fs::rename(file, target, ec);
        if (ec) {
            log::Error("cannot move {} aside: {}", file.string(), ec.message());
            return false;
        }
    }
    for (const char* c : kCompanions) {
        const fs::path from = WithSuffix(file, c);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(target, c), ec);
        if (!ec) continue;
        // A WAL left behind would be replayed into the fresh store, so it has
        // to go even if it cannot be kept.
        log::Warning("cannot move {} aside ({}); deleting it", from.string(), ec.message());
        fs::remove(from, ec);
        if (ec && Exists(from)) {
            log::Error("cannot delete {}: {}", from.string(), ec.message());
            return false;
        }
    }
    log::Info("moved {} aside as {}", file.string(), target.filename().string());
    return true;
}

}  // namespace

struct KeyValueStore::Impl {
    fs::path path;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        for (sqlite3_stmt* s : {select, exists, upsert, erase, eraseAll}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    const char* Message() const { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

    // Binds the key and steps once; the caller holds a StatementUse.
    int Run(sqlite3_stmt* stmt, std::string_view key) {
        int rc = BindText(stmt, 1, key);
        return rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
    }

    // Steps the select for key; true when a row is ready to read. Missing keys
    // and failures both come back false, failures logged.
    bool Find(std::string_view key) {
        if (select == nullptr) return false;
        int rc = Run(select, key);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) log::Error("cannot read key '{}': {}", key, Message());
        return false;
    }

    bool IsKind(std::string_view key, Kind wanted) {
        int kind = sqlite3_column_int(select, 0);
        if (kind == static_cast<int>(wanted)) return true;
        log::Warning("key '{}' holds {}, not {}; using the default", key, KindName(kind),
                     KindName(static_cast<int>(wanted)));
        return false;
    }

    template <class BindValue>
    void Write(std::string_view key, Kind kind, BindValue bindValue) {
        if (upsert == nullptr) return;
        StatementUse use(upsert);
        int rc = BindText(upsert, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(kind));
        if (rc == SQLITE_OK) rc = bindValue(upsert);
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
        if (rc != SQLITE_DONE) log::Error("cannot save key '{}': {}", key, Message());
    }
};

namespace {

enum class Failure {
    // The file is there but unusable: move it aside and start afresh.
    BadFile,
    // Nothing wrong with the file that a fresh one would fix (no room, a lock
    // held elsewhere, a folder we may not write).
    Unavailable,
};

struct Attempt {
    std::unique_ptr<KeyValueStore::Impl> impl;
    Failure failure = Failure::Unavailable;
    std::string reason;
};

Failure Classify(int rc, bool fileExists) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT: return Failure::Unavailable;
        default: return fileExists ? Failure::BadFile : Failure::Unavailable;
    }
}

class Opener {
public:
    explicit Opener(fs::path file) : impl(std::make_unique<KeyValueStore::Impl>()) {
        impl->path = std::move(file);
        // A WAL without its main file still gets replayed into a new one.
        fileExisted =
            impl->path != kInMemory && (Exists(impl->path) || Exists(WithSuffix(impl->path, "-wal")));
    }

    Attempt Run() {
        // Nothing is written until the file has shown it is ours and sound, so
        // a file that gets moved aside is kept exactly as it was found.
        if (!Connect() || !Check() || !CheckLayout() || !Configure()) return std::move(result);
        if (impl->select == nullptr && !Prepare()) return std::move(result);
        // Healthy: let the last close fold the WAL back into the main file.
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        result.impl = std::move(impl);
        return std::move(result);
    }

private:
    std::unique_ptr<KeyValueStore::Impl> impl;
    bool fileExisted = false;
    Attempt result;

    bool Fail(int rc, std::string reason) {
        result.failure = Classify(rc, fileExisted);
        result.reason = std::move(reason);
        impl.reset();
        return false;
    }
    bool Fail(int rc) { return Fail(rc, impl->Message()); }

    bool Connect() {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(impl->path.c_str(), &impl->db, flags, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, impl->db != nullptr ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc));
        }
        // Until the file has passed its check, closing must not checkpoint a
        // possibly damaged WAL into it: it is moved aside exactly as found.
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
        return true;
    }

    bool Check() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(impl->db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        std::string problems;
        int shown = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string_view line = text != nullptr ? text : "";
            if (line == "ok") continue;
            if (shown++ >= 4) continue;
            if (!problems.empty()) problems += '\n';
            problems += line;
        }
        sqlite3_finalize(stmt);
        // The report goes into a single log line.
        for (size_t at; (at = problems.find('\n')) != std::string::npos;) problems.replace(at, 1, "; ");
        if (rc != SQLITE_DONE) return Fail(rc);
        if (!problems.empty()) return Fail(SQLITE_CORRUPT, "integrity check failed: " + problems);
        return true;
    }

    bool CheckLayout() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(impl->db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1,
                                    &stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        bool hasKv = false;
        std::string others;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string_view name = text != nullptr ? text : "";
            if (name == "kv") {
                hasKv = true;
            } else if (!name.starts_with("sqlite_")) {
                others += (others.empty() ? "" : ", ") + std::string(name);
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(rc);
        if (hasKv) return Prepare();
        if (!others.empty()) return Fail(SQLITE_ERROR, "unexpected table layout: no kv table, but " + others);
        return true;
    }

    bool Exec(const char* sql) {
        int rc = sqlite3_exec(impl->db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || Fail(rc);
    }

    bool Configure() {
        std::string mode;
        auto readMode = [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
            return 0;
        };
        int rc = sqlite3_exec(impl->db, "PRAGMA journal_mode=WAL", readMode, &mode, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        if (mode != "wal" && mode != "memory") {
            log::Warning("store {} runs in journal mode '{}' instead of WAL", impl->path.string(), mode);
        }
        // With WAL, NORMAL still appends every commit to the WAL before the
        // call returns, so a crashed or killed game loses nothing; only the
        // fsync is left to checkpoints. A power cut can drop the last few
        // writes but cannot corrupt the file. Progress is worth that trade
        // for not stalling a frame on every save.
        return Exec("PRAGMA synchronous=NORMAL") &&
               Exec(
                   "CREATE TABLE IF NOT EXISTS kv("
                   "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                   "ival INTEGER, rval REAL, sval TEXT) WITHOUT ROWID");
    }

    bool PrepareOne(const char* sql, sqlite3_stmt** out) {
        int rc = sqlite3_prepare_v3(impl->db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        // The table exists, so a statement that does not fit it means the
        // file belongs to something else (or to a layout we never wrote).
        if (rc != SQLITE_OK) return Fail(rc, std::string("unexpected table layout: ") + impl->Message());
        return true;
    }

    bool Prepare() {
        return PrepareOne("SELECT type, ival, rval, sval FROM kv WHERE key = ?1", &impl->select) &&
               PrepareOne("SELECT 1 FROM kv WHERE key = ?1", &impl->exists) &&
               PrepareOne("INSERT OR REPLACE INTO kv(key, type, ival, rval, sval) VALUES(?1, ?2, ?3, ?4, ?5)",
                          &impl->upsert) &&
               PrepareOne("DELETE FROM kv WHERE key = ?1", &impl->erase) &&
               PrepareOne("DELETE FROM kv", &impl->eraseAll);
    }
};

std::unique_ptr<KeyValueStore::Impl> MemoryImpl() {
    Attempt attempt = Opener(kInMemory).Run();
    if (attempt.impl) return std::move(attempt.impl);
    // Not even memory to spare: every call falls back to its default.
    log::Error("cannot open a store in memory: {}", attempt.reason);
    auto impl = std::make_unique<KeyValueStore::Impl>();
    impl->path = kInMemory;
    return impl;
}

// The fall-back when the data folder cannot hold a store.
std::unique_ptr<KeyValueStore::Impl> FallBackToMemory() {
    log::Error("progress will not be kept: the store lives in memory for this session");
    return MemoryImpl();
}

std::unique_ptr<KeyValueStore::Impl> OpenImpl(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        log::Error("cannot create data folder {}: {}", dataDir.string(), ec.message());
        return FallBackToMemory();
    }
    const fs::path file = dataDir / kFileName;
    Attempt attempt = Opener(file).Run();
    if (attempt.impl) return std::move(attempt.impl);

    if (attempt.failure == Failure::Unavailable) {
        log::Error("cannot open store {}: {}", file.string(), attempt.reason);
        return FallBackToMemory();
    }
    log::Error("store {} cannot be used ({}); moving it aside for a fresh one", file.string(),
               attempt.reason);
    if (!MoveAside(file)) return FallBackToMemory();
    attempt = Opener(file).Run();
    if (attempt.impl) return std::move(attempt.impl);
    log::Error("cannot create a fresh store {}: {}", file.string(), attempt.reason);
    return FallBackToMemory();
}

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& dataDir) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(OpenImpl(dataDir)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(MemoryImpl()));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    StatementUse use(impl->select);
    if (!impl->Find(key) || !impl->IsKind(key, Kind::Int)) return defaultValue;
    sqlite3_int64 value = sqlite3_column_int64(impl->select, 1);
    if (value < INT_MIN || value > INT_MAX) {
        log::Warning("key '{}' holds {}, which does not fit an int; using the default", key, value);
        return defaultValue;
    }
    return static_cast<int>(value);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    impl->Write(key, Kind::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementUse use(impl->select);
    if (!impl->Find(key) || !impl->IsKind(key, Kind::Real)) return defaultValue;
    // SQLite keeps a NaN as NULL.
    if (sqlite3_column_type(impl->select, 2) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(impl->select, 2));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    impl->Write(key, Kind::Real, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 4, value); });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementUse use(impl->select);
    if (!impl->Find(key) || !impl->IsKind(key, Kind::Text)) return std::string(defaultValue);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(impl->select, 3));
    int size = sqlite3_column_bytes(impl->select, 3);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl->Write(key, Kind::Text, [value](sqlite3_stmt* s) { return BindText(s, 5, value); });
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (impl->exists == nullptr) return false;
    StatementUse use(impl->exists);
    int rc = impl->Run(impl->exists, key);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) log::Error("cannot look up key '{}': {}", key, impl->Message());
    return false;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (impl->erase == nullptr) return;
    StatementUse use(impl->erase);
    if (impl->Run(impl->erase, key) != SQLITE_DONE) {
        log::Error("cannot delete key '{}': {}", key, impl->Message());
    }
}

void KeyValueStore::DeleteAll() {
    if (impl->eraseAll == nullptr) return;
    StatementUse use(impl->eraseAll);
    if (sqlite3_step(impl->eraseAll) != SQLITE_DONE)
        log::Error("cannot delete all keys: {}", impl->Message());
}

const fs::path& KeyValueStore::Path() const { return impl->path; }

bool KeyValueStore::IsInMemory() const { return impl->path == kInMemory; }

}  // namespace engine
