/*
 * Holds text constants fixed at compile time; the structs only group them, carry no state and need
 * no instance. The C++ names leave off the _112 ending that the texts carry, and it is the text
 * that ad calls and remote lookups use. BannerID values also steer code: AdsManager compares a
 * passed id with them to choose which pacing values apply.
 */
#pragma once
// Placement names and remote keys of the game's ads. Each placement name is
// the name of an ad unit and the remote key of that unit.
#include <string_view>

struct AOAID {
    static constexpr std::string_view AOA_SPLASH = "AOA_SPLASH_112";
    static constexpr std::string_view ONRESUME = "ONRESUME_112";
};
struct BannerID {
    static constexpr std::string_view BANNER_COLLAP_PLAY = "BANNER_COLLAP_PLAY_112";
    static constexpr std::string_view BANNER_PLAY = "BANNER_PLAY_112";
    static constexpr std::string_view BANNER_COLLAP_RESULT = "BANNER_COLLAP_RESULT_112";
    static constexpr std::string_view BANNER_RESULT = "BANNER_RESULT_112";
};
struct InterID {
    static constexpr std::string_view INTER_SPLASH = "INTER_SPLASH_112";
    static constexpr std::string_view INTER_NEXT = "INTER_NEXT_112";
};
struct RewardID {
    // rewardHint reads field 0 of the text under this key: "0,x" turns rewarded hints off, while
    // "1,x" or an empty text leaves them on.
    static constexpr std::string_view REWARD_HINT = "REWARD_HINT_112";
};
struct NativeID {};

struct RemoteKeys {
    static constexpr std::string_view LEVEL_START_INTERS = "LEVEL_START_INTERS_112";
    static constexpr std::string_view DISTANCE_INTERS = "DISTANCE_INTERS_112";
    static constexpr std::string_view START_BANNER_COLLAP_PLAY = "START_BANNER_COLLAP_PLAY_112";
    static constexpr std::string_view DISTANCE_BANNER_COLLAP_PLAY = "DISTANCE_BANNER_COLLAP_PLAY_112";
    static constexpr std::string_view START_BANNER_COLLAP_RESULT = "START_BANNER_COLLAP_RESULT_112";
    static constexpr std::string_view DISTANCE_BANNER_COLLAP_RESULT = "DISTANCE_BANNER_COLLAP_RESULT_112";
    static constexpr std::string_view TYPE_COUNT_LEVEL = "TYPE_COUNT_LEVEL_112";
    static constexpr std::string_view NATIVE_RESULTS = "NATIVE_RESULTS_112";
    // kLevelListKey in app/content_validator.cpp repeats this text, so the two must change
    // together.
    static constexpr std::string_view LEVEL_LIST = "LEVEL_LIST_112";
    static constexpr std::string_view INTER_RESULT_DEFAULT = "INTER_RESULT_DEFAULT_112";
};
