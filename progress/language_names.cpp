/*
 * Maps each UI text name to its table key by using the enum value as an array index, so both lists
 * must keep the same order.
 */
#include "progress/language_names.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 44> kKeys{
    "Chapter",
    "reqChapter",
    "Play",
    "PlayNow",
    "Replay",
    "Level",
    "Cong",
    "rec",
    "Get",
    "Bonus1",
    "Bonus2",
    "Noti",
    "Comming",
    "Complete",
    "UpdateReq",
    "UpdateDes1",
    "UpdateDes2",
    "RateUs",
    "loading",
    "Music",
    "Sound",
    "Vibrate",
    "Support",
    "pause",
    "Special",
    "SpecialNoti",
    "reqSpecialChapter",
    "Continue",
    "Revive",
    "GetMore",
    "Reward",
    "Submit",
    "LevelNotiTitle",
    "LevelNotiDes",
    "outGameLongTimeTitle",
    "outGameLongTimeDes",
    "stuckHintTitle",
    "stuckHintDes",
    "NoInternetTitle",
    "NoInternetDes",
    "NoInternetBtn",
    "RateDes",
    "NotNow",
    "Chapters",
};
// Catches a differing count only (Chapters is 43, so 44 keys); two swapped keys would still
// compile.
static_assert(static_cast<size_t>(languageNames::Chapters) + 1 == kKeys.size());

}  // namespace

std::string_view KeyOf(languageNames name) {
    // A negative value becomes a huge size_t, so the single comparison below rejects it too.
    auto index = static_cast<size_t>(name);
    return index < kKeys.size() ? kKeys[index] : std::string_view{};
}
