#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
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
        case Kind::Int:
            return "an integer";
        case Kind::Real:
            return "a float";
        case Kind::Text:
            return "a string";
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

namespace {

// Failures that leave the file unable to take this write and most likely
// the next ones too (read-only, full, gone bad); a lock held by another copy
// of the game passes and is not among them.
bool WritesAreOver(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

}  // namespace

struct KeyValueStore::Impl {
    fs::path path;  // the file in use, or ":memory:"
    fs::path file;  // the file the session started from, for the log; empty when there was none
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
        Finalize();
        sqlite3_close(db);
    }

    void Finalize() {
        for (sqlite3_stmt** s : {&select, &exists, &upsert, &erase, &eraseAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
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

    // Runs one change; `step` steps its statement and returns the result
    // code. When the file stops taking writes (the disk full, the medium gone
    // read-only) the session moves into memory at the first failure and the
    // change is made there. Otherwise every read would give back the value
    // from before, and the player would replay the level they just won; the
    // log says so once instead of at every save.
    template <class Step>
    void Change(std::string_view what, Step step) {
        std::string reason;
        int rc = step(reason);
        if (rc == SQLITE_DONE) return;
        if (WritesAreOver(rc) && path != kInMemory) {
            log::Error(
                "cannot {} in store {}: {}; progress will not be kept: the store lives in memory for this "
                "session, starting from what the file holds",
                what, path.string(), reason);
            if (!MoveIntoMemory()) return;
            rc = step(reason);
            if (rc == SQLITE_DONE) return;
        }
        log::Error("cannot {}: {}", what, reason);
    }

    template <class BindValue>
    void Write(std::string_view key, Kind kind, BindValue bindValue) {
        Change(fmt::format("save key '{}'", key), [&](std::string& reason) {
            if (upsert == nullptr) return SQLITE_DONE;
            StatementUse use(upsert);
            int rc = BindText(upsert, 1, key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(kind));
            if (rc == SQLITE_OK) rc = bindValue(upsert);
            if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
            if (rc != SQLITE_DONE) reason = Message();
            return rc;
        });
    }

    bool MoveIntoMemory();
};

namespace {

enum class Failure {
    // The file is there but unusable: move it aside and start afresh.
    BadFile,
    // Nothing wrong with the file that a fresh one would fix (no room, a lock
    // held elsewhere, a folder we may not write, a file we may not read).
    Unavailable,
    // The file can be read but not written (left behind by a run with other
    // rights, a read-only medium): what it holds is still the player's.
    ReadOnly,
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
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
            return Failure::Unavailable;
        case SQLITE_READONLY:
            return Failure::ReadOnly;
        default:
            return fileExists ? Failure::BadFile : Failure::Unavailable;
    }
}

// Why a file we could open cannot be written, in the system's words where
// it has them.
std::string WriteBlock(const fs::path& file, const char* fallback) {
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return fmt::format("the file cannot be written: {}", std::strerror(errno));
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return fmt::format("its folder cannot be written: {}", std::strerror(errno));
    return fallback;
}

// A store file (or one of its companions) that exists but that we may not
// read. SQLite only says "unable to open", which would read as damage.
std::optional<std::string> ReadDenied(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (errno != EACCES && errno != EPERM) return std::nullopt;
    return fmt::format("{} cannot be read: {}", p.filename().string(), std::strerror(errno));
}

// SQLite URIs take the path percent-encoded.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    return uri + "?immutable=1";
}

// How the file is opened: for good, or only to be read into memory. An
// immutable read needs no -shm file, which a read-only folder cannot take,
// but leaves the WAL unread.
enum class Mode { ReadWrite, ReadOnly, Immutable };

int ExecSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Copies everything db holds into a fresh in-memory database; db is closed
// either way. A copy that fails leaves an empty one.
sqlite3* CopyIntoMemory(sqlite3* db, std::string& error) {
    sqlite3* mem = nullptr;
    int rc = sqlite3_open_v2(kInMemory, &mem,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(mem, "main", db, "main");
        if (backup == nullptr) {
            rc = sqlite3_errcode(mem);
            error = sqlite3_errmsg(mem);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            } else {
                error = sqlite3_errstr(rc);
            }
        }
    } else {
        error = sqlite3_errstr(rc);
    }
    sqlite3_close(db);
    if (rc != SQLITE_OK && mem != nullptr) {
        sqlite3_close(mem);
        mem = nullptr;
        sqlite3_open_v2(kInMemory, &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
    }
    return mem;
}

// The table every store has, and the store's way of writing it.
int Configure(KeyValueStore::Impl& impl, std::string& error) {
    std::string mode;
    auto readMode = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
        return 0;
    };
    int rc = sqlite3_exec(impl.db, "PRAGMA journal_mode=WAL", readMode, &mode, nullptr);
    if (rc == SQLITE_OK && mode != "wal" && mode != "memory") {
        log::Warning("store {} runs in journal mode '{}' instead of WAL", impl.path.string(), mode);
    }
    // With WAL, NORMAL still appends every commit to the WAL before the
    // call returns, so a crashed or killed game loses nothing; only the
    // fsync is left to checkpoints. A power cut can drop the last few
    // writes but cannot corrupt the file. Progress is worth that trade
    // for not stalling a frame on every save.
    if (rc == SQLITE_OK) rc = ExecSql(impl.db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK)
        rc = ExecSql(impl.db,
                     "CREATE TABLE IF NOT EXISTS kv("
                     "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                     "ival INTEGER, rval REAL, sval TEXT) WITHOUT ROWID");
    if (rc != SQLITE_OK) error = impl.Message();
    return rc;
}

int Prepare(KeyValueStore::Impl& impl, std::string& error) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"SELECT type, ival, rval, sval FROM kv WHERE key = ?1", &impl.select},
        {"SELECT 1 FROM kv WHERE key = ?1", &impl.exists},
        {"INSERT OR REPLACE INTO kv(key, type, ival, rval, sval) VALUES(?1, ?2, ?3, ?4, ?5)", &impl.upsert},
        {"DELETE FROM kv WHERE key = ?1", &impl.erase},
        {"DELETE FROM kv", &impl.eraseAll},
    };
    for (const auto& [sql, out] : statements) {
        int rc = sqlite3_prepare_v3(impl.db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        // The table exists, so a statement that does not fit it means the
        // file belongs to something else (or to a layout we never wrote).
        if (rc != SQLITE_OK) {
            error = std::string("unexpected table layout: ") + impl.Message();
            return rc;
        }
    }
    return SQLITE_OK;
}

