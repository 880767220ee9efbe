#include "sdk/loading/loading_ui.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/reachability.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/app_open_ad_manager.h"

namespace Vexlor::Scripts {

int LoadingCompleteEvent::AddListener(std::function<void()> fn) {
    entries.push_back({++lastToken, std::move(fn)});
    return lastToken;
}

int LoadingCompleteEvent::AddFirstListener(std::function<void()> fn, size_t at) {
    if (at > entries.size()) at = entries.size();
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), {++lastToken, std::move(fn)});
    return lastToken;
}

void LoadingCompleteEvent::RemoveListener(int token) {
    std::erase_if(entries, [token](const Entry& e) { return e.token == token; });
}

void LoadingCompleteEvent::Invoke() const {
    // A copy: a listener may change the list, or load a scene that takes
    // this screen away.
    auto copy = entries;
    for (const auto& e : copy)
        if (e.fn) e.fn();
}

void LoadingUI::Awake() { HookFramework(); }

void LoadingUI::HookFramework() {
    // The framework ends the fill early through here once every priority
    // ad has loaded.
    if (AdsUtilities* ads = AdsUtilities::Instance; ads && ads->loadingUI.Get() != this) {
        ads->loadingUI = this;
        engine::Ref<LoadingUI> self(this);
        ads->showAOA = [self] {
            if (LoadingUI* ui = self.Get()) ui->showAOA();
        };
    }
}

void LoadingUI::OnDestroy() {
    if (AdsUtilities* ads = AdsUtilities::Instance; ads && ads->loadingUI.Get() == this)
        ads->showAOA = nullptr;
}

void LoadingUI::Start() {
    HookFramework();
    isLoading = true;
    if (engine::GameObject* bar = loadingBar.Get()) {
        loadingSlider = bar->GetComponent<engine::ui::Slider>();
        if (!loadingSlider) loadingImage = bar->GetComponent<engine::ui::Image>();
    }
    if (!loadingSlider && !loadingImage)
        engine::log::Error("LoadingUI on '{}': the loading bar has neither a slider nor an image",
                           gameObject().Path());
    // The framework's two go ahead of the scene's: the connectivity switch
    // and the normal wave are settled before the game scene is asked for.
    if (AdsUtilities::Instance) {
        loadingCompleteEvent.AddFirstListener(
            [] {
                if (AdsUtilities* ads = AdsUtilities::Instance) ads->SetCheckNoInternet();
            },
            0);
        loadAdNormalToken = loadingCompleteEvent.AddFirstListener(
            [] {
                if (AdsUtilities* ads = AdsUtilities::Instance) ads->LoadAdNormal();
            },
            1);
    } else {
        engine::log::Error("LoadingUI: there is no ads framework; the loading screen only fills");
    }
    ReserveLabel();
    loadingCoroutine = StartSequence(LoadingPop());
}

void LoadingUI::ReserveLabel() {
    // The label draws its pixels again in memory it already has whenever
    // the count changes, and needs more only when the text gets wider. It
    // keeps two buffers, the one shown and the one it draws into next, so
    // the widest it will read ("Loading 100%") is drawn here into both
    // (the second time aligned otherwise, so that it is drawn again at
    // all); no count on the way up then needs more.
    // Without drawing (the content tools' runs) there is nothing to save.
    const auto* renderer = world().GetSubsystem<engine::Renderer>();
    if (!renderer || !renderer->Initialised()) return;
    engine::ui::Text* label = percent.Get();
    engine::ui::Canvas* canvas =
        label ? label->gameObject().GetComponentInParent<engine::ui::Canvas>() : nullptr;
    while (canvas && !canvas->IsRoot()) {
        engine::GameObject* up = canvas->gameObject().Parent();
        canvas = up ? up->GetComponentInParent<engine::ui::Canvas>() : nullptr;
    }
    if (!canvas) return;
    canvas->UpdateLayout();
    for (const engine::ui::Canvas::Element& e : canvas->Elements()) {
        if (e.graphic != label) continue;
        const std::string shown = label->text;
        const engine::TextAlignment alignment = label->alignment;
        std::snprintf(labelText.data(), labelText.size(), "Loading %d%%", 100);
        label->text.assign(labelText.data());
        label->LayOutAhead(e.rect, canvas->ScaleFactor());
        label->alignment = alignment == engine::TextAlignment::UpperLeft ? engine::TextAlignment::UpperRight
                                                                         : engine::TextAlignment::UpperLeft;
        label->LayOutAhead(e.rect, canvas->ScaleFactor());
        label->alignment = alignment;
        label->text = shown;
        label->LayOutAhead(e.rect, canvas->ScaleFactor());
        return;
    }
}

