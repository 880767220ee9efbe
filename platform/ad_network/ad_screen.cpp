/*
 * Shows the full-screen ad that the network has up on a card of UI objects and hands the player's
 * taps back to it. Awake finds the parts under Screen, wires the card and close buttons and hides
 * the card. Update then polls OnScreen(): a new handle goes through Show once, and Tick runs every
 * frame while an ad is up. The component itself remembers just the handle and the numbers last
 * written.
 */
#include "platform/ad_network/ad_screen.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/content/content_root.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ad_network/screen_setting.h"
#include "platform/services.h"

namespace platform {

namespace {

// Gives null for a missing child or one without a Text. SetText accepts null, so a layout may
// leave labels out.
engine::ui::Text* LabelAt(engine::GameObject& root, std::string_view path) {
    engine::GameObject* o = root.FindChild(path);
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
}

// An opaque plain colour stretched over the whole of its canvas, as it is laid
// out: nothing beneath it can show.
bool PaintsEveryPixel(const engine::GameObject& backdrop) {
    const auto* image = backdrop.GetComponent<engine::ui::Image>();
    const auto* rect = backdrop.GetComponent<engine::ui::RectTransform>();
    if (!backdrop.ActiveSelf() || !image || !image->Enabled() || !rect) return false;
    const engine::Transform& t = backdrop.transform();
    const engine::Vec3 offset = t.LocalPosition(), scale = t.LocalScale();
    // Each test rules out a gap at an edge or a see-through spot; a negative sizeDelta, for
    // example, would make the rectangle smaller than its anchors. A needless false merely costs
    // drawing the game under the ad.
    return image->type == engine::ui::ImageType::Simple && image->SpritePath().empty() &&
           image->DrawnColor().a >= 1 && rect->anchorMin == engine::Vec2(0, 0) &&
           rect->anchorMax == engine::Vec2(1, 1) && rect->sizeDelta.x >= 0 && rect->sizeDelta.y >= 0 &&
           rect->anchoredPosition == engine::Vec2(0, 0) && offset.x == 0 && offset.y == 0 &&
           t.LocalRotation() == 0 && scale.x >= 1 && scale.y >= 1;
}

// Reads the pictures of every image under `object`, shown or not, so that
// none is read from disk in the middle of an ad (the close button appears
// only after the skip delay).
void ResolvePictures(engine::GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* image = dynamic_cast<engine::ui::Image*>(object.ComponentAt(i))) image->GetSprite();
    for (size_t i = 0; i < object.ChildCount(); ++i) ResolvePictures(*object.Child(i));
}

}  // namespace

