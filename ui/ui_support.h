#pragma once
// Small reads the game's panels share: the live store and controllers (a
// panel's own reference first, the scene's one otherwise), the ad policy's
// switches with their no-ads answers, the click sound, translated UI words
// and label fonts. Every one of them copes with a missing piece, because a
// panel may be tried out in a scene that has only part of the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "progress/language_names.h"

namespace engine::ui {
class Text;
}
class MapController;
class PrefManager;
class UIController;

namespace ui_support {

PrefManager* Store();
UIController* Ui(const engine::Ref<UIController>& own);
MapController* Level(const engine::Ref<MapController>& own);

// Hints are sold for rewarded ads (false without an ad policy).
bool RewardHint();
bool RewardChapter();
bool RewardX2Hint();
// The between-levels interstitial comes before the win popup; false without
// an ad policy, as the policy itself reads it without remote configuration.
bool InterResultType();
// Offers the between-levels interstitial; `then` runs once afterwards, at
// once when there is no ad policy.
void ShowInterNextThen(std::function<void()> then);

void Click();

// A UI-table word in the player's language; its key without a store.
std::string Word(languageNames key);
// A text of the given table; the key itself without a store.
std::string Text(const std::string& key, LanguageData table);
// The player's font, or the seasonal HUD's one when specialHud.
void ApplyFont(engine::ui::Text& label, bool specialHud = false);

// Entry i of a stored list, or fallback outside it.
int At(const std::vector<int>& list, int i, int fallback = 0);
// Writes entry i, growing the list with zeros when it is short.
void Put(std::vector<int>& list, int i, int value);

}  // namespace ui_support
