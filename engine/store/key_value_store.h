#pragma once
// Player progress and settings, kept in <dataDir>/prefs.sqlite3.
//
// Every Set is written through before it returns, so a crash or a killed
// process never loses an acknowledged write (a power cut may drop the last
// few, but never damages the file). Nothing here throws; problems are
// reported through engine::log:
//   - A damaged store file (one the integrity check rejects, someone else's
//     database, or an empty or one-byte file as a power cut leaves it) is
//     moved aside with its WAL as prefs.sqlite3.corrupt-<time> and a fresh
//     one started.
//   - A sound store that cannot be written (left by a run with other rights,
//     a read-only medium) is read into memory: the session goes on from the
//     saved progress and nothing is written back. A file that stops taking
//     writes during a run (a full disk) does the same at the first failed
//     write. Either is logged once, naming the file and the reason.
//   - A store that cannot be read (permissions) or is locked by another copy
//     of the game is left untouched and the session starts from an empty
//     store in memory.
//
// Limits, kept on purpose:
//   - SQLite pages carry no checksum. A stray overwrite that keeps a page
//     well-formed (a changed digit in a value) passes the integrity check and
//     is read as the value it now holds.
//   - A WAL file of another database that is left next to the store under
//     its name is replayed into it on open, as SQLite cannot tell whose
//     WAL it is.
//
// Each key holds one typed value. Reading a key as another type than it was
// written with returns the default (and logs a warning) rather than guessing a
// conversion; writing a key with another type replaces the entry.
//
// One store is used from one thread at a time.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    // Opens or creates <dataDir>/prefs.sqlite3, creating dataDir if needed.
    // Never returns null.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& dataDir);
    // A store that writes nothing anywhere and is gone with the object: for
    // runs whose progress nobody keeps (the content tools). Never returns null.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);

    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);

    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The store file, or ":memory:" when nothing is written to disk (from the
    // start, or since a write failed).
    const std::filesystem::path& Path() const;
    // True when progress made in this session will not be kept.
    bool IsInMemory() const;

    // Opaque; only key_value_store.cpp knows what is inside.
    struct Impl;

  private:
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
