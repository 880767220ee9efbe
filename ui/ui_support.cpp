/*
 * The store, controller and ad helpers look their singleton up again on every call and cache
 * nothing, so a result reflects whatever the static reference holds at that moment. Translation,
 * fonts and the click sound go through Store(), which may return null, so each user tests it
 * first.
 */
#include "ui/ui_support.h"

#include "ads_policy/ad_ids.h"
#include "ads_policy/ads_manager.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/font_choice.h"
#include "progress/pref_manager.h"
#include "ui/ui_controller.h"

namespace ui_support {

PrefManager* Store() { return PrefManager::pref.Get(); }

UIController* Ui(const engine::Ref<UIController>& own) { return own ? own.Get() : UIController::uicon.Get(); }

MapController* Level(const engine::Ref<MapController>& own) {
    return own ? own.Get() : MapController::map.Get();
}

bool RewardHint() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads && ads->rewardController.rewardHint();
}

bool RewardChapter() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads && ads->rewardController.rewardChapter();
}

bool RewardX2Hint() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads && ads->rewardController.rewardX2Hint();
}

bool InterResultType() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads && ads->interController.InterResultType();
}

void ShowInterNextThen(std::function<void()> then) {
    // `then` is moved only in the ad branch, so the other branch still tests an intact function;
    // calling an empty one would throw.
    if (AdsManager* ads = AdsManager::Instance.Get())
        ads->ShowInterWithDistance(InterID::INTER_NEXT, std::move(then));
    else if (then)
        then();
}

void Click() {
    if (PrefManager* pref = Store()) pref->PlayBtn();
}

std::string Word(languageNames key) { return Text(std::string(KeyOf(key)), LanguageData::LangUI); }

std::string Text(const std::string& key, LanguageData table) {
    PrefManager* pref = Store();
    return pref ? pref->Translate(key, table) : key;
}

void ApplyFont(engine::ui::Text& label, bool specialHud) {
    PrefManager* pref = Store();
    if (!pref || pref->fonts.empty()) return;
    // The index is used unchecked below, so FontIndexFor must return less than the size it is
    // given.
    const size_t index = FontIndexFor(pref->language, specialHud, pref->fonts.size());
    label.SetFont(pref->fonts[index].path);
}

int At(const std::vector<int>& list, int i, int fallback) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : fallback;
}

void Put(std::vector<int>& list, int i, int value) {
    // Cast to size_t, -1 would wrap, and adding 1 would make the resize below empty the list.
    if (i < 0) return;
    // Writing 7 at index 3 of {5} gives {5, 0, 0, 7}.
    if (static_cast<size_t>(i) >= list.size()) list.resize(static_cast<size_t>(i) + 1, 0);
    list[static_cast<size_t>(i)] = value;
}

}  // namespace ui_support
