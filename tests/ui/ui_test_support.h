/*
 * Builds a playable game scene inside a test process and gives tests the handles to drive it and
 * check it. The fixture registers component types once, then Build writes the server document,
 * starts the harness world, and makes the progress hub, the store, the map templates and the
 * panels, in that order because each step uses the ones before. Start hands the templates to the
 * map controller and runs the first frame. From there a test acts through the panel pointers and
 * reads results from the captured log, the key-value store and the recorded vibrations. The world
 * lives in the harness, so the scene pointers hold only between Build and the harness being reset.
 */
#pragma once
// A game scene's UI in a test world: the real store, level controller, UI
// controller and panels with just the widgets they use, map templates made
// in code, and stand-ins only for the ad formats (which the ads framework
// would provide). Remote configuration, when a test needs it, comes from a
// stand-in server document through the real FirebaseManager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads_policy/ads_manager.h"
#include "engine/anim/register_animation.h"
#include "engine/anim/tween_runner.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/render_registry.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registry.h"
#include "level/level_play_components.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "progress/language_update.h"
#include "progress/pref_manager.h"
#include "progress/progress_components.h"
#include "progress/progress_hub.h"
#include "sdk/ads/ads_utilities.h"
#include "tests/services/services_harness.h"
#include "tests/support/temp_dir.h"
#include "ui/chapter_item.h"
#include "ui/chapter_popup.h"
#include "ui/game_popup.h"
#include "ui/main_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/rate_manager.h"
#include "ui/reward_chapter_pop.h"
#include "ui/setting_popup.h"
#include "ui/try_again_pop.h"
#include "ui/ui_components.h"
#include "ui/ui_controller.h"
#include "ui/win_pop.h"

namespace ui_test {

using Vexlor::Scripts::AdsUtilities;

// An interstitial format that shows every ad it is asked for and closes it
// when the test says so.
class FakeInterstitial final : public Vexlor::Scripts::InterstitialAds {
  public:
    // Parks the callback instead of running it, so the game stays in its "ad on screen" state
    // until CloseAll.
    void ShowInterstitial(std::string_view interId, Vexlor::Scripts::InterstitialAction result) override {
        shown.emplace_back(interId);
        open.push_back(std::move(result));
    }
    void CloseAll() {
        // The list is taken out before any callback runs. A callback that asks for another ad then
        // appends to the fresh list rather than to the one being walked, and that new ad stays
        // open until the next CloseAll.
        auto closing = std::move(open);
        open.clear();
        for (auto& done : closing) done(true);
    }
    // Ids in the order asked for; closing an ad does not remove its id.
    std::vector<std::string> shown;
    std::vector<Vexlor::Scripts::InterstitialAction> open;
};

// A rewarded format whose ads end as the test decides.
class FakeRewarded final : public Vexlor::Scripts::RewardedAds {
  public:
    // The callback runs before this returns, so a test sets earn before it triggers the ad. The id
    // is recorded first and is already in the list when the callback looks.
    void ShowRewarded(std::string_view rewardId, Vexlor::Scripts::RewardedAction result) override {
        shown.emplace_back(rewardId);
        result(earn);
    }
    bool earn = false;
    std::vector<std::string> shown;
};

// One chapter as a test describes it. MakeStore spreads the fields over the store's parallel
// lists.
struct Chapter {
    std::string name;
    int TotalLevel = 5;
    int req = 10;
    // Goes to procChapter, while running goes to curProcChapter, so the two progress values can be
    // set apart from each other.
    int best = 0;
    int running = 0;
    int unlocked = 0;
};

// The defaults give level 1, twenty erase maps, no chapters and no ad policy; a test sets only
// what it cares about.
struct SceneOptions {
    int currentLevel = 1;
    bool testMode = false;
    std::vector<Chapter> chapters;
    // Maps 1..mapCount, each an erase map unless named here.
    int mapCount = 20;
    // Keyed by map number, counted from 1. With {3, GamePlay::Story}, map 3 is a story step and
    // the rest stay erase maps; a key above mapCount has no effect.
    std::map<int, GamePlay> playOf;
    // Remote values; with any, the services object and the ad policy exist.
    std::map<std::string, std::string> remote;
    // Creates the ad policy without remote values. In that case Build does not call the harness's
    // Create or RunCycle.
    bool adPolicy = false;
    // Runs on the store right after it wakes, before the scene exists.
    std::function<void(PrefManager&)> store;
};

// Calls go Build, then Start, or BuildAndStart for both. A test that builds a second time calls
// TearDownScene in between.
class UiTest : public testing::Test {
  protected:
    UiTest() {
        engine::log::SetStderrEnabled(false);
        // Types must be registered before Build, which uses the registry to name types in the
        // world and to parse the map templates.
        engine::ui::RegisterUiComponents(registry);
        engine::RegisterRenderComponents(registry);
        engine::RegisterAnimationComponents(registry);
        RegisterProgressComponents(registry);
        RegisterLevelPlayComponents(registry);
        RegisterGameUiComponents(registry);
    }
    ~UiTest() override {
        // The ad formats are static and would carry over into the next test, so they are taken out
        // here.
        AdsUtilities::SetInterstitial(nullptr);
        AdsUtilities::SetRewarded(nullptr);
        // Ends the world by hand because templates is declared after harness and would otherwise
        // be destroyed first, while the map controller still holds pointers into it.
        harness.reset();
        engine::log::SetStderrEnabled(true);
    }

