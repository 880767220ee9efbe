#include "progress/pref_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "progress/comma_list.h"
#include "progress/progress_hub.h"

namespace {

// True while the object or one above it waits to be destroyed.
bool OnItsWayOut(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (o->DestroyPending()) return true;
    return false;
}

}  // namespace

// ---- Store access ------------------------------------------------------------
// Without a hub there is no store: reads give their defaults and writes go
// nowhere, so the game still runs (Awake says why nothing is kept).

ProgressHub* PrefManager::Hub() const { return Attached() ? world().GetSubsystem<ProgressHub>() : nullptr; }

engine::KeyValueStore* PrefManager::Store() const {
    ProgressHub* hub = Hub();
    return hub ? hub->Store() : nullptr;
}

int PrefManager::GetInt(std::string_view key, int fallback) const {
    engine::KeyValueStore* store = Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void PrefManager::SetInt(std::string_view key, int value) const {
    if (engine::KeyValueStore* store = Store()) store->SetInt(key, value);
}

std::string PrefManager::GetString(std::string_view key, std::string_view fallback) const {
    engine::KeyValueStore* store = Store();
    return store ? store->GetString(key, fallback) : std::string(fallback);
}

void PrefManager::SetString(std::string_view key, std::string_view value) const {
    if (engine::KeyValueStore* store = Store()) store->SetString(key, value);
}

bool PrefManager::HasKey(std::string_view key) const {
    engine::KeyValueStore* store = Store();
    return store && store->HasKey(key);
}

void PrefManager::DeleteKey(std::string_view key) const {
    if (engine::KeyValueStore* store = Store()) store->DeleteKey(key);
}

// ---- Stored values -----------------------------------------------------------

int PrefManager::CurrentLevel() const {
    const int level = GetInt("CurrentLevel", 1);
    if (level >= 1 && level <= kMaxCount) return level;
    // Levels count from 1; anything less would index the table before its
    // start, anything past the most a count holds would overflow the next
    // win. Mend the store so the warning comes once.
    if (level < 1) {
        engine::log::Warning("store: \"CurrentLevel\" holds {}, below the first level; read as 1", level);
    } else {
        engine::log::Warning("store: \"CurrentLevel\" holds {}, past the last level counted; read as {}",
                             level, kMaxCount);
    }
    const int mended = level < 1 ? 1 : kMaxCount;
    SetInt("CurrentLevel", mended);
    return mended;
}

void PrefManager::SetCurrentLevel(int value) { SetInt("CurrentLevel", Saturated(value)); }
int PrefManager::CurrentMap() const { return GetInt("CurrentMap", 1); }
void PrefManager::SetCurrentMap(int value) { SetInt("CurrentMap", value); }
int PrefManager::CurListTier() const { return GetInt("CurListTier", 0); }
void PrefManager::SetCurListTier(int value) { SetInt("CurListTier", value); }
int PrefManager::Hint() const { return std::clamp(GetInt("Hint", 0), 0, kMaxCount); }
void PrefManager::SetHint(int value) { SetInt("Hint", std::clamp(value, 0, kMaxCount)); }

bool PrefManager::Sound() const { return GetInt("Sound", 1) == 1; }

void PrefManager::SetSound(bool value) {
    SetInt("Sound", value ? 1 : 0);
    if (!value)
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->StopSound();
}

bool PrefManager::Music() const { return GetInt("Music", 1) == 1; }
void PrefManager::SetMusic(bool value) { SetInt("Music", value ? 1 : 0); }

bool PrefManager::Vibration() const { return GetInt("Vibration", 1) == 1; }

void PrefManager::SetVibration(bool value) {
    SetInt("Vibration", value ? 1 : 0);
    // The pulse shows the player what they switched on; the first run only
    // sets the default and must not buzz.
    if (value && !firsOpen)
        if (ProgressHub* hub = Hub(); hub && hub->vibrate) hub->vibrate(100);
}

int PrefManager::Language() const { return GetInt("Lang", 0); }
void PrefManager::SetLanguage(int value) { SetInt("Lang", value); }

bool PrefManager::NoADS() const {
    if (ProgressHub* hub = Hub(); hub && hub->testMode && hub->testMode()) return true;
    return GetString("RemoveADS", "OFF") == "ON";
}

void PrefManager::SetNoADS(bool value) { SetString("RemoveADS", value ? "ON" : "OFF"); }
bool PrefManager::installFromAds() const { return GetInt("Install From Ads", 0) == 1; }
void PrefManager::SetInstallFromAds(bool value) { SetInt("Install From Ads", value ? 1 : 0); }
bool PrefManager::isCurGameNormal() const { return GetInt("GameMode", 0) == 0; }
void PrefManager::SetIsCurGameNormal(bool value) { SetInt("GameMode", value ? 0 : 1); }

void PrefManager::SetGamePlay(GamePlay value) {
    if (value == GameType) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayMusic(false, static_cast<int>(value));
    GameType = value;
}

std::string PrefManager::VersionApp() const {
    ProgressHub* hub = Hub();
    return hub ? hub->AppVersion() : std::string();
}

// A step counted past the most a count holds stays at it, here and in memory.
void PrefManager::SaveChapterProcess() {
    for (int& step : procChapter) step = Saturated(step);
    SetString("Chapter", JoinCommaList(procChapter));
}

void PrefManager::SaveCurrentChapterProcess() {
    for (int& step : curProcChapter) step = Saturated(step);
    SetString("CurrentChapter", JoinCommaList(curProcChapter));
}
void PrefManager::SaveChapterUnlocked() { SetString("ChapterUnlocked", JoinCommaList(chapterUnlocked)); }

void PrefManager::PlaySound(AudioManager::state state) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(state);
}

