#pragma once
// When the game asks for which ad: paces the between-levels interstitial and
// picks the collapsible or plain banner by the levels counted this run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads_policy/ad_controllers.h"
#include "engine/core/component.h"

class AdsManager : public engine::Component {
  public:
    enum class TypeCountLevel { Win = 0, WinAndLose = 1, Play = 2 };

    static inline engine::Ref<AdsManager> Instance;
    BannerController bannerController;
    InterController interController;
    RewardController rewardController;
    static inline TypeCountLevel typeCountLevel = TypeCountLevel::Play;
    bool EnableDebug = false;
    static inline int LevelCount = 0;

    static void OnPlayLevel();
    static void OnWinLevel();
    static void OnLoseLevel();
    // Whether a paced moment at LevelCount is due.
    static bool Eligible(int levelCount, int start, int distance);

    void ShowInterWithDistance(std::string_view interId, std::function<void()> action);
    void ShowInter(std::string_view interId, std::function<void()> action);
    void ShowBannerWithDistance(std::string_view bannerIdCollap, std::string_view bannerIdNormal);
    void ShowBanner(std::string_view bannerId);
    void ShowReward(std::string_view rewardId, std::function<void()> action);
    std::string LevelDesString() const;
    std::vector<std::string> request(std::string_view keyId) const;
    void FirebaseTrackEvent(std::string_view name) const;

    void Awake() override;
    void OnDestroy() override;
};