    void Build(SceneOptions options = {}) {
        opts = std::move(options);
        platform::ServicesOptions services;
        nlohmann::json parameters = nlohmann::json::object();
        for (const auto& [key, value] : opts.remote) parameters[key] = value;
        const std::filesystem::path server = dir.Path() / "server.json";
        // Written even without remote values, as an empty parameters object. One pair "a" = "1"
        // gives {"parameters":{"a":"1"}}. The temporary stream closes at the end of the statement,
        // so the file is complete before the harness is given its path.
        std::ofstream(server) << nlohmann::json{{"parameters", parameters}}.dump();
        services.remoteConfigSource = server.string();
        harness.emplace(std::move(services));
        engine::World& w = world();
        engine::Tweens(w);
        registry.InstallTypeNames(w);
        // The hub gets a plain pointer to the store. The fixture owns that store and keeps it
        // longer than the world, which lets a second Build find what the first one saved.
        hub = &w.AddSubsystem<ProgressHub>(kvStore.get(), dir.Path());
        // A fixed language keeps the texts independent of the machine that runs the tests.
        hub->SetDeviceLanguage("en_US.UTF-8");
        hub->vibrate = [this](int ms) { pulses.push_back(ms); };

        if (!opts.remote.empty()) {
            std::vector<Vexlor::Scripts::RemoteConfigRequest> defaults;
            for (const auto& [key, value] : opts.remote) defaults.push_back({key, value});
            // The same pairs serve as defaults and as the server's answer. The cycle runs here so
            // that it comes before the store and the scene are made.
            harness->Create(defaults);
            harness->RunCycle();
        }
        MakeStore();
        MakeMaps();
        MakeScene();
    }

    // Needs a built scene: the optional is empty before Build and after TearDownScene.
    engine::World& world() { return harness->world; }
    // Ends the scene's world (the store's file stays), for a test that builds twice.
    void TearDownScene() {
        // The world goes before the templates its level list points to. Clearing the templates
        // also matters for the next Build, since Start finds map n at index n - 1 and leftovers
        // would shift that.
        harness.reset();
        templates.clear();
    }
    void Frames(int n) { testing_support::RunFrames(world(), n); }

