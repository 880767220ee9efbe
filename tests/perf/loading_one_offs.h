#pragma once
// The one-offs a start of the game may allocate for in the loading
// screen's frames after its first, each named by what marks the frame it
// happens in and held to the most it takes: shared by the loading screen's
// allocation test and its benchmark.
#include <cstddef>
#include <cstdint>

#include "app/game.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "platform/ad_network/ad_network.h"
#include "platform/ad_network/banner_view.h"
#include "platform/consent/consent_module.h"
#include "platform/services.h"
#include "sdk/loading/loading_ui.h"
#include "sdk/services/firebase_manager.h"

namespace rubout::loading_one_offs {

// What the start has come to, read after each frame (reading allocates
// nothing, and is not counted anyway).
struct Marks {
    bool formShowing = false;
    platform::ConsentStatus consent = platform::ConsentStatus::Unknown;
    bool servicesReady = false;
    int fetches = 0;
    Vexlor::Scripts::RemoteConfigFetchState fetchState = Vexlor::Scripts::RemoteConfigFetchState::Waiting;
    size_t adRequests = 0, adsLoaded = 0;
    uint64_t bannerArrivals = 0;  // the banners' serials, which each request and arrival moves on
    platform::AdHandle onScreen = 0;
    platform::LastFetchStatus lastFetch = platform::LastFetchStatus::NoFetchYet;
    size_t textures = 0;
    bool loading = true;
    double seconds = 0;  // of the world's clock
};

inline Marks Read(app::Game& game, const Vexlor::Scripts::LoadingUI& screen) {
    engine::World& w = game.world();
    Marks m;
    if (const auto* cmp = w.GetSubsystem<platform::ConsentModule>()) {
        m.formShowing = cmp->FormShowing();
        m.consent = cmp->Status();
    }
    m.servicesReady = Vexlor::Scripts::FirebaseManager::InitComplete;
    m.fetchState = Vexlor::Scripts::FirebaseManager::FetchState;
    if (auto* services = w.GetSubsystem<platform::Services>()) {
        m.fetches = services->remoteConfig().FetchCount();
        m.lastFetch = services->remoteConfig().Info().status;
    }
    if (const auto* network = w.GetSubsystem<platform::AdNetwork>()) {
        m.adRequests = network->Loads().size();
        m.adsLoaded = network->LiveAds();
        if (const platform::FullScreenAd* ad = network->OnScreen()) m.onScreen = ad->handle;
        for (const platform::InlineAd& view : network->Banners().Views()) m.bannerArrivals += view.serial;
    }
    if (const engine::Renderer* r = game.renderer()) m.textures = r->Textures().count;
    m.loading = screen.IsLoading();
    m.seconds = w.clock().Time();
    return m;
}

// The one-offs, each with what marks its frame and the most it may take.
struct OneOff {
    const char* what;
    bool (*in)(const Marks& before, const Marks& after);
    long most;
};

inline const OneOff kOneOffs[] = {
    // Their textures are made as they come: the pictures drawn ahead on
    // the workers, the form's, the splash ad's.
    {"new pictures reach the GPU", [](const Marks& b, const Marks& a) { return a.textures != b.textures; },
     7},
    // The remote-configuration defaults handed over, the reminder channel
    // registered and recorded, the permission asked, the messaging handlers
    // added: what the services' answer starts, once.
    {"the outside services answer their dependency check",
     [](const Marks& b, const Marks& a) { return a.servicesReady && !b.servicesReady; }, 215},
    // The answer is stored (the TC string and its keys) and the ads
    // framework hears of it.
    {"the consent information is settled",
     [](const Marks& b, const Marks& a) { return a.consent != b.consent; }, 34},
    // Its first draw: the GL driver builds what the form's pictures and
    // stencil need, which no frame before has drawn.
    {"the consent form opens", [](const Marks& b, const Marks& a) { return a.formShowing && !b.formShowing; },
     91},
    // The fetch is asked for and the worker that reads and parses the
    // document is started.
    {"the remote configuration is fetched",
     [](const Marks& b, const Marks& a) { return a.fetches != b.fetches; }, 18},
    // Its answer asks for the activation.
    {"the fetch answers", [](const Marks& b, const Marks& a) { return a.lastFetch != b.lastFetch; }, 4},
    // The fetched values become the active ones and the lists are read.
    {"the fetched values are activated",
     [](const Marks& b, const Marks& a) { return a.fetchState != b.fetchState; }, 21},
    // With consent, the first wave of ads is asked for and each answers.
    {"ads are asked for", [](const Marks& b, const Marks& a) { return a.adRequests != b.adRequests; }, 100},
    {"an ad loads",
     [](const Marks& b, const Marks& a) {
         return a.adsLoaded != b.adsLoaded || a.bannerArrivals != b.bannerArrivals;
     },
     12},
    // A later answer of the services logs a line in the start's first half
    // second; which service's it is has not been tied down yet.
    {"a services' answer logs a line early in the start",
     [](const Marks&, const Marks& a) { return a.seconds <= 0.5; }, 5},
    // The splash ads are asked for and the hand-over is scheduled.
    {"the fill ends", [](const Marks& b, const Marks& a) { return b.loading && !a.loading; }, 4},
    // With one loaded, the splash ad comes up over the screen as the fill
    // ends: its events reported, its screen drawn for the first time.
    {"a full-screen ad comes on screen",
     [](const Marks& b, const Marks& a) { return a.onScreen != b.onScreen; }, 243},
};

}  // namespace rubout::loading_one_offs
