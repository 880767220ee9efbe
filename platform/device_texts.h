#pragma once
// The words the device's own screens show, in the device's language: the
// consent form and the ad network's full-screen ads. On a phone they come
// with the consent SDK and the ads SDK, in the phone's language rather than
// the game's; here they are read from content/services/device_texts.json,
// one member per text key and one per ISO 639-1 language code under it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace platform {

class DeviceTexts {
  public:
    // Errors name `label` and the key or language that is wrong; what reads
    // is kept.
    static DeviceTexts Load(const std::filesystem::path& file, const std::string& label,
                            std::vector<engine::ContentError>& errors);

    // A locale or language code: "ru", "ru_RU.UTF-8", "pt-BR". Languages
    // the table lacks read English.
    void SetLanguage(std::string_view code);
    const std::string& Language() const { return language; }

    // The text in the language, else in English, else the key itself.
    std::string Get(const std::string& key) const;

    // Every key with its texts by language code, for the content check.
    using Table = std::map<std::string, std::map<std::string, std::string>, std::less<>>;
    const Table& All() const { return texts; }

  private:
    Table texts;
    std::string language = "en";
};

// The language code of the process locale (LC_ALL, LC_MESSAGES, LANG), or
// "en" without one.
std::string LocaleLanguage();

}  // namespace platform
