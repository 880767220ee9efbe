#pragma once
// One run of the game put together: the store, the world with its
// subsystems, the component registry, the templates, and the scenes made
// from them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {
class ComponentRegistry;
class KeyValueStore;
class Renderer;
class TemplateLibrary;
class World;
}  // namespace engine

namespace rubout::app {

class RemoteValuesBridge;

constexpr int kLoadingScene = 0;
constexpr int kGameScene = 1;

struct GameSettings {
    // Store, logs and service outputs go here; empty: a run that keeps
    // nothing, with its store in memory and its service records only in memory.
    std::filesystem::path dataDir;
    std::filesystem::path contentRoot;
    bool simulatedClock = true;
    uint64_t seed = 1;
    // Headless runs draw offscreen into a frame of this size and play no sound.
    bool headless = true;
    int width = 1080, height = 1920;
    // Tests that need no pixels leave drawing off.
    bool openRenderer = false;
    // A language code or locale standing for the device language; empty: the locale.
    std::string deviceLanguage;
    // The outside services' dependency check fails with this status name; empty: they are available.
    std::string servicesUnavailable;
    // The stand-in remote-configuration server: a file under the content folder or an http URL.
    std::string remoteConfig;
    // granted, refused or asked; empty: asked.
    std::string notificationPermission;
    // How the in-app review's request and launch end (error names); empty: none.
    std::string reviewRequestError, reviewLaunchError;
    // The ad network's behaviour file (absolute, or under the content
    // folder); empty: services/ad_network.json.
    std::string adNetwork;
    // Full-screen ads close by themselves after this many seconds; 0: never.
    double adsAutoClose = 0;
    // The loading screen's fill, online and offline, in seconds; empty: the scene's.
    std::optional<double> loadingTime;
    // The consent form's answer given up front (empty: the player answers)
    // and the device's region (empty: eea).
    std::string consent;
    std::string consentRegion;
    // The device starts without a network.
    bool offline = false;
    // A game scene that is not wired is our own fault and fails an
    // assertion; the content tools report it as a problem of the scene file.
    bool assertWiring = true;
};

class Game {
  public:
    // Opens the store, builds the world, loads every template and loads the
    // loading scene. Returns null when content is broken, with each problem
    // found added to `errors`: a game with broken content does not start.
    static std::unique_ptr<Game> Create(const GameSettings& settings,
                                        std::vector<engine::ContentError>& errors);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::World& world() { return *worldPtr; }
    // Null until opened; also null when drawing could not start headless.
    engine::Renderer* renderer() { return rendererPtr; }
    // The message when the renderer could not be opened.
    const std::string& rendererError() const { return rendererProblem; }
    // What the game scene lacked when it was last built; empty when wired.
    const std::vector<std::string>& WiringProblems() const { return wiring; }
    engine::KeyValueStore& store() { return *storePtr; }
    const engine::ComponentRegistry& registry() const { return *registryPtr; }
    const engine::TemplateLibrary& templates() const { return *templatesPtr; }

  private:
    Game();

    // Declared so the world goes first: its objects may still use the
    // store, the registry and the templates while they are destroyed.
    std::unique_ptr<engine::KeyValueStore> storePtr;
    std::unique_ptr<engine::ComponentRegistry> registryPtr;
    std::unique_ptr<engine::TemplateLibrary> templatesPtr;
    std::unique_ptr<RemoteValuesBridge> remoteValues;
    std::unique_ptr<engine::World> worldPtr;
    engine::Renderer* rendererPtr = nullptr;
    std::string rendererProblem;
    std::vector<std::string> wiring;
};

}  // namespace rubout::app
