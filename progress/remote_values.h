#pragma once
// What the progress layer reads from remote configuration. The services
// layer implements it and hands it to the ProgressHub once it is up; until
// then the game plays on its in-app defaults.
#include <string>
#include <string_view>

class RemoteValues {
  public:
    virtual ~RemoteValues() = default;

    // Each read throws (a std::exception) when the key has neither a fetched
    // value nor a default, or its text does not read as the type asked for;
    // the store then falls back on its built-in values.
    virtual std::string GetString(std::string_view key) = 0;
    // `fallback` is returned for a key that nothing defines.
    virtual int GetInt(std::string_view key, int fallback) = 0;
    virtual bool GetBool(std::string_view key) = 0;
};