    // ---- the store ------------------------------------------------------------
    void MakeStore() {
        {
            // The inner scope ends the batch, so the store has woken before the lines below set
            // its fields and their values are the ones that stay.
            engine::World::ActivationBatch batch(world());
            engine::GameObject* root = world().CreateObject("Persistent");
            pref = root->AddComponent<PrefManager>();
        }
        pref->SetCurrentLevel(opts.currentLevel);
        pref->SetIsCurGameNormal(true);
        // Lists the maps in plain order, so index 0 holds 1 and index 19 holds 20 with the default
        // count.
        for (int i = 1; i <= opts.mapCount; ++i) pref->levelDes.push_back(i);
        // Emptied so that the requirements pushed below start at index 0 and line up with the
        // test's chapters.
        pref->chapterReq.clear();
        // Index i must mean the same chapter in every list, so each pass pushes one entry to each.
        // A chapter with req 10, best 3 and running 1 adds 10 to chapterReq, 3 to procChapter and
        // 1 to curProcChapter.
        for (const Chapter& c : opts.chapters) {
            LevelChapter chapter;
            chapter.name = c.name;
            chapter.TotalLevel = c.TotalLevel;
            pref->levelChapters.push_back(chapter);
            pref->chapterReq.push_back(c.req);
            pref->procChapter.push_back(c.best);
            pref->curProcChapter.push_back(c.running);
            pref->chapterUnlocked.push_back(c.unlocked);
        }
        pref->dataLoaded = true;
        // Runs last, so a test can override anything the options have set above.
        if (opts.store) opts.store(*pref);
    }

    // ---- map templates ----------------------------------------------------------
    void MakeMaps() {
        for (int no = 1; no <= opts.mapCount; ++no) {
            const auto kind = opts.playOf.count(no) ? opts.playOf.at(no) : GamePlay::Erase;
            nlohmann::json fields = {{"no", no}, {"gamePlay", static_cast<int>(kind)}};
            if (kind == GamePlay::Story) {
                // A story step shows its two answers as pictures.
                for (const char* answer : {"choose1", "choose2"}) {
                    // The field holds only the file name; the parser is given the same temp folder
                    // as its base. Story maps share these two files, and each one writes them
                    // again.
                    const std::string file = std::string("answer_") + answer + ".svg";
                    std::ofstream(dir.Path() / file) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
                    fields[answer] = file;
                }
            }
            const nlohmann::json doc = {{"objects",
                                         {{{"name", LevelTemplateName(no)},
                                           {"components", {{{"type", "Map"}, {"fields", fields}}}}}}}};
            std::vector<engine::ContentError> errors;
            // Goes through the real template parser, so a map made here obeys the same field rules
            // as any other parsed template.
            auto parsed = engine::ParseTemplateJson(registry, doc, "levels/" + LevelTemplateName(no),
                                                    dir.Path(), errors);
            // A fatal assertion leaves by a plain return, so this method has to return void. The
            // message is the first parse error, if there is one.
            ASSERT_TRUE(parsed) << (errors.empty() ? std::string() : errors.front().ToString());
            templates.push_back(std::move(parsed));
        }
    }

    // ---- the scene ------------------------------------------------------------------
    template <class T>
    T* Add(const std::string& name, engine::GameObject* parent) {
        // Each component gets an object of its own, so it can be shown or hidden without touching
        // its siblings. The world owns both; the pointer is only borrowed.
        return world().CreateObject(name, parent)->AddComponent<T>();
    }
    engine::ui::Button* Button(const std::string& name, engine::GameObject* parent) {
        return Add<engine::ui::Button>(name, parent);
    }
    engine::GameObject* Object(const std::string& name, engine::GameObject* parent) {
        return world().CreateObject(name, parent);
    }

