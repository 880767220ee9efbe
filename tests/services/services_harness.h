#pragma once
// One world with the platform services and a services object carrying a
// FirebaseManager and the ad settings holder, as the loading scene has it.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"
#include "sdk/services/ads_settings_holder.h"
#include "sdk/services/firebase_manager.h"
#include "tests/platform/test_world.h"

namespace testing_support {

// 2025-01-01 00:00:00 UTC.
inline const platform::WallTime kServicesStart = std::chrono::system_clock::from_time_t(1735689600);

inline std::filesystem::path ContentDir() {
    const char* root = std::getenv("RUBOUT_CONTENT");
    return root ? std::filesystem::path(root) : std::filesystem::path();
}

struct ServicesHarness {
    using FirebaseManager = Vexlor::Scripts::FirebaseManager;
    using AdsSettingsHolder = Vexlor::Scripts::AdsSettingsHolder;

    // The stand-in server's document unless a test sets remoteConfigSource.
    static constexpr const char* kServerDocument =
        R"({"parameters": {"TIME_FOR_INTER_112": 45, "LEVEL_CMP": "3,7", "CHECK_INTERNET": false,
                           "LEVEL_LIST_112": "5,9,1,2,7,3", "BIG_112": "4294967297"}})";

    explicit ServicesHarness(platform::ServicesOptions options = {}) : dir("services") {
        if (options.remoteConfigSource == platform::ServicesOptions{}.remoteConfigSource)
            options.remoteConfigSource = dir.Write("server.json", kServerDocument).string();
        if (options.contentRoot.empty()) options.contentRoot = ContentDir();
        options.latencySeconds = 0.1;
        if (!options.wallClockStart) options.wallClockStart = kServicesStart;
        services = &world.AddSubsystem<platform::Services>(world, std::move(options));
    }

    // Adds the services object; the lists are in place before the manager wakes.
    FirebaseManager& Create(std::vector<Vexlor::Scripts::RemoteConfigRequest> listRequest = {},
                            std::vector<Vexlor::Scripts::RemoteConfigRequest> listAdsRequest = {}) {
        object = world.CreateObject("Services");
        engine::World::ActivationBatch batch(world);
        ads = object->AddComponent<AdsSettingsHolder>();
        manager = object->AddComponent<FirebaseManager>();
        manager->adsUtilities = ads;
        manager->listRequest = std::move(listRequest);
        manager->listAdsRequest = std::move(listAdsRequest);
        manager->onFetchComplete.AddListener([this] { ++fetchComplete; });
        manager->onFetchFailed.AddListener([this] { ++fetchFailed; });
        manager->createNotiChannel = [this](const std::string& id) { channels.push_back(id); };
        return *manager;
    }

    // Long enough for the check, the defaults, the fetch and the activation.
    void RunCycle() { RunFrames(world, 60); }

    // The lines the fetch cycle writes, in order.
    static std::vector<std::string> CycleLines(const engine::log::Capture& capture) {
        std::vector<std::string> out;
        for (const auto& line : capture.Lines())
            if (line.level == engine::log::Level::Info &&
                (line.text.rfind("Fetch", 0) == 0 || line.text.rfind("Latest Fetch", 0) == 0))
                out.push_back(line.text);
        return out;
    }

    TempDir dir;
    engine::World world;
    platform::Services* services = nullptr;
    engine::GameObject* object = nullptr;
    AdsSettingsHolder* ads = nullptr;
    FirebaseManager* manager = nullptr;
    int fetchComplete = 0;
    int fetchFailed = 0;
    std::vector<std::string> channels;
};

}  // namespace testing_support
