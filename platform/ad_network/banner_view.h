#pragma once
// The ads SDK's inline ads: banner views and native-overlay ads, which sit
// in the layout at an anchor instead of taking the whole screen. A view is
// made for a unit id, a size and an anchor, loads a request (a collapsible
// banner asks with the "collapsible" extra), and is shown, hidden and
// destroyed by its owner. A collapsible banner arrives expanded: taller,
// with a collapse button; it folds down to its strip when that button is
// tapped, when the banner is clicked, or after the network's configured
// time. A tap on the ad is a click: its link opens and the app goes to the
// background and back, as on a phone.
//
// The fill, the latency and the revenue come from the ad network's
// configuration and generator, so a seeded run repeats exactly. The views
// live in one list the drawing reads each frame without copying.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ad_network/ad_network_config.h"
#include "platform/deferred.h"

namespace engine {
class World;
}

namespace platform {

class AdNetwork;

enum class AdAnchor { Bottom, Top, Center };

// Density-independent pixels. The simulated phone is 411 dp wide in
// portrait, whatever its pixels; the reference layout's 1080 pixels span it.
struct AdSize {
    int widthDp = 0;
    int heightDp = 0;
};
constexpr float kScreenWidthDp = 1080.0f / 2.625f;
constexpr float kScreenHeightDp = 1920.0f / 2.625f;
constexpr float kReferencePixelsPerDp = 2.625f;
// The full-width anchored adaptive banner for a screen of this width and
// height in dp: as wide as the screen, 15 % of the shorter side tall,
// never under 50 dp or over 90 dp, and never over 15 % of the height.
AdSize AnchoredAdaptiveBannerSize(float widthDp, float heightDp);
// The size an expanded collapsible banner opens to (over the same width).
AdSize ExpandedCollapsibleSize(AdSize collapsed);

// An RGBA colour, each channel 0 to 1.
struct AdColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const AdColor&) const = default;
};
enum class AdFontStyle { Normal, Bold, Italic, Monospace };
struct AdTextStyle {
    AdColor background{0, 0, 0, 0};
    AdColor text{1, 1, 1, 1};
    int fontSizeDp = 10;
    AdFontStyle style = AdFontStyle::Normal;
};
// How the SDK's native template draws an overlay ad: "small" is a strip,
// anything else the medium card.
struct NativeTemplateStyle {
    std::string templateId;
    AdColor mainBackground;
    std::optional<AdTextStyle> primary, secondary, tertiary, callToAction;
};

// An ad request: the extras the network reads.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    void AddExtra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
    }
    // The value of an extra; empty when the request has none.
    std::string_view Extra(std::string_view key) const;
};

struct InlineAdEvents {
    std::function<void(const std::string& responseInfo)> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void(int64_t valueMicros, const std::string& currency)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
};

using InlineAdId = uint64_t;
enum class InlineKind { Banner, NativeOverlay };

// One inline ad as it stands; the drawing reads these.
struct InlineAd {
    InlineAdId id = 0;
    InlineKind kind = InlineKind::Banner;
    std::string unitId;
    AdAnchor anchor = AdAnchor::Bottom;
    AdSize size;
    bool visible = false;  // the owner shows it (drawn once it has an ad)
    bool hasAd = false;    // an ad has arrived for the last request
    bool collapsible = false;
    bool expanded = false;
    bool rendered = false;    // native overlays: rendered from a template
    bool impressed = false;   // this ad's impression has been counted
    int creative = 0;         // which house ad it draws
    uint64_t serial = 0;      // each arrival and each show order changes it
    uint64_t shownOrder = 0;  // later shows draw over earlier ones
    std::string link;
    NativeTemplateStyle style;
    InlineAdEvents events;
};

class BannerViews {
  public:
    BannerViews(engine::World& world, AdNetwork& network);
    ~BannerViews();
    BannerViews(const BannerViews&) = delete;
    BannerViews& operator=(const BannerViews&) = delete;

    // A banner view: hidden until shown; nothing is requested yet.
    InlineAdId CreateBanner(const std::string& unitId, AdSize size, AdAnchor anchor);
    // The same for a native-overlay ad, which is rendered before it shows.
    InlineAdId CreateNativeOverlay(const std::string& unitId);
    void SetEvents(InlineAdId view, InlineAdEvents events);
    // Asks for an ad; one that arrives replaces the one the view holds.
    void Load(InlineAdId view, const AdRequest& request);
    // Native overlays: how and where the loaded ad is drawn.
    void Render(InlineAdId view, NativeTemplateStyle style, AdAnchor anchor);
    void Show(InlineAdId view);
    void Hide(InlineAdId view);
    void Destroy(InlineAdId view);
    bool Exists(InlineAdId view) const { return Find(view) != nullptr; }
    std::string ResponseInfo(InlineAdId view) const;

    // The player: a tap on the ad, and on a collapsible banner's button.
    bool Tap(InlineAdId view);
    bool Collapse(InlineAdId view);

    const std::vector<InlineAd>& Views() const { return views; }
    const InlineAd* Find(InlineAdId view) const;
    // The view drawn at an anchor: the last shown visible one with an ad.
    const InlineAd* OnScreenAt(InlineKind kind, AdAnchor anchor) const;
    // Calls that named a view already destroyed (each is logged): an owner
    // that keeps using a destroyed view is a fault.
    int StaleCalls() const { return staleCalls; }
    // Every request sent, with the collapsible extra it carried.
    struct RequestRecord {
        std::string unitId;
        std::string collapsible;
    };
    const std::vector<RequestRecord>& Requests() const { return requests; }

  private:
    InlineAd* Live(InlineAdId view, const char* what);
    InlineAdId Create(InlineKind kind, const std::string& unitId, AdSize size, AdAnchor anchor);
    void Impress(InlineAd& ad);
    void CollapseLater(InlineAd& ad);

    engine::World& world;
    AdNetwork& network;
    Deferred deferred;
    std::vector<InlineAd> views;
    std::vector<RequestRecord> requests;
    InlineAdId nextId = 1;
    uint64_t nextSerial = 1;
    uint64_t showCounter = 0;
    int staleCalls = 0;
};

}  // namespace platform
