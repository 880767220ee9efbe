/*
 * Keeps the list of inline ad views and runs each through its life: create, load, show,
 * impression, click, collapse and destroy. Callers hold ids, and the screen reads the outcome
 * through OnScreenAt. Events are delivered through deferred callbacks that carry a view id and a
 * serial; each looks the view up again and gives up if it is gone or has loaded since. A native
 * overlay must also be rendered before it can appear or count an impression.
 */
#include "platform/ad_network/banner_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/ad_network/ad_network.h"

namespace platform {

// Takes 15% of the shorter side, held between 50 and 90, then caps it at 15% of the height. The
// cap wins over the minimum: 360 by 800 gives 54, while 640 by 320 gives 48, raised to 50 and cut
// back to 48.
AdSize AnchoredAdaptiveBannerSize(float widthDp, float heightDp) {
    const float shorter = std::min(widthDp, heightDp);
    float h = std::clamp(std::round(shorter * 0.15f), 50.0f, 90.0f);
    h = std::min(h, std::floor(heightDp * 0.15f));
    return {static_cast<int>(std::lround(widthDp)), static_cast<int>(std::max(h, 0.0f))};
}

AdSize ExpandedCollapsibleSize(AdSize collapsed) {
    // The open state grows the strip upwards by a band for the picture. It
    // stays under the middle of the game's bottom row (the hint button, the
    // win popup's next button), which the layout keeps clear of the strip,
    // so an open banner never stands between the player and the game.
    return {collapsed.widthDp, collapsed.heightDp + 26};
}

// The first matching key wins, and a missing key looks the same as an empty value. The result
// points into the request's extras, so copy it to keep it longer.
std::string_view AdRequest::Extra(std::string_view key) const {
    for (const auto& [k, v] : extras)
        if (k == key) return v;
    return {};
}

BannerViews::BannerViews(engine::World& world, AdNetwork& network)
    : world(world), network(network), deferred(world, "inline ads") {
    // A handful of views exists at a time; reserving keeps creating them
    // from moving the others.
    views.reserve(16);
}

BannerViews::~BannerViews() = default;

const InlineAd* BannerViews::Find(InlineAdId view) const {
    for (const auto& v : views)
        if (v.id == view) return &v;
    return nullptr;
}

// The lookup for calls made by id from outside: a miss is counted and logged. Deferred callbacks
// use Find instead, since a view destroyed in the meantime is normal for them.
InlineAd* BannerViews::Live(InlineAdId view, const char* what) {
    for (auto& v : views)
        if (v.id == view) return &v;
    ++staleCalls;
    engine::log::Warning("Ad network: {} on banner view {}, which does not exist", what, view);
    return nullptr;
}

InlineAdId BannerViews::Create(InlineKind kind, const std::string& unitId, AdSize size, AdAnchor anchor) {
    InlineAd ad;
    ad.id = nextId++;
    ad.kind = kind;
    ad.unitId = unitId;
    ad.size = size;
    ad.anchor = anchor;
    views.push_back(std::move(ad));
    return views.back().id;
}

InlineAdId BannerViews::CreateBanner(const std::string& unitId, AdSize size, AdAnchor anchor) {
    return Create(InlineKind::Banner, unitId, size, anchor);
}

InlineAdId BannerViews::CreateNativeOverlay(const std::string& unitId) {
    // Size and anchor are placeholders until Render sets them; OnScreenAt skips the overlay until
    // then.
    return Create(InlineKind::NativeOverlay, unitId, {}, AdAnchor::Bottom);
}

void BannerViews::SetEvents(InlineAdId view, InlineAdEvents events) {
    if (InlineAd* ad = Live(view, "set events")) ad->events = std::move(events);
}

void BannerViews::Load(InlineAdId view, const AdRequest& request) {
    InlineAd* ad = Live(view, "load");
    if (!ad) return;
    // The new serial makes answers to earlier requests stale. hasAd is left alone, so an ad
    // already on screen stays there while the next one loads.
    const uint64_t serial = ad->serial = nextSerial++;
    const bool collapsible = ad->kind == InlineKind::Banner && !request.Extra("collapsible").empty();
    requests.push_back({ad->unitId, std::string(request.Extra("collapsible"))});
    const AdFormat format = ad->kind == InlineKind::Banner ? AdFormat::Banner : AdFormat::NativeOverlay;
    network.Load(ad->unitId, format,
                 [this, view, serial, collapsible, format](AdHandle handle, const AdError* error) {
                     InlineAd* a = const_cast<InlineAd*>(Find(view));
                     // A view destroyed or asked again meanwhile drops the old answer.
                     if (!a || a->serial != serial) {
                         if (handle) network.Destroy(handle);
                         return;
                     }
                     if (!handle) {
                         // Copied before the call, because the handler may destroy the view that
                         // owns it.
                         auto failed = a->events.onFailedToLoad;
                         if (failed) failed(error ? *error : AdError{0, "Internal error."});
                         return;
                     }
                     const std::string info = network.ResponseInfo(handle);
                     // The view keeps no handle: the response text is read first, and afterwards
                     // the handle serves only as a number for choosing the creative.
                     network.Destroy(handle);
                     const AdBehaviour behaviour = network.Config().For(format, a->unitId);
                     a->hasAd = true;
                     // A second serial, distinct from the request's, tells the screen that the
                     // content changed even if it has already seen the first. It must be set
                     // before Impress, which captures it for the deferred events.
                     a->serial = nextSerial++;
                     a->collapsible = collapsible;
                     a->expanded = false;
                     a->impressed = false;
                     a->creative = static_cast<int>(handle % AdNetwork::kCreatives);
                     a->link = behaviour.link;
                     auto loaded = a->events.onLoaded;
                     const bool drawn = a->visible && (a->kind == InlineKind::Banner || a->rendered);
                     if (drawn) Impress(*a);
                     // Runs last, as the handler may destroy the view and leave a dangling.
                     if (loaded) loaded(info);
                 });
}

void BannerViews::Render(InlineAdId view, NativeTemplateStyle style, AdAnchor anchor) {
    InlineAd* ad = Live(view, "render");
    if (!ad) return;
    // Read before style is moved from. Any template other than "small" gets the 320 dp form.
    const bool small = style.templateId == "small";
    ad->style = std::move(style);
    ad->anchor = anchor;
    ad->size = {static_cast<int>(std::lround(kScreenWidthDp)), small ? 96 : 320};
    ad->rendered = true;
}

void BannerViews::Show(InlineAdId view) {
    InlineAd* ad = Live(view, "show");
    if (!ad) return;
    // Only a change from hidden to visible moves a view to the front; showing a visible one again
    // keeps its order.
    if (!ad->visible) ad->shownOrder = ++showCounter;
    ad->visible = true;
    // An ad counts one impression however often it is hidden and shown. If nothing has loaded yet,
    // the load callback does this instead.
    if (ad->hasAd && !ad->impressed && (ad->kind == InlineKind::Banner || ad->rendered)) Impress(*ad);
}

void BannerViews::Hide(InlineAdId view) {
    if (InlineAd* ad = Live(view, "hide")) ad->visible = false;
}

void BannerViews::Destroy(InlineAdId view) {
    if (!Live(view, "destroy")) return;
    // Erasing moves the views behind it, so pointers from Find, Live or OnScreenAt must not be
    // kept across this call.
    std::erase_if(views, [view](const InlineAd& a) { return a.id == view; });
}

std::string BannerViews::ResponseInfo(InlineAdId view) const {
    const InlineAd* ad = Find(view);
    if (!ad || !ad->hasAd) return "null";
    return "{ \"Ad Unit\": \"" + ad->unitId + "\", \"Format\": \"" +
           std::string(
               AdFormatName(ad->kind == InlineKind::Banner ? AdFormat::Banner : AdFormat::NativeOverlay)) +
           "\", \"Mediation Adapter Class Name\": \"SimulatedAdapter\" }";
}

// Marks the impression at once but reports it after the event latency. Hiding the view in between
// does not cancel the report; destroying or reloading it does.
void BannerViews::Impress(InlineAd& ad) {
    ad.impressed = true;
    if (ad.collapsible) {
        ad.expanded = true;
        CollapseLater(ad);
    }
    const InlineAdId view = ad.id;
    const uint64_t serial = ad.serial;
    const AdFormat format = ad.kind == InlineKind::Banner ? AdFormat::Banner : AdFormat::NativeOverlay;
    deferred.After(network.Config().eventLatency, [this, view, serial, format] {
        const InlineAd* a = Find(view);
        if (!a || a->serial != serial) return;
        const AdPaidRange paid = network.Config().For(format, a->unitId).paid;
        const double lo = static_cast<double>(paid.minMicros), hi = static_cast<double>(paid.maxMicros);
        // Picks a point between the two bounds: with 1000 and 3000, a random value of 0.25 pays
        // 1500 micros.
        const auto micros = static_cast<int64_t>(std::llround(lo + world.random().Value() * (hi - lo)));
        // Copies: a handler may destroy the view.
        InlineAdEvents events = a->events;
        if (events.onImpression) events.onImpression();
        if (events.onPaid) events.onPaid(micros, paid.currency);
    });
}

void BannerViews::CollapseLater(InlineAd& ad) {
    const InlineAdId view = ad.id;
    const uint64_t serial = ad.serial;
    // Read from the banner settings, as Load marks only banners collapsible.
    const double after = network.Config().For(AdFormat::Banner, ad.unitId).collapseAfter;
    deferred.After(after, [this, view, serial] {
        const InlineAd* a = Find(view);
        if (a && a->serial == serial && a->expanded) Collapse(view);
    });
}

bool BannerViews::Tap(InlineAdId view) {
    InlineAd* ad = Live(view, "tap");
    if (!ad || !ad->visible || !ad->hasAd) return false;
    // A click folds an open collapsible banner, as the player has seen it.
    ad->expanded = false;
    const uint64_t serial = ad->serial;
    const std::string link = ad->link;
    const double latency = network.Config().eventLatency;
    // Looks the view up anew for every event, so an onClicked handler that destroys or reloads the
    // view also stops onOpened and onClosed.
    auto fire = [this, view, serial](auto member) {
        const InlineAd* a = Find(view);
        if (!a || a->serial != serial) return;
        auto handler = a->events.*member;
        if (handler) handler();
    };
    deferred.After(latency, [fire] {
        fire(&InlineAdEvents::onClicked);
        fire(&InlineAdEvents::onOpened);
    });
    network.ClickThrough(link);
    deferred.After(latency + network.ClickAwaySeconds(), [fire] { fire(&InlineAdEvents::onClosed); });
    return true;
}

// Returns true only if the banner was open. The serial stays the same; the screen notices the
// change through expanded.
bool BannerViews::Collapse(InlineAdId view) {
    InlineAd* ad = Live(view, "collapse");
    if (!ad || !ad->expanded) return false;
    ad->expanded = false;
    return true;
}

const InlineAd* BannerViews::OnScreenAt(InlineKind kind, AdAnchor anchor) const {
    const InlineAd* best = nullptr;
    for (const auto& v : views) {
        if (v.kind != kind || v.anchor != anchor || !v.visible || !v.hasAd) continue;
        if (kind == InlineKind::NativeOverlay && !v.rendered) continue;
        // Several views may share an anchor. The one shown last wins, and hiding it brings back
        // the one shown before it.
        if (!best || v.shownOrder > best->shownOrder) best = &v;
    }
    return best;
}

}  // namespace platform
