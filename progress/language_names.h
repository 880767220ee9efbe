#pragma once
// The eleven languages, the four text tables and the keys of the UI table.
#include <string_view>

// Stored under "Lang"; 0 means none chosen yet.
enum class LanguageName {
    English = 1,
    Chinese = 2,
    Russian = 3,
    Portuguese = 4,
    Arabic = 5,
    Greek = 6,
    Spanish = 7,
    Korean = 8,
    Japanese = 9,
    French = 10,
    Vietnamese = 11,
};

// Which table a text comes from.
enum class LanguageData {
    LangUI = 0,
    LangChap = 1,
    LangTitle = 2,
    Lang = 3,
};

// The UI table's keys; a row's key is the member's name as written here.
enum class languageNames {
    Chapter = 0,
    reqChapter,
    Play,
    PlayNow,
    Replay,
    Level,
    Cong,
    rec,
    Get,
    Bonus1,
    Bonus2,
    Noti,
    Comming,
    Complete,
    UpdateReq,
    UpdateDes1,
    UpdateDes2,
    RateUs,
    loading,
    Music,
    Sound,
    Vibrate,
    Support,
    pause,
    Special,
    SpecialNoti,
    reqSpecialChapter,
    Continue,
    Revive,
    GetMore,
    Reward,
    Submit,
    LevelNotiTitle,
    LevelNotiDes,
    outGameLongTimeTitle,
    outGameLongTimeDes,
    stuckHintTitle,
    stuckHintDes,
    NoInternetTitle,
    NoInternetDes,
    NoInternetBtn,
    RateDes,
    NotNow,
    // The chapter list's title and the button that opens it: a plural in
    // the languages that have one, where an entry's label stays singular.
    Chapters,
};

// The UI-table key of a value ("Level" for languageNames::Level); "" for a
// number outside the list.
std::string_view KeyOf(languageNames name);