    void MakeScene() {
        engine::World& w = world();
        if (opts.adPolicy || !opts.remote.empty()) {
            // A batch of its own, closed before the scene's batch opens, so the ad policy is in
            // place ahead of the UI.
            engine::World::ActivationBatch batch(w);
            ads = w.CreateObject("Ads")->AddComponent<AdsManager>();
        }
        // Held until the method returns. Components are activated only after all references are
        // wired and the hidden panels are switched off; without it they could wake half connected.
        engine::World::ActivationBatch batch(w);
        engine::GameObject* levelRoot = w.CreateObject("Level");
        map = w.CreateObject("MapController")->AddComponent<MapController>();
        map->objContain = levelRoot;

        engine::GameObject* canvas = w.CreateObject("UI");
        ui = canvas->AddComponent<UIController>();
        ui->testMode = opts.testMode;
        // The two controllers refer to each other, so both must exist before either link is set.
        ui->mapCon = map;
        map->uicon = ui;
        ui->input = Add<engine::ui::InputField>("Pick", canvas);

        MakeHud(canvas);
        win = Add<WinPop>("Win", canvas);
        win->level = Add<engine::ui::Text>("Level", &win->gameObject());
        win->nextLevel = Button("Next", &win->gameObject());
        win->gameObject().SetActive(false);
        ui->winPanel = win;

        MakeSettings(canvas);
        MakeChapterList(canvas);
        MakeNoti(canvas);
        MakeReward(canvas);
        menu = Add<MainPopup>("Menu", canvas);
        menu->levelCurrent = Add<engine::ui::Text>("Current", &menu->gameObject());
        menu->start = Button("Start", &menu->gameObject());
        menu->gameObject().SetActive(false);
        ui->mainMenu = menu;

        rate = Add<RateManager>("Rate", canvas);
        // Only the inner popup is hidden; the object with the manager stays active.
        rate->popup = Object("Rate popup", &rate->gameObject());
        rate->popup->SetActive(false);

        drawer = Object("Drawer", canvas);
        drawer->SetActive(false);
        ui->settChapPanel = drawer;
    }

    // Reads ui and map, so MakeScene creates those first. The same holds for the other panel
    // builders.
    void MakeHud(engine::GameObject* canvas) {
        hud = Add<GamePopup>("HUD", canvas);
        engine::GameObject* h = &hud->gameObject();
        hud->uicon = ui;
        hud->mapCon = map;
        hud->hints = {Button("Hint", h), Button("Hint 2", h)};
        hud->chapterBtn = Button("Chapters", h);
        hud->settingChapter = Button("Chapter settings", h);
        hud->iconBonus = Add<engine::ui::Image>("Bonus", h);
        hud->StoryProcess = Object("Story", h);
        hud->btnContain = Object("Answers", h);
        hud->btnLose = Object("Lose bar", h);
        hud->UILose = {Object("Play 0", h), Object("Play 1", h), Object("Chapter entry", h)};
        hud->level = Add<engine::ui::Text>("Level", h);
        hud->level->gameObject().AddComponent<engine::ui::Outline>();
        hud->levelReq = {Add<engine::ui::Text>("Request", h), Add<engine::ui::Text>("Special request", h)};
        hud->ChapterProcess = Add<engine::ui::Slider>("Chapter bar", h);
        hud->story1 = Add<engine::ui::Image>("Step 1", h);
        hud->story2 = Add<engine::ui::Image>("Step 2", h);
        hud->story3 = Add<engine::ui::Image>("Step 3", h);
        // The two sprites differ so that a test can tell an open step from a finished one by its
        // picture.
        hud->unCompStory = {"sprites/ui/step_open.svg"};
        hud->CompStory = {"sprites/ui/step_done.svg"};
        hud->choose1 = Button("Answer 1", hud->btnContain.Get());
        hud->choose2 = Button("Answer 2", hud->btnContain.Get());
        hud->image1 = Add<engine::ui::Image>("Picture 1", &hud->choose1->gameObject());
        hud->image2 = Add<engine::ui::Image>("Picture 2", &hud->choose2->gameObject());
        hud->resetBtn = {Button("Replay", h)};
        hud->settings = {Button("Settings", h)};
        hud->adHintContain = {Object("Hint price", h)};
        hud->adsHint = {Object("Ad mark", h)};
        engine::GameObject* counter = Object("Counter", h);
        // The HUD is given only the counter object. The fixture keeps the text beneath it so tests
        // can read the number.
        counterText = Add<engine::ui::Text>("Count", counter);
        hud->countHint = {counter};
        // Two clearly different colours, white and red, show which one the HUD has applied.
        hud->normal = engine::Color(1, 1, 1, 1);
        hud->special = engine::Color(1, 0, 0, 1);
        hud->gameObject().SetActive(false);
        ui->gamePlay = hud;
    }