class Opener {
  public:
    Opener(fs::path file, Mode mode) : impl(std::make_unique<KeyValueStore::Impl>()), mode(mode) {
        impl->path = std::move(file);
        if (impl->path == kInMemory) return;
        impl->file = impl->path;
        std::error_code ec;
        mainExisted = Exists(impl->path);
        if (mainExisted) mainSize = fs::file_size(impl->path, ec);
        if (ec) mainSize = std::numeric_limits<std::uintmax_t>::max();
        // A WAL without its main file still gets replayed into a new one.
        fileExisted = mainExisted || Exists(WithSuffix(impl->path, "-wal"));
    }

    Attempt Run() {
        // Nothing is written until the file has shown it is ours and sound, so
        // a file that gets moved aside is kept exactly as it was found.
        if (!Probe() || !CheckSize() || !Connect() || !Check() || !CheckLayout()) return std::move(result);
        if (mode == Mode::ReadWrite) {
            if (!Configure() || (impl->select == nullptr && !Prepare())) return std::move(result);
            // Healthy: let the last close fold the WAL back into the main file.
            sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        } else {
            if (!IntoMemory() || !Configure() || !Prepare()) return std::move(result);
        }
        result.impl = std::move(impl);
        return std::move(result);
    }

  private:
    std::unique_ptr<KeyValueStore::Impl> impl;
    Mode mode;
    bool mainExisted = false;
    bool fileExisted = false;
    std::uintmax_t mainSize = 0;
    Attempt result;

