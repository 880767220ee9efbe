#pragma once
// What one ad unit is, as the studio configures it: its name (at once the
// placement callers ask for, the remote key that can override it and the
// name of its unit object), its network and its two identifiers. The remote
// form of a record is one line of comma-separated fields:
//
//   network,primary id,secondary id[,position[,collapsible]]
//
// the same text rqKey and rqKeyBanner give.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct NativeTemplateStyle;
}

namespace Vexlor::Scripts {

enum class AdNetwork { None = 0, Admob = 1 };
enum class BannerPosition { Bottom = 0, Top = 1, Center = 2 };
enum class AppOpenPosition { AppOpen = 0, OnResume = 1 };

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

struct NativeStyle {
    enum class NativeFontStyle { Normal = 0, Bold = 1, Italic = 2, Monospace = 3 };
    struct NativeTextStyle {
        Color BackgroundColor{0, 0, 0, 0};
        Color TextColor{1, 1, 1, 1};
        int FontSize = 10;
        NativeFontStyle Style = NativeFontStyle::Normal;
    };
    std::string TemplateId;
    Color MainBackgroundColor;
    std::optional<NativeTextStyle> PrimaryText, SecondaryText, TertiaryText, CallToActionText;

    // The ads SDK's template style for this record (native_overlay_ad.cpp).
    platform::NativeTemplateStyle ToNativeTemplateStyle() const;
};

class AdRequestInfo {
  public:
    // The network's published test units, as the factories below use them.
    static constexpr std::string_view TEST_INTERSTITIAL = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view TEST_REWARDED = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view TEST_APP_OPEN = "ca-app-pub-3940256099942544/9257395921";
    static constexpr std::string_view TEST_ADAPTIVE_BANNER = "ca-app-pub-3940256099942544/9214589741";
    static constexpr std::string_view TEST_NATIVE = "ca-app-pub-3940256099942544/2247696110";
    static constexpr std::string_view TEST_NATIVE_VIDEO = "ca-app-pub-3940256099942544/1044960115";
    static constexpr std::string_view TEST_FIXED_BANNER = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view TEST_INTERSTITIAL_VIDEO = "ca-app-pub-3940256099942544/8691691433";
    static constexpr std::string_view TEST_REWARDED_INTERSTITIAL = "ca-app-pub-3940256099942544/5354046379";

    AdRequestInfo() = default;
    AdRequestInfo(std::string adName, AdNetwork adNetwork, std::string adID, std::string adID2,
                  bool autoReload)
        : adName(std::move(adName)),
          adNetwork(adNetwork),
          adID(std::move(adID)),
          adID2(std::move(adID2)),
          autoReload(autoReload) {}
    virtual ~AdRequestInfo() = default;
    AdRequestInfo(const AdRequestInfo&) = default;
    AdRequestInfo& operator=(const AdRequestInfo&) = default;

    std::string adName;
    AdNetwork adNetwork = AdNetwork::None;
    std::string adID;
    std::string adID2;
    bool autoReload = true;

    const std::string& Name() const { return adName; }
    std::string rqKey() const;

    // Overrides the record from a split remote value; callers check it first
    // (CheckRemoteUnitValue) and guarantee at least three fields.
    virtual void UpdateInfo(const std::vector<std::string>& request);

    void CreateInterstitialTestAd() { UseTestUnit(TEST_INTERSTITIAL); }
    void CreateRewardedTestAd() { UseTestUnit(TEST_REWARDED); }
    void CreateAppOpenTestAd() { UseTestUnit(TEST_APP_OPEN); }
    void CreateBannerTestAd() { UseTestUnit(TEST_ADAPTIVE_BANNER); }
    void CreateNativeTestAd() { UseTestUnit(TEST_NATIVE); }
    void CreateNativeVideoTestAd() { UseTestUnit(TEST_NATIVE_VIDEO); }

  private:
    void UseTestUnit(std::string_view id);
};

class AppOpenAdRequest : public AdRequestInfo {
  public:
    AppOpenAdRequest() = default;
    AppOpenAdRequest(std::string adName, AdNetwork adNetwork, std::string adID, std::string adID2,
                     AppOpenPosition position, bool autoReload)
        : AdRequestInfo(std::move(adName), adNetwork, std::move(adID), std::move(adID2), autoReload),
          position(position) {}
    AppOpenPosition position = AppOpenPosition::AppOpen;
};

class BannerAdRequest : public AdRequestInfo {
  public:
    BannerAdRequest() = default;
    BannerAdRequest(std::string adName, AdNetwork adNetwork, std::string adID, std::string adID2,
                    BannerPosition position, bool isCollapsible, bool autoReload)
        : AdRequestInfo(std::move(adName), adNetwork, std::move(adID), std::move(adID2), autoReload),
          adPosition(position),
          isCollapsible(isCollapsible) {}
    BannerPosition adPosition = BannerPosition::Bottom;
    bool isCollapsible = false;

    std::string rqKeyBanner() const;
    void UpdateInfo(const std::vector<std::string>& request) override;
};

class NativeOverlaysAdRequest : public AdRequestInfo {
  public:
    NativeOverlaysAdRequest() = default;
    NativeOverlaysAdRequest(std::string adName, AdNetwork adNetwork, std::string adID, std::string adID2,
                            BannerPosition position, NativeStyle style, bool autoReload)
        : AdRequestInfo(std::move(adName), adNetwork, std::move(adID), std::move(adID2), autoReload),
          adPosition(position),
          style(std::move(style)) {}
    BannerPosition adPosition = BannerPosition::Bottom;
    NativeStyle style;

    void UpdateInfo(const std::vector<std::string>& request) override;
};

struct LoadAdGroup {
    std::vector<BannerAdRequest> listBannerOrder;
    std::vector<AdRequestInfo> listInterOrder;
    std::vector<AdRequestInfo> listRewardedOrder;
    std::vector<AppOpenAdRequest> listAOAOrder;
    std::vector<AdRequestInfo> listNativeOrder;
    std::vector<NativeOverlaysAdRequest> listNativeOverlayOrder;

    int TotalAdsCount() const {
        return static_cast<int>(listBannerOrder.size() + listInterOrder.size() + listRewardedOrder.size() +
                                listAOAOrder.size() + listNativeOrder.size() + listNativeOverlayOrder.size());
    }
};

struct AdInfo {
    AdNetwork adNetwork = AdNetwork::None;
    std::string id;
};

struct AdErrorInfo {
    AdInfo adInfo;
    std::string errorMessage;
    int errorCode = 0;
};

struct NativeAdContent {};

// What a remote unit value holds for the record it would override. The
// fields that the record reads must be well formed: a network (and a
// position) that is a decimal integer of a known member, a collapsible flag
// that is "true" or "false" in any case. Longer values than any identifier
// needs are refused too.
enum class RecordKind { Plain, Banner, NativeOverlay };
struct RemoteUnitValue {
    std::vector<std::string> fields;
    bool apply = false;   // the record takes these fields
    std::string problem;  // why a value that is there cannot be applied; empty when it can or is no record
};
// Splits at "," (no trimming, empty fields kept) and checks the fields the
// kind reads. A value of fewer than three fields is not usable, without a
// problem worth logging: it is how the placement switches are written.
RemoteUnitValue ReadRemoteUnitValue(std::string_view text, RecordKind kind);

// Splits text at "," keeping empty pieces.
std::vector<std::string> SplitComma(std::string_view text);

}  // namespace Vexlor::Scripts