    void MakeSettings(engine::GameObject* canvas) {
        settings = Add<SettingPopup>("Settings", canvas);
        engine::GameObject* s = &settings->gameObject();
        settings->uicon = ui;
        settings->Pop = Add<engine::ui::RectTransform>("Panel", s);
        settings->Pop->sizeDelta = {1080, 1200};
        settings->Sound = Add<engine::ui::Image>("Sound", s);
        settings->Music = Add<engine::ui::Image>("Music", s);
        settings->Vibrate = Add<engine::ui::Image>("Vibrate", s);
        settings->closeSetting = Button("Close", s);
        settings->pickLevel = Object("Pick level", s);
        settings->pickLevel->SetActive(false);
        s->SetActive(false);
        ui->setting = settings;
    }

    void MakeChapterList(engine::GameObject* canvas) {
        chapters = Add<ChapterPopup>("Chapters", canvas);
        engine::GameObject* c = &chapters->gameObject();
        chapters->uicon = ui;
        chapters->map = map;
        chapters->containIcon = Object("List", c);
        // The entry copied for every chapter, kept out of sight.
        ChapterItem* item = Add<ChapterItem>("Item", c);
        engine::GameObject* i = &item->gameObject();
        item->lockPanel = Object("Locked", i);
        item->unlockPanel = Object("Open", i);
        item->chapterImg = Add<engine::ui::Image>("Picture", i);
        item->chapTxt = Add<engine::ui::Text>("Chapter", i);
        item->titleTxt = Add<engine::ui::Text>("Title", i);
        item->reqTxt = Add<engine::ui::Text>("Requirement", i);
        item->procTxt = Add<engine::ui::Text>("Progress", i);
        engine::ui::Button* play = Button("Play", i);
        // The text goes on first so that it is already there when LanguageUpdate joins the same
        // object.
        play->gameObject().AddComponent<engine::ui::Text>();
        item->playTxt = play->gameObject().AddComponent<LanguageUpdate>();
        item->playBtn = {play, Button("Play mark", i)};
        item->playBtn[1]->gameObject().SetActive(false);
        item->playAdsBtn = Button("Play with ad", i);
        i->SetActive(false);
        chapters->chapItem = item;
        c->SetActive(false);
        ui->ChapterPopup = chapters;
    }

    void MakeNoti(engine::GameObject* canvas) {
        noti = Add<NotiChapPop>("Announcement", canvas);
        engine::GameObject* n = &noti->gameObject();
        noti->uicon = ui;
        noti->map = map;
        noti->notiTxt = Add<engine::ui::Text>("Message", n);
        noti->chapTxt = Add<engine::ui::Text>("Chapter", n);
        noti->popup = Object("Panel", n);
        noti->adsIcon = Object("Ad icon", n);
        n->SetActive(false);
        ui->notiChapPop = noti;
    }

    void MakeReward(engine::GameObject* canvas) {
        reward = Add<RewardChapterPop>("Reward", canvas);
        engine::GameObject* r = &reward->gameObject();
        reward->uicon = ui;
        reward->map = map;
        reward->rewardPop = {Object("Normal panel", r), Object("Story panel", r)};
        // Each panel has its own get button: getBtn1 sits in panel 0 and getBtn2 in panel 1.
        // Replay and double exist only in panel 0.
        reward->getBtn1 = Button("Get", reward->rewardPop[0].Get());
        reward->getBtn2 = Button("Get", reward->rewardPop[1].Get());
        reward->replayBtn = Button("Replay", reward->rewardPop[0].Get());
        reward->rewardBtn = Button("Double", reward->rewardPop[0].Get());
        r->SetActive(false);
        ui->rewardChapterPop = reward;
    }

    // After the scene is built: the map list, and the first frame (the UI
    // controller starts, the HUD opens and loads the level).
    void Start() {
        // Map numbers start at 1 and the vector at 0, so map 1 takes templates[0]. The list holds
        // raw pointers while the fixture keeps ownership.
        for (int no = 1; no <= opts.mapCount; ++no)
            map->levelList.Level.push_back(
                {LevelTemplateName(no), templates[static_cast<size_t>(no - 1)].get(), ""});
        // The list has to be full by now, because this frame loads the level.
        Frames(1);
    }