    bool Fail(int rc, std::string reason) {
        result.failure = Classify(rc, fileExisted);
        result.reason = std::move(reason);
        impl.reset();
        return false;
    }
    bool Fail(int rc) { return Fail(rc, impl->Message()); }

    bool Probe() {
        if (impl->path == kInMemory) return true;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path p = WithSuffix(impl->path, suffix);
            if (!Exists(p)) continue;
            if (std::optional<std::string> denied = ReadDenied(p)) return Fail(SQLITE_PERM, *denied);
        }
        // A pipe or a device in its place would block the first read for good.
        std::error_code ec;
        const fs::file_status st = fs::status(impl->path, ec);
        if (mainExisted && !ec && !fs::is_regular_file(st) && !fs::is_directory(st))
            return Fail(SQLITE_NOTADB, "not a regular file");
        return true;
    }

    bool Connect() {
        int flags = SQLITE_OPEN_NOMUTEX;
        std::string name = impl->path.string();
        switch (mode) {
            case Mode::ReadWrite:
                flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
                break;
            case Mode::ReadOnly:
                flags |= SQLITE_OPEN_READONLY;
                break;
            case Mode::Immutable:
                flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
                name = ImmutableUri(impl->path);
                break;
        }
        int rc = sqlite3_open_v2(name.c_str(), &impl->db, flags, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, impl->db != nullptr ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc));
        }
        // Until the file has passed its check, closing must not checkpoint a
        // possibly damaged WAL into it: it is moved aside exactly as found.
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
        // SQLite quietly opens a file it may not write read-only; every save
        // would then fail one by one.
        if (mode == Mode::ReadWrite && impl->path != kInMemory && sqlite3_db_readonly(impl->db, "main") == 1)
            return Fail(SQLITE_READONLY, WriteBlock(impl->path, "the file is read-only"));
        return true;
    }

    bool Check() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(impl->db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return FailCheck(rc);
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
        if (rc != SQLITE_DONE) return FailCheck(rc);
        if (!problems.empty()) return Fail(SQLITE_CORRUPT, "integrity check failed: " + problems);
        return true;
    }

    // A folder that cannot take the -shm file lets SQLite open the store
    // but not read it.
    bool FailCheck(int rc) {
        if ((rc & 0xff) == SQLITE_READONLY && impl->path != kInMemory)
            return Fail(rc, WriteBlock(impl->path, impl->Message()));
        return Fail(rc);
    }

    // SQLite takes a file of a byte or less for a new, empty database, and
    // drops a WAL beside it. Ours are never that small once opened, so one
    // that is was cut short (a power cut leaves an empty file) and is damage
    // like any other: moved aside with its WAL, which may hold the newest saves.
    bool CheckSize() {
        if (!mainExisted || mainSize > 1) return true;
        return Fail(SQLITE_NOTADB, mainSize == 0 ? "the file is empty" : "the file holds a single byte");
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

    bool Configure() {
        std::string error;
        int rc = engine::Configure(*impl, error);
        return rc == SQLITE_OK || Fail(rc, std::move(error));
    }

    bool Prepare() {
        std::string error;
        int rc = engine::Prepare(*impl, error);
        return rc == SQLITE_OK || Fail(rc, std::move(error));
    }

    bool IntoMemory() {
        const fs::path wal = WithSuffix(impl->path, "-wal");
        std::error_code ec;
        if (mode == Mode::Immutable && Exists(wal) && fs::file_size(wal, ec) > 0 && !ec)
            log::Warning(
                "the newest saves in {} cannot be read without writing next to it; they are left out",
                wal.string());
        impl->Finalize();
        std::string error;
        impl->db = CopyIntoMemory(impl->db, error);
        impl->path = kInMemory;
        if (impl->db == nullptr) return Fail(SQLITE_NOMEM, "no memory for a copy of the store");
        if (!error.empty()) return Fail(SQLITE_IOERR, "cannot read it into memory: " + error);
        return true;
    }
};

}  // namespace