float LoadingUI::BarValue() const {
    if (const engine::ui::Slider* s = loadingSlider.Get()) return s->Value();
    if (const engine::ui::Image* i = loadingImage.Get()) return i->fillAmount;
    return 0;
}

void LoadingUI::SetBar(float value) {
    if (engine::ui::Slider* s = loadingSlider.Get())
        s->SetValue(value);
    else if (engine::ui::Image* i = loadingImage.Get())
        i->fillAmount = value;
}

void LoadingUI::SetLabel(int percentValue) {
    engine::ui::Text* label = percent.Get();
    if (!label || percentValue == labelShown) return;
    labelShown = percentValue;
    std::snprintf(labelText.data(), labelText.size(), "Loading %d%%", percentValue);
    label->text.assign(labelText.data());
}

engine::Sequence LoadingUI::LoadingPop() {
    fillRunning = true;
    AdsUtilities* ads = AdsUtilities::Instance;
    if (ads && ads->noAds) {
        SetBar(1);
        SetLabel(100);
        co_await engine::WaitSeconds(kFinalWait);
        ads = AdsUtilities::Instance;
        if (ads) {
            ads->firstOpen = false;
            ads->isLoadingGame = false;
        }
        isLoading = false;
        loadingCompleteEvent.Invoke();
    }
    if (!platform::HaveInternet(world())) {
        timeWaiting = offlineTimeWaiting;
        loadingCompleteEvent.RemoveListener(loadAdNormalToken);
    }
    // In 32-bit floats, as the bar has always counted: the sums make a few
    // percentages show twice, and the last step reads 100. Each step is due
    // at its own moment from the start rather than a wait after the last
    // one: a wait ends on a frame, and a hundred waits rounded up to whole
    // frames would stretch five seconds to nearly seven. Steps that fall
    // due within one frame are all taken in it.
    const float step = timeWaiting / 100.0f;
    const double start = world().clock().Time();
    float t = 0;
    for (int k = 1; t <= timeWaiting; ++k) {
        const double due = start + static_cast<double>(step) * k;
        const double now = world().clock().Time();
        if (now + 1e-9 < due) co_await engine::WaitSeconds(due - now);
        t += step;
        SetBar(t / timeWaiting);
        SetLabel(static_cast<int>(t / timeWaiting * 100.0f));
    }
    fillRunning = false;
    showAOA();
}

void LoadingUI::showAOA() {
    if (fillRunning) {
        StopSequence(loadingCoroutine);
        fillRunning = false;
    }
    AdsUtilities* ads = AdsUtilities::Instance;
    if (ads && !ads->noAds) {
        isLoading = false;
        ads->isLoadingGame = false;
        if (AppOpenAdManager* appOpen = AdsUtilities::AppOpen()) appOpen->ShowAppOpenAd();
        if (InterstitialAds* inter = AdsUtilities::Interstitial())
            inter->ShowInterstitial("INTER_SPLASH_112", [](bool) {});
        engine::log::Error("showAOA");
    }
    StartSequence(DelayNextScene());
}

engine::Sequence LoadingUI::DelayNextScene() {
    SetBar(1);
    SetLabel(100);
    co_await engine::WaitSeconds(kFinalWait);
    if (AdsUtilities* ads = AdsUtilities::Instance) ads->firstOpen = false;
    loadingCompleteEvent.Invoke();
}

}  // namespace Vexlor::Scripts