    // Call Build and Start separately when a test must change the scene before its first frame.
    void BuildAndStart(SceneOptions options = {}) {
        Build(std::move(options));
        Start();
    }

    // ---- reading ----------------------------------------------------------------------
    // Events are written to the log at warning level as they are sent.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        // Events are told apart by shape: a warning of one word that begins with a capital.
        // "LevelWin" is kept, while "Load failed" (a space) and "retry" (lower case) are dropped.
        // Any other warning of that shape would count as an event too.
        for (const auto& line : capture.Lines())
            if (line.level == engine::log::Level::Warning && !line.text.empty() &&
                line.text.find(' ') == std::string::npos &&
                std::isupper(static_cast<unsigned char>(line.text[0])))
                out.push_back(line.text);
        return out;
    }
    bool Sent(const std::string& event) const {
        const auto events = Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Position of an event in the order sent; -1 when it was not.
    int SentAt(const std::string& event) const {
        // Gives the first occurrence, counted among events and not log lines. For A, B, A it
        // returns 0 for A and 1 for B. As -1 is below every position, a test that compares two
        // positions should also check that the earlier event was sent.
        const auto events = Events();
        const auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<int>(it - events.begin());
    }
    // The fallback text tells a missing key from one stored as an empty string; StoredInt uses
    // -999 in the same way, so a stored 0 stays distinct.
    std::string Stored(const std::string& key) const { return kvStore->GetString(key, "<none>"); }
    int StoredInt(const std::string& key) const { return kvStore->GetInt(key, -999); }
    // Maps count from 1, so 0 can mean that no map is loaded.
    int PlayedMap() const { return map->curMap ? map->curMap->no : 0; }
    // Looks at the object's own flag only, so a button inside a hidden panel still counts as
    // shown. A null object counts as hidden.
    static bool Shown(const engine::GameObject* object) { return object && object->ActiveSelf(); }
    template <class C>
    static bool Shown(const engine::Ref<C>& c) {
        return c && c->gameObject().ActiveSelf();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveSelf(); }

    // Wins the level being played the way the end-of-level sequence hands it over.
    // What the end of the win sequence hands over.
    void Win(bool canReward = false) { map->HandOverEnd(true, canReward); }
    // Reports the result straight to the map controller, without playing the level; the first
    // argument is what separates it from Win.
    void Lose() { map->HandOverEnd(false, false); }

    engine::ComponentRegistry registry;
    // Declared before kvStore, whose initializer opens a folder inside it. Members are built in
    // this order and destroyed in reverse, so the folder also outlasts the store.
    rubout_test::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> kvStore = engine::KeyValueStore::Open(dir.Path() / "data");
    // Optional because the world exists only from Build on, and can be ended and made again within
    // one test.
    std::optional<testing_support::ServicesHarness> harness;
    std::vector<std::unique_ptr<engine::Template>> templates;
    // Records from the fixture's construction and is not emptied between builds, so after a second
    // Build the events of the first are still listed.
    engine::log::Capture capture;
    SceneOptions opts;
    ProgressHub* hub = nullptr;
    // Durations in milliseconds, in the order the game asked for them; like the log, they add up
    // across builds.
    std::vector<int> pulses;

    PrefManager* pref = nullptr;
    // Set only when the options ask for the ad policy or carry remote values, so check that before
    // using it.
    AdsManager* ads = nullptr;
    MapController* map = nullptr;
    UIController* ui = nullptr;
    GamePopup* hud = nullptr;
    engine::ui::Text* counterText = nullptr;
    WinPop* win = nullptr;
    SettingPopup* settings = nullptr;
    ChapterPopup* chapters = nullptr;
    NotiChapPop* noti = nullptr;
    RewardChapterPop* reward = nullptr;
    MainPopup* menu = nullptr;
    RateManager* rate = nullptr;
    engine::GameObject* drawer = nullptr;
};

}  // namespace ui_test