bool KeyValueStore::Impl::MoveIntoMemory() {
    Finalize();
    std::string error;
    db = CopyIntoMemory(db, error);
    path = kInMemory;
    if (db == nullptr) {
        log::Error("cannot open a store in memory: no memory");
        return false;
    }
    if (!error.empty())
        log::Error("cannot read store {} into memory ({}); the session goes on from an empty store",
                   file.string(), error);
    if (Configure(*this, error) != SQLITE_OK || Prepare(*this, error) != SQLITE_OK) {
        log::Error("cannot set up the store in memory: {}", error);
        Finalize();
        return false;
    }
    return true;
}

namespace {

std::unique_ptr<KeyValueStore::Impl> MemoryImpl() {
    Attempt attempt = Opener(kInMemory, Mode::ReadWrite).Run();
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

// A sound store that cannot be written is read into memory, so the player
// goes on from where they were; nothing is written back to the file.
Attempt ReadIntoMemory(const fs::path& file) {
    Attempt attempt = Opener(file, Mode::ReadOnly).Run();
    if (attempt.impl || attempt.failure != Failure::ReadOnly) return attempt;
    return Opener(file, Mode::Immutable).Run();
}

std::unique_ptr<KeyValueStore::Impl> OpenImpl(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        log::Error("cannot create data folder {}: {}", dataDir.string(), ec.message());
        return FallBackToMemory();
    }
    const fs::path file = dataDir / kFileName;
    Attempt attempt = Opener(file, Mode::ReadWrite).Run();
    if (attempt.impl) return std::move(attempt.impl);

    if (attempt.failure == Failure::ReadOnly) {
        const std::string cause = std::move(attempt.reason);
        attempt = ReadIntoMemory(file);
        if (attempt.impl) {
            log::Error(
                "store {} cannot be written ({}); progress will not be kept: the store lives in memory for "
                "this session, starting from what the file holds",
                file.string(), cause);
            return std::move(attempt.impl);
        }
        if (attempt.failure != Failure::BadFile) {
            log::Error("cannot open store {}: {} and it cannot be read ({})", file.string(), cause,
                       attempt.reason);
            return FallBackToMemory();
        }
    }
    if (attempt.failure == Failure::Unavailable) {
        log::Error("cannot open store {}: {}", file.string(), attempt.reason);
        return FallBackToMemory();
    }
    log::Error("store {} cannot be used ({}); moving it aside for a fresh one", file.string(),
               attempt.reason);
    if (!MoveAside(file)) return FallBackToMemory();
    attempt = Opener(file, Mode::ReadWrite).Run();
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
    impl->Change(fmt::format("delete key '{}'", key), [&](std::string& reason) {
        if (impl->erase == nullptr) return SQLITE_DONE;
        StatementUse use(impl->erase);
        int rc = impl->Run(impl->erase, key);
        if (rc != SQLITE_DONE) reason = impl->Message();
        return rc;
    });
}

void KeyValueStore::DeleteAll() {
    impl->Change("delete all keys", [&](std::string& reason) {
        if (impl->eraseAll == nullptr) return SQLITE_DONE;
        StatementUse use(impl->eraseAll);
        int rc = sqlite3_step(impl->eraseAll);
        if (rc != SQLITE_DONE) reason = impl->Message();
        return rc;
    });
}

const fs::path& KeyValueStore::Path() const { return impl->path; }

bool KeyValueStore::IsInMemory() const { return impl->path == kInMemory; }

}  // namespace engine
