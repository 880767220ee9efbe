#pragma once
// The splash screen shown while the game starts: a bar that fills over
// `timeWaiting` seconds (3 when the device has no network at start) with a
// "Loading N%" label, then the splash app-open ad and splash interstitial,
// 0.1 s later the completion event. The ads framework cuts the fill short
// through showAOA once every priority ad has loaded. Moving on to the game
// is up to the listeners the scene puts on the completion event.
//
//   filling --(full, or every priority ad loaded)--> showAOA: splash ads
//     --0.1 s--> completion: SetCheckNoInternet, LoadAdNormal, the scene's
//
// With the framework's noAds set no ad is asked for: the completion comes
// 0.1 s after start, and the timed fill still runs and completes again
// unless the scene has gone by then.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/time/sequence.h"

namespace engine::ui {
class Image;
class Slider;
class Text;
}  // namespace engine::ui

namespace Vexlor::Scripts {

// Parameterless listeners, called in their order; taken off by token.
class LoadingCompleteEvent {
  public:
    int AddListener(std::function<void()> fn);
    // At place `at` (0 first), ahead of the listeners from there on.
    int AddFirstListener(std::function<void()> fn, size_t at = 0);
    void RemoveListener(int token);
    size_t ListenerCount() const { return entries.size(); }
    void Invoke() const;

  private:
    struct Entry {
        int token;
        std::function<void()> fn;
    };
    std::vector<Entry> entries;
    int lastToken = 0;
};

class LoadingUI : public engine::Component {
  public:
    static constexpr float kDefaultSeconds = 5;
    static constexpr float kOfflineSeconds = 3;
    static constexpr double kFinalWait = 0.1;

    // Set by the scene.
    engine::Ref<engine::GameObject> loadingBar;
    engine::Ref<engine::ui::Text> percent;
    float timeWaiting = kDefaultSeconds;
    // What timeWaiting becomes when the device has no network at start.
    float offlineTimeWaiting = kOfflineSeconds;

    engine::SequenceHandle loadingCoroutine{};
    LoadingCompleteEvent loadingCompleteEvent;
    engine::Ref<engine::ui::Slider> loadingSlider;
    engine::Ref<engine::ui::Image> loadingImage;

    bool IsLoading() const { return isLoading; }
    // Where the bar stands, 0 to 1.
    float BarValue() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void showAOA();

  private:
    void HookFramework();
    engine::Sequence LoadingPop();
    engine::Sequence DelayNextScene();
    void ReserveLabel();
    void SetBar(float value);
    void SetLabel(int percentValue);

    bool isLoading = false;
    bool fillRunning = false;
    int loadAdNormalToken = 0;
    int labelShown = -1;
    // The label's text is written here, so the filling frames allocate nothing.
    std::array<char, 24> labelText{};
};

}  // namespace Vexlor::Scripts
