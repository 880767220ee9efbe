#pragma once
// The game's one store: every value that outlives a run is read from and
// written to the key-value store here, key by key, the moment it changes.
// It also carries the level and chapter catalogue, the text tables and the
// sound forwards, so any component holding it can reach all of them.
//
// It lives under the persistent root of the loading scene and is reached
// through PrefManager::pref. Its world needs a ProgressHub.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "progress/audio_manager.h"
#include "progress/game_enums.h"
#include "progress/language_names.h"
#include "progress/level_chapter.h"
#include "progress/text_table.h"
#include "sdk/services/notification_manager.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine
class ProgressHub;

class PrefManager : public engine::Component {
  public:
    // The live store; empty before one is created and once it is gone.
    static inline engine::Ref<PrefManager> pref;

    // Authored fields come with the scene; the rest is run-time state.
    bool PickLevel = false;  // authored: the settings popup offers pick-level
    GameMode CurrentMode = GameMode::Normal;
    GamePlay GameType = GamePlay::Erase;  // read and written through gamePlay
    int targetFPS = 60;
    std::string PlayerData = "player_data";  // name of the first-run marker key
    int _cdADS = 0;
    std::string PrivacyPolicyLink;  // authored
    std::string emailCSKH;          // authored
    std::string packagename;        // authored
    int rateTime = 3;               // rating-prompt chances left this run
    int levelRate = 0;              // normal wins towards the rating prompt
    bool rateApp = false;           // the player went through the rating prompt
    bool adsChapter = true;
    std::vector<int> levelDes;  // level-to-map table: entry k is the map of normal level k + 1
    bool firsOpen = false;      // only while the first-run set-up runs
    ListMapLanguage languageList, languageChapter, langTitleChapter, langUI;
    engine::AssetPath langFile, langChapFile, langTitleFile, langUIFile;  // authored
    std::string defMap;                    // authored: built-in comma list of maps
    std::vector<int> listRan1, listRan2;   // the two random halves of the table
    std::vector<int> listCur;              // maps left in the random pool
    std::vector<int> procChapter;          // best progress per chapter
    std::vector<int> curProcChapter;       // progress of the running pass per chapter
    std::vector<int> chapterUnlocked;      // 0 not announced, 1 unlocked, 2 chosen or tapped while locked
    std::vector<int> chapterReq;           // authored: chapter i opens once "CurrentLevel" passes entry i
    LanguageName language{};               // 0 until LoadLanguage has chosen
    std::vector<engine::AssetPath> fonts;  // authored; see FontIndexFor
    std::vector<LevelChapter> levelChapters;
    engine::AssetPath chaptersFile;  // authored: where levelChapters are read from at creation
    bool noNet = false;              // the connectivity watch sees no network
    bool dataLoaded = false;         // LoadData has run
    bool getLevels = false;          // GetLevelDes has run
    // The scene's reminder manager; empty: NotificationManager::Instance.
    engine::Ref<Vexlor::Scripts::NotificationManager> notificationManager;
    // The map the level controller plays, set by the controller (which sits
    // above this layer). Empty: map 0 in normal mode.
    struct PlayedMap {
        int mapNo = 0;
        bool chapterMode = false;
        int chapter = 0;  // the chapter's number, in chapter mode
    };
    std::function<PlayedMap()> currentMapInfo;

    // The most a stored count (the level, chapter progress, free hints) ever
    // holds. Far below INT_MAX, so the +1 of a win or a reward cannot
    // overflow; a count that gets there stays there.
    static constexpr int kMaxCount = 999'999'999;
    static int Saturated(int count) { return count > kMaxCount ? kMaxCount : count; }

    // Stored values; each call reads or writes the store.
    int CurrentLevel() const;         // outside 1..kMaxCount reads (and is repaired) as the nearer end
    void SetCurrentLevel(int value);  // saturates at kMaxCount
    int CurrentMap() const;
    void SetCurrentMap(int value);
    int CurListTier() const;
    void SetCurListTier(int value);
    // Free hints: never below none nor past kMaxCount (a reward adds one).
    int Hint() const;
    void SetHint(int value);
    bool Sound() const;
    void SetSound(bool value);  // off stops the effect playing
    bool Music() const;
    void SetMusic(bool value);
    bool Vibration() const;
    void SetVibration(bool value);  // on pulses once, except during the first run
    int Language() const;
    void SetLanguage(int value);
    bool NoADS() const;  // always in the UI's test mode
    void SetNoADS(bool value);
    bool installFromAds() const;
    void SetInstallFromAds(bool value);
    bool isCurGameNormal() const;
    void SetIsCurGameNormal(bool value);

    GamePlay gamePlay() const { return GameType; }
    // A new kind of level switches the music first.
    void SetGamePlay(GamePlay value);
    bool isPlayStory() const { return GameType == GamePlay::Story; }
    bool isPlaySpecial() const { return GameType == GamePlay::Special; }
    std::string VersionApp() const;

    void SaveChapterProcess();
    void SaveCurrentChapterProcess();
    void SaveChapterUnlocked();

    void PlaySound(AudioManager::state state);
    void PlayBtn();

    // The first-run set-up of the stored settings.
    void ClearData();

    // The catalogue, filled once per process just before the game scene.
    void LoadData();
    void GetLevelDes();
    // Refills an empty pool from the half whose turn it is, and stores the pool.
    void CheckNewListLevel();
    // A map for a level past the table: drawn from the pool (refilled first
    // when empty) and taken out of it, in memory only. None when the
    // catalogue holds no maps at all.
    std::optional<int> DrawFromPool(engine::Random& random);
    int maxLevelMap() const { return static_cast<int>(levelDes.size()); }
    int maxChapter() const { return static_cast<int>(levelChapters.size()); }
    // Chapter i from 0; "" and null for a number outside the list.
    std::string NumToName(int i) const;
    // The key of a map's instruction in its text table: the map number, or
    // in a chapter "<chapter name> <map number>".
    std::string LevelTextKey(int mapNo, bool chapterMode, int chapter) const;
    const LevelChapter* FindChapterByNum(int i) const;
    // The first chapter of exactly this name, or -1.
    int NameToNum(std::string_view name) const;

    // Reads the four tables and takes the device language.
    void LoadLanguage();
    // The text of `word` in the stored language, or `word` itself when the
    // table has no row for it.
    std::string Translate(std::string_view word, LanguageData table) const;

    // The reminder catalogue: the come-back pair once at game start, the
    // level and stuck-hint reminders at each level load, and the next-level
    // reminder alone after a win.
    void SetMissNoti();
    void SetNotiDes();
    void removeNotiAfterWin();

    void Awake() override;
    void Start() override;

  private:
    Vexlor::Scripts::NotificationManager* Notifications() const;
    ProgressHub* Hub() const;
    engine::KeyValueStore* Store() const;
    int GetInt(std::string_view key, int fallback) const;
    void SetInt(std::string_view key, int value) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    void SetString(std::string_view key, std::string_view value) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key) const;

    void LoadChapters();
    std::string ReadLevelList() const;
    void LoadChapterList(std::string_view key, std::vector<int>& list, bool logStored);
    // Progress entries past kMaxCount read as it.
    static void SaturateProgress(std::string_view key, std::vector<int>& list);
    void PadToChapters(std::vector<int>& list) const;

    // A second copy (or one whose object is on its way out) leaves the
    // running store alone.
    bool idle = false;
};