void PrefManager::PlayBtn() { PlaySound(AudioManager::state::Btn); }

// ---- Creation and start ------------------------------------------------------

void PrefManager::Awake() {
    // A second copy of the persistent root removes itself in the same
    // frame; taking over the slot now would leave it empty once it is gone.
    if (OnItsWayOut(gameObject())) {
        idle = true;
        return;
    }
    ProgressHub* hub = Hub();
    if (!hub) {
        engine::log::Error(
            "PrefManager: {} has no ProgressHub in its world; progress is neither read nor kept",
            DescribeForLog());
    } else if (hub->pref && hub->pref.Get() != this) {
        engine::log::Warning("PrefManager: {} is a second store; the one already running stays in charge",
                             DescribeForLog());
        idle = true;
        return;
    }
    if (hub) hub->pref = this;
    pref = this;

    if (!chaptersFile.Empty()) LoadChapters();

    if (!HasKey(PlayerData)) {
        firsOpen = true;
        SetString(PlayerData, VersionApp());
        const LocalDate today = hub ? hub->Today() : LocalDate{};
        SetString("First_Open_Time", fmt::format("{},{},{}", today.year, today.month, today.day));
        ClearData();
    }
    LoadLanguage();
}

void PrefManager::ClearData() {
    SetInt("CurrentLevel", 1);
    // Not 1: the first level load replaces it with the map of level 1.
    SetInt("CurrentMap", 16);
    SetSound(true);
    SetInt("Music", 1);
    SetVibration(true);
    // A player who came from an ad campaign starts in chapter mode.
    SetIsCurGameNormal(!installFromAds());
    DeleteKey("FirstRate");
    firsOpen = false;
}

void PrefManager::Start() {
    if (idle) return;
    rateTime = 3;
    if (ProgressHub* hub = Hub(); hub && hub->requestFrameRate) hub->requestFrameRate(targetFPS);
}

void PrefManager::LoadChapters() {
    ProgressHub* hub = Hub();
    std::vector<engine::ContentError> errors;
    levelChapters =
        LoadLevelChapters(hub ? hub->ContentRoot() : engine::ContentRoot(), chaptersFile.path, errors);
    for (const engine::ContentError& e : errors) engine::log::Error("{}", e.ToString());
}