void AdScreen::SetText(engine::ui::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void AdScreen::Awake() {
    // The network draws over every scene of the run.
    world().DontDestroyOnLoad(&gameObject());
    std::vector<engine::ContentError> errors;
    if (!textsFile.Empty())
        texts = DeviceTexts::Load(AdContentRoot(world()) / textsFile.path, textsFile.path, errors);
    for (const auto& e : errors) engine::log::Error("ad screen: {}", e.ToString());
    // Comes after the load, whose assignment replaces texts whole and would lose a language set
    // earlier.
    texts.SetLanguage(AdLanguage(world()));

    engine::GameObject* s = gameObject().FindChild("Screen");
    if (!s) {
        engine::log::Error("ad screen: '{}' has no Screen; full-screen ads are not drawn",
                           gameObject().Path());
        // screen stays unset, so Update returns at once from here on.
        return;
    }
    screen = s;
    ResolvePictures(*s);
    // The game cannot be seen under the card, so it need not be drawn there.
    if (auto* canvas = s->GetComponent<engine::ui::Canvas>()) {
        const engine::GameObject* backdrop = s->FindChild("Backdrop");
        canvas->coversScreen = backdrop && PaintsEveryPixel(*backdrop);
        if (!canvas->coversScreen)
            engine::log::Info(
                "ad screen: '{}' has no opaque full-screen Backdrop; the game is drawn under the ad",
                s->Path());
    }
    countdown = s->FindChild("Countdown");
    close = s->FindChild("Close");
    reward = s->FindChild("Reward");
    for (int i = 0; i < AdNetwork::kCreatives; ++i)
        if (engine::GameObject* c = s->FindChild(fmt::format("Card/Creative {}", i)))
            creatives.emplace_back(c);
    title = LabelAt(*s, "Card/Title");
    tagline = LabelAt(*s, "Card/Tagline");
    countdownLabel = LabelAt(*s, "Countdown/Label");
    rewardLabel = LabelAt(*s, "Reward/Label");
    SetText(LabelAt(*s, "Card/Install/Label"), texts.Get("install"));
    SetText(LabelAt(*s, "Badge/Label"), texts.Get("ad_badge"));

    // The player's answers go to the network, which owns the ad.
    engine::Ref<AdScreen> self(this);
    if (engine::GameObject* card = s->FindChild("Card"))
        if (auto* button = card->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([self] {
                // The listener holds a Ref and not this, and looks the network up at each click,
                // so it does nothing once either is gone.
                if (AdScreen* a = self.Get())
                    if (auto* n = a->world().GetSubsystem<AdNetwork>()) n->Click();
            });
    if (engine::GameObject* c = close.Get())
        if (auto* button = c->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([self] {
                // The result is not needed: the card goes down when OnScreen() turns null, which
                // Update notices.
                if (AdScreen* a = self.Get())
                    if (auto* n = a->world().GetSubsystem<AdNetwork>()) n->Close();
            });
    // Screen is a child, so hiding it leaves this component's own object active and Update
    // polling.
    s->SetActive(false);
}

void AdScreen::Update() {
    engine::GameObject* s = screen.Get();
    if (!s) return;
    AdNetwork* network = world().GetSubsystem<AdNetwork>();
    const FullScreenAd* ad = network ? network->OnScreen() : nullptr;
    if (!ad) {
        // Handles start at 1, so 0 can stand for no ad, and the card is hidden once rather than
        // every frame.
        if (shownAd) {
            s->SetActive(false);
            shownAd = 0;
        }
        return;
    }
    // Comparing handles also catches an ad that replaces another with no empty frame between. Tick
    // follows in the same frame, so the buttons and numbers are set as soon as the card appears.
    if (ad->handle != shownAd) Show(*ad);
    Tick(*ad, *network);
}

void AdScreen::Show(const FullScreenAd& ad) {
    shownAd = ad.handle;
    // -1 matches no number Tick can produce, so the next Tick writes its labels even when the new
    // ad starts at the last one's number.
    countdownShown = rewardShown = -1;
    for (size_t i = 0; i < creatives.size(); ++i)
        if (engine::GameObject* c = creatives[i].Get()) c->SetActive(static_cast<int>(i) == ad.creative);
    SetText(title.Get(), texts.Get(fmt::format("title{}", ad.creative)));
    SetText(tagline.Get(), texts.Get(fmt::format("tag{}", ad.creative)));
    if (engine::GameObject* r = reward.Get()) r->SetActive(ad.format == AdFormat::Rewarded);
    screen.Get()->SetActive(true);
}

void AdScreen::Tick(const FullScreenAd& ad, AdNetwork& network) {
    const bool canClose = network.CanClose();
    if (engine::GameObject* c = close.Get(); c && c->ActiveSelf() != canClose) c->SetActive(canClose);
    if (engine::GameObject* c = countdown.Get(); c && c->ActiveSelf() == canClose) c->SetActive(!canClose);
    const double up = network.SecondsOnScreen();
    // Texts change once a second, not every frame.
    const int toClose = std::max(1, static_cast<int>(std::ceil(ad.skipDelay - up)));
    // With a skip delay of 5 and 1.2 seconds up, 3.8 rounds up to 4. The floor of 1 keeps 0 from
    // showing while the ad still cannot be closed.
    if (!canClose && toClose != countdownShown) {
        countdownShown = toClose;
        SetText(countdownLabel.Get(), std::to_string(toClose));
    }
    if (ad.format != AdFormat::Rewarded) return;
    // The reward is earned once the ad has been up its reward time after it opened.
    const int toReward =
        ad.rewardEarned
            ? 0
            : std::max(1, static_cast<int>(std::ceil(network.Config().eventLatency + ad.rewardDelay - up)));
    // 0 stands for a reward already earned, as the estimate stops at 1. With an event latency of
    // 0.1 and a reward delay of 15, an ad up for 3 seconds gives 12.1, shown as 13.
    if (toReward != rewardShown) {
        rewardShown = toReward;
        std::string line = texts.Get(toReward == 0 ? "reward_granted" : "reward_in");
        // Only the first {} is filled in; a text without it is shown as it stands.
        if (auto at = line.find("{}"); at != std::string::npos) line.replace(at, 2, std::to_string(toReward));
        SetText(rewardLabel.Get(), line);
    }
}

void RegisterAdScreenComponents(engine::ComponentRegistry& registry) {
    // Awake reads textsFile once, so a value set after that loads nothing.
    registry.Register<AdScreen>("AdScreen").Field("textsFile", &AdScreen::textsFile);
}

}  // namespace platform
