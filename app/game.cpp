#include "app/game.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <tuple>

#include "app/all_components.h"
#include "app/remote_values_bridge.h"
#include "app/scene_wiring.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/tween_runner.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/template_library.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_system.h"
#include "engine/input/input.h"
#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/text/text_system.h"
#include "engine/ui/ui_input.h"
#include "engine/window/event_pump.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "platform/dependency_check.h"
#include "platform/services.h"
#include "progress/progress_hub.h"
#include "sdk/loading/loading_ui.h"
#include "sdk/services/vibrator.h"

namespace rubout::app {

namespace {

// The ad network and the consent module a phone would have. A broken
// behaviour file is logged and the game starts without ads: the player
// must never be stopped by the ads.
void AddAdsStandIns(engine::World& world, const GameSettings& settings, engine::KeyValueStore* store,
                    platform::Services& device) {
    std::vector<engine::ContentError> adErrors;
    const std::filesystem::path file = settings.adNetwork.empty()
                                           ? settings.contentRoot / "services/ad_network.json"
                                           : std::filesystem::path(settings.adNetwork);
    const std::string label = settings.adNetwork.empty() ? "services/ad_network.json" : settings.adNetwork;
    platform::AdNetworkConfig config = platform::LoadAdNetworkConfig(file, label, adErrors);
    if (!adErrors.empty())
        engine::log::Error("ad network: {} ({} problem(s)); the game runs without ads",
                           adErrors.front().ToString(), adErrors.size());
    if (adErrors.empty()) {
        auto& network = world.AddSubsystem<platform::AdNetwork>(world, std::move(config));
        network.SetAutoClose(settings.adsAutoClose);
        network.SetLinkOpener([&device](const std::string& link) { device.links().Open(link); });
    }
    platform::ConsentOptions consent;
    if (auto region = platform::ParseConsentRegion(settings.consentRegion)) consent.region = *region;
    if (!settings.consent.empty()) consent.answer = platform::ParseConsentAnswer(settings.consent);
    world.AddSubsystem<platform::ConsentModule>(world, store, consent);
}

}  // namespace

Game::Game() = default;
Game::~Game() = default;

std::unique_ptr<Game> Game::Create(const GameSettings& settings, std::vector<engine::ContentError>& errors) {
    const size_t errorsBefore = errors.size();
    std::unique_ptr<Game> game(new Game());
    game->storePtr = settings.dataDir.empty() ? engine::KeyValueStore::OpenInMemory()
                                              : engine::KeyValueStore::Open(settings.dataDir);

    game->worldPtr = std::make_unique<engine::World>(
        engine::WorldOptions{.simulatedClock = settings.simulatedClock, .seed = settings.seed});
    engine::World& world = *game->worldPtr;
    // Input first: everything after it in a frame sees this frame's pointer.
    world.AddSubsystem<engine::Input>();
    // UI taps read this frame's pointer, so the UI input comes right after it.
    engine::ui::UiInputOf(world);
    engine::Fonts(world);
    engine::PhysicsSettings physics =
        engine::LoadPhysicsSettings(settings.contentRoot / "physics.json", errors);
    world.AddSubsystem<engine::PhysicsWorld>(physics);
    world.AddSubsystem<engine::AnimationLibrary>(settings.contentRoot);
    world.AddSubsystem<engine::AudioSystem>(
        engine::AudioOptions{.silent = settings.headless, .contentRoot = settings.contentRoot});
    // Tweens write before the renderer draws: both work at the end of a frame.
    world.AddSubsystem<engine::TweenRunner>();
    auto& renderer =
        world.AddSubsystem<engine::Renderer>(engine::RenderOptions{.headless = settings.headless,
                                                                   .width = settings.width,
                                                                   .height = settings.height,
                                                                   .contentRoot = settings.contentRoot});
    // The OS's events, read by the window loop before each frame.
    world.AddSubsystem<engine::EventPump>(engine::EventPumpOptions{.screenshotFolder = settings.dataDir});
    // The device and the outside services, then the progress layer that
    // reads them: both are there before the loading scene is built.
    platform::ServicesOptions services{.dataDir = settings.dataDir, .contentRoot = settings.contentRoot};
    if (!settings.servicesUnavailable.empty()) {
        if (auto status = platform::ParseDependencyStatus(settings.servicesUnavailable))
            services.dependencies = *status;
        else
            errors.push_back(
                {"--services-unavailable", "", "unknown status \"" + settings.servicesUnavailable + "\""});
    }
    if (!settings.remoteConfig.empty()) services.remoteConfigSource = settings.remoteConfig;
    if (!settings.notificationPermission.empty()) {
        if (auto answer = platform::ParseNotificationPermission(settings.notificationPermission))
            services.notificationPermission = *answer;
        else
            errors.push_back(
                {"--notification-permission", "",
                 "unknown answer \"" + settings.notificationPermission + "\" (granted, refused or asked)"});
    }
    for (const auto& [flag, value, error] :
         {std::tuple{"--review-request-error", &settings.reviewRequestError, &services.reviewRequestError},
          std::tuple{"--review-launch-error", &settings.reviewLaunchError, &services.reviewLaunchError}}) {
        if (value->empty()) continue;
        if (auto parsed = platform::ParseReviewError(*value))
            *error = *parsed;
        else
            errors.push_back(
                {flag, "", "unknown error \"" + *value + "\" (none, no_play_store, network or internal)"});
    }
    // The services keep their own markers (the permission asked once) with the game's.
    services.store = game->storePtr.get();
    // Only a player at a window has a browser to send a link to.
    services.openLinksInSystem = !settings.headless;
    // The window asks the machine; a headless run is a connected device, so
    // that it repeats on any machine.
    services.reachability.fromMachine = !settings.headless;
    // The consent form and the ads speak the device's language, as on a phone.
    services.deviceLanguage = settings.deviceLanguage;
    if (settings.offline) services.reachability.forced = false;
    auto& device = world.AddSubsystem<platform::Services>(world, services);
    AddAdsStandIns(world, settings, game->storePtr.get(), device);
    auto& hub = world.AddSubsystem<ProgressHub>(game->storePtr.get(), settings.contentRoot);
    hub.SetAppVersion(RUBOUT_VERSION);
    if (!settings.deviceLanguage.empty()) hub.SetDeviceLanguage(settings.deviceLanguage);
    game->remoteValues = std::make_unique<RemoteValuesBridge>();
    hub.SetRemoteValues(game->remoteValues.get());
    hub.vibrate = [&world](int milliseconds) { Vexlor::Scripts::Vibrator::Vibrate(world, milliseconds); };

    if (settings.openRenderer) {
        if (renderer.Initialise())
            game->rendererPtr = &renderer;
        else
            game->rendererProblem = renderer.LastError();
    }

    game->registryPtr = std::make_unique<engine::ComponentRegistry>();
    RegisterAllComponents(*game->registryPtr);
    game->registryPtr->InstallTypeNames(world);
    // Cut pieces keep the game's own components, not only the kit's.
    engine::DestructibleSystem::Of(world).SetRegistry(game->registryPtr.get());

    game->templatesPtr = std::make_unique<engine::TemplateLibrary>(*game->registryPtr, settings.contentRoot);
    engine::TemplateLibrary& templates = *game->templatesPtr;
    world.SetTemplates(&templates);
    auto load = [&](const char* folder) {
        for (auto& e : templates.LoadDirectory(folder)) errors.push_back(std::move(e));
    };
    load("scenes");
    // A content folder without levels (early builds, tests) still starts.
    std::error_code ec;
    if (std::filesystem::is_directory(settings.contentRoot / "levels", ec)) load("levels");

    struct SceneFile {
        int index;
        const char* name;
        const char* templateName;
    };
    for (const SceneFile& scene : {SceneFile{kLoadingScene, "loading", "scenes/loading"},
                                   SceneFile{kGameScene, "game", "scenes/game"}}) {
        const engine::Template* t = templates.Find(scene.templateName);
        if (!t) {
            // A broken file has its errors already; only a missing one needs saying.
            const std::string file = std::string(scene.templateName) + ".json";
            bool named = std::any_of(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end(),
                                     [&](const engine::ContentError& e) { return e.file.ends_with(file); });
            if (!named)
                errors.push_back(
                    {file, "", std::string("the ") + scene.name + " scene's template is missing"});
            continue;
        }
        if (scene.index != kGameScene) {
            world.RegisterScene(scene.index, scene.name,
                                [t](engine::World& w) { engine::InstantiateAll(w, *t); });
            continue;
        }
        Game* self = game.get();
        const bool asserted = settings.assertWiring;
        world.RegisterScene(scene.index, scene.name, [t, self, asserted](engine::World& w) {
            const std::vector<engine::GameObject*> roots = engine::InstantiateAll(w, *t);
            self->wiring = GameSceneWiringProblems(roots);
            if (self->wiring.empty()) return;
            if (!asserted) {
                // The tools name the problems; nothing of the scene wakes to trip over them.
                for (engine::GameObject* root : roots) {
                    root->SetActive(false);
                    w.Destroy(root);
                }
                return;
            }
            for (const std::string& problem : self->wiring)
                engine::log::Error("scenes/game.json: {}", problem);
            RUBOUT_ASSERT(false, "the game scene is not wired ({} problems)", self->wiring.size());
        });
    }

    if (errors.size() != errorsBefore) return nullptr;
    world.LoadScene(kLoadingScene);
    // The loading scene has not had its first frame: the fill's length can
    // still be set.
    if (settings.loadingTime) {
        engine::GameObject* loading = world.Find("Loading");
        if (auto* screen = loading ? loading->GetComponent<Vexlor::Scripts::LoadingUI>() : nullptr)
            screen->timeWaiting = screen->offlineTimeWaiting = static_cast<float>(*settings.loadingTime);
        else
            engine::log::Error(
                "the loading scene has no LoadingUI on \"Loading\"; its fill keeps its length");
    }
    return game;
}

}  // namespace rubout::app
