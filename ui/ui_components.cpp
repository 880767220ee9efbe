/*
 * Ties UI component types to the names they are registered under, and their members to the field
 * names that go with them. RegisterGameUiComponents is the single way in: it hands one registry to
 * five helpers grouped by screen, and nothing but that registry passes between them. Each helper
 * opens a chain with Register and hangs Field calls on it, so a field belongs to the type
 * registered at the head of its chain. The exception to plain fields is TryAgainPop's timeWaiting,
 * a static value that goes through a getter and a checking setter.
 */
#include "ui/ui_components.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/log/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/language_update.h"
#include "progress/pref_manager.h"
#include "ui/banner_space.h"
#include "ui/chapter_item.h"
#include "ui/chapter_popup.h"
#include "ui/game_popup.h"
#include "ui/language_popup.h"
#include "ui/loading_pop.h"
#include "ui/main_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/on_click_call.h"
#include "ui/rate_manager.h"
#include "ui/rate_ui.h"
#include "ui/review_sheet.h"
#include "ui/reward_chapter_pop.h"
#include "ui/setting_popup.h"
#include "ui/texture_prewarm.h"
#include "ui/try_again_pop.h"
#include "ui/ui_controller.h"
#include "ui/win_pop.h"

namespace {

// The strings match the spelling of the members but are independent of them. Renaming a member
// without updating its pointer here stops the build; changing a string compiles and silently
// changes the name that data has to use. When a member is renamed in C++, keep its string if
// existing data must still load.
void RegisterController(engine::ComponentRegistry& registry) {
    registry.Register<BannerSpace>("BannerSpace").Field("giveBack", &BannerSpace::giveBack);
    // uicon has no line here because it is static and Awake fills it. Some of these values do not
    // last: Start sets HideUI to false and firstOpen to true whatever they held before. testMode
    // and isShow are read by Start as they stand, so isShow set to true keeps a newly opened
    // chapter from being announced, and testMode set to true brings up the two test buttons. A new
    // member needs its own line before it can be set by name.
    registry.Register<UIController>("UIController")
        .Field("mapCon", &UIController::mapCon)
        .Field("input", &UIController::input)
        .Field("BtnCreative", &UIController::BtnCreative)
        .Field("setting", &UIController::setting)
        .Field("mainMenu", &UIController::mainMenu)
        .Field("gamePlay", &UIController::gamePlay)
        .Field("winPanel", &UIController::winPanel)
        .Field("againPop", &UIController::againPop)
        .Field("HideUI", &UIController::HideUI)
        .Field("HUIHide", &UIController::HUIHide)
        .Field("playing", &UIController::playing)
        .Field("pausing", &UIController::pausing)
        .Field("firstOpen", &UIController::firstOpen)
        .Field("canInteract", &UIController::canInteract)
        .Field("testMode", &UIController::testMode)
        .Field("btnHideUI", &UIController::btnHideUI)
        .Field("toggleBG", &UIController::toggleBG)
        .Field("winEffects", &UIController::winEffects)
        .Field("ChapterPopup", &UIController::ChapterPopup)
        .Field("rewardChapterPop", &UIController::rewardChapterPop)
        .Field("animChapSetting", &UIController::animChapSetting)
        .Field("settChapPanel", &UIController::settChapPanel)
        .Field("notiChapPop", &UIController::notiChapPop)
        .Field("erase", &UIController::erase)
        .Field("eraseSpr", &UIController::eraseSpr)
        .Field("doneChapter", &UIController::doneChapter)
        .Field("isShow", &UIController::isShow)
        .Field("SettingOpen", &UIController::SettingOpen)
        .Field("winLevel", &UIController::winLevel)
        .Field("showRate", &UIController::showRate)
        .Field("background", &UIController::background)
        .Field("offBG", &UIController::offBG)
        .Field("togTxtBG", &UIController::togTxtBG)
        .Field("togTxtHide", &UIController::togTxtHide);
}

void RegisterHud(engine::ComponentRegistry& registry) {
    // ReloadMap and fromNoti are the storage behind the UIController accessors of nearly the same
    // names, and ChapterProcess, iconBonus and starsChapter are what the controller hands out to
    // its callers. A change to the type of one of these has to be carried through those accessors
    // too.
    registry.Register<GamePopup>("GamePopup")
        .Field("uicon", &GamePopup::uicon)
        .Field("mapCon", &GamePopup::mapCon)
        .Field("hints", &GamePopup::hints)
        .Field("chapterBtn", &GamePopup::chapterBtn)
        .Field("settingChapter", &GamePopup::settingChapter)
        .Field("iconBonus", &GamePopup::iconBonus)
        .Field("updatePanel", &GamePopup::updatePanel)
        .Field("StoryProcess", &GamePopup::StoryProcess)
        .Field("btnContain", &GamePopup::btnContain)
        .Field("btnLose", &GamePopup::btnLose)
        .Field("UILose", &GamePopup::UILose)
        .Field("level", &GamePopup::level)
        .Field("levelReq", &GamePopup::levelReq)
        .Field("starsChapter", &GamePopup::starsChapter)
        .Field("ChapterProcess", &GamePopup::ChapterProcess)
        .Field("story1", &GamePopup::story1)
        .Field("story2", &GamePopup::story2)
        .Field("story3", &GamePopup::story3)
        .Field("unCompStory", &GamePopup::unCompStory)
        .Field("CompStory", &GamePopup::CompStory)
        .Field("choose1", &GamePopup::choose1)
        .Field("choose2", &GamePopup::choose2)
        .Field("resetBtn", &GamePopup::resetBtn)
        .Field("settings", &GamePopup::settings)
        .Field("image1", &GamePopup::image1)
        .Field("image2", &GamePopup::image2)
        .Field("adHintContain", &GamePopup::adHintContain)
        .Field("adsHint", &GamePopup::adsHint)
        .Field("countHint", &GamePopup::countHint)
        .Field("fromNoti", &GamePopup::fromNoti)
        .Field("levelNo", &GamePopup::levelNo)
        .Field("normal", &GamePopup::normal)
        .Field("special", &GamePopup::special)
        .Field("ReloadMap", &GamePopup::ReloadMap);
}

void RegisterEndPopups(engine::ComponentRegistry& registry) {
    // ActiveBtnBar shows this popup after a win through the controller's winPanel, and NextLevel
    // hides it. It is not part of SwitchPopup, so opening another popup does not close it.
    registry.Register<WinPop>("WinPop")
        .Field("uicon", &WinPop::uicon)
        .Field("mapCon", &WinPop::mapCon)
        .Field("level", &WinPop::level)
        .Field("complete", &WinPop::complete)
        .Field("nextLevel", &WinPop::nextLevel);
    // timeWaiting is static, so its address is a plain float pointer and not a member pointer like
    // those given to Field; hence the getter and setter. The setter writes the one shared value:
    // if one popup is given 8 and a later one 10, both count 10 seconds from their next Show, in
    // 100 steps of 0.1. Zero, negative, NaN or infinite input leaves the last good value, which
    // starts at 5. The error names the object's path when the popup is attached and "?" otherwise.
    // time can be set as well, but Show puts it back to 0.
    registry.Register<TryAgainPop>("TryAgainPop")
        .Field("countDownTxt", &TryAgainPop::countDownTxt)
        .Field("slider", &TryAgainPop::slider)
        .Property(
            "timeWaiting", [](const TryAgainPop&) { return TryAgainPop::timeWaiting; },
            [](TryAgainPop& pop, float seconds) {
                // Shared by every countdown popup, so a bad value is refused
                // rather than left to stall them all.
                if (std::isfinite(seconds) && seconds > 0)
                    TryAgainPop::timeWaiting = seconds;
                else
                    engine::log::Error(
                        "TryAgainPop: '{}' field 'timeWaiting' must be a positive number of seconds, "
                        "got {}; keeping {}",
                        pop.Attached() ? pop.gameObject().Path() : std::string("?"), seconds,
                        TryAgainPop::timeWaiting);
            })
        .Field("reviceBtn", &TryAgainPop::reviceBtn)
        .Field("time", &TryAgainPop::time);
}

// Fields such as map and uicon refer to other components, yet the registrations need no particular
// order: each line names a member of its own class and looks up no other registered type.
void RegisterChapterScreens(engine::ComponentRegistry& registry) {
    // ChapterPopup is the class here. In the UIController chain the same word is the controller's
    // member that refers to such a popup.
    registry.Register<ChapterPopup>("ChapterPopup")
        .Field("chapItem", &ChapterPopup::chapItem)
        .Field("uicon", &ChapterPopup::uicon)
        .Field("map", &ChapterPopup::map)
        .Field("listChapter", &ChapterPopup::listChapter)
        .Field("containIcon", &ChapterPopup::containIcon)
        .Field("startOpen", &ChapterPopup::startOpen)
        .Field("itemSpacing", &ChapterPopup::itemSpacing);
    // unlocked is bound as a bare member next to the two panels. Setting it through this line
    // names no method that would switch lockPanel and unlockPanel to match.
    registry.Register<ChapterItem>("ChapterItem")
        .Field("lockPanel", &ChapterItem::lockPanel)
        .Field("unlockPanel", &ChapterItem::unlockPanel)
        .Field("noChapter", &ChapterItem::noChapter)
        .Field("chapterImg", &ChapterItem::chapterImg)
        .Field("chapTxt", &ChapterItem::chapTxt)
        .Field("titleTxt", &ChapterItem::titleTxt)
        .Field("reqTxt", &ChapterItem::reqTxt)
        .Field("procTxt", &ChapterItem::procTxt)
        .Field("playTxt", &ChapterItem::playTxt)
        .Field("playBtn", &ChapterItem::playBtn)
        .Field("playAdsBtn", &ChapterItem::playAdsBtn)
        .Field("specialLevel", &ChapterItem::specialLevel)
        .Field("unlocked", &ChapterItem::unlocked);
    // UIController reads and writes SpecialNoti and NotiLevel through its own accessors. Start
    // clears NotiLevel just before it shows this popup, so a true set beforehand does not reach
    // that announcement.
    registry.Register<NotiChapPop>("NotiChapPop")
        .Field("uicon", &NotiChapPop::uicon)
        .Field("map", &NotiChapPop::map)
        .Field("notiTxt", &NotiChapPop::notiTxt)
        .Field("chapTxt", &NotiChapPop::chapTxt)
        .Field("popup", &NotiChapPop::popup)
        .Field("adsIcon", &NotiChapPop::adsIcon)
        .Field("iconChap", &NotiChapPop::iconChap)
        .Field("chapImg", &NotiChapPop::chapImg)
        .Field("SpecialNoti", &NotiChapPop::SpecialNoti)
        .Field("NotiLevel", &NotiChapPop::NotiLevel)
        .Field("curChapterShow", &NotiChapPop::curChapterShow);
    // EndGame opens this one through SwitchPopup(Popup::Reward), when a chapter's last level is
    // won and the caller allows a reward.
    registry.Register<RewardChapterPop>("RewardChapterPop")
        .Field("map", &RewardChapterPop::map)
        .Field("uicon", &RewardChapterPop::uicon)
        .Field("X2", &RewardChapterPop::X2)
        .Field("rewardBtn", &RewardChapterPop::rewardBtn)
        .Field("replayBtn", &RewardChapterPop::replayBtn)
        .Field("getBtn1", &RewardChapterPop::getBtn1)
        .Field("getBtn2", &RewardChapterPop::getBtn2)
        .Field("rewardPop", &RewardChapterPop::rewardPop);
}

// A class left out of these chains can still be used from C++, but it has no name here for a
// template to give.
void RegisterMenus(engine::ComponentRegistry& registry) {
    registry.Register<LoadingPop>("LoadingPop")
        .Field("pref", &LoadingPop::pref)
        .Field("loading", &LoadingPop::loading);
    // Both are plain members, so no check is applied at this point. A limit on scale, for example,
    // would take a Property with a testing setter, as timeWaiting has.
    registry.Register<TexturePrewarm>("TexturePrewarm")
        .Field("folder", &TexturePrewarm::folder)
        .Field("scale", &TexturePrewarm::scale);
    // When the controller's mainMenu refers to this panel, Start hides it straight away through
    // SwitchMenu(Popup::GamePlay).
    registry.Register<MainPopup>("MainPopup")
        .Field("uicon", &MainPopup::uicon)
        .Field("start", &MainPopup::start)
        .Field("create", &MainPopup::create)
        .Field("levelCurrent", &MainPopup::levelCurrent)
        .Field("map", &MainPopup::map);
    // Capitals follow the members exactly: Sound, Music, Vibrate and Pop start with one, while
    // show, supBtn and closeSetting do not.
    registry.Register<SettingPopup>("SettingPopup")
        .Field("uicon", &SettingPopup::uicon)
        .Field("Sound", &SettingPopup::Sound)
        .Field("Music", &SettingPopup::Music)
        .Field("Vibrate", &SettingPopup::Vibrate)
        .Field("supBtn", &SettingPopup::supBtn)
        .Field("Pop", &SettingPopup::Pop)
        .Field("show", &SettingPopup::show)
        .Field("closeSetting", &SettingPopup::closeSetting)
        .Field("pickLevel", &SettingPopup::pickLevel);
    // UIController holds no reference to this popup. Passing Popup::Language to SwitchPopup closes
    // the four popups it manages and leaves this one alone.
    registry.Register<LanguagePopup>("LanguagePopup")
        .Field("popup", &LanguagePopup::popup)
        .Field("pref", &LanguagePopup::pref)
        .Field("uicon", &LanguagePopup::uicon)
        .Field("LanguageCheck", &LanguagePopup::LanguageCheck)
        .Field("status", &LanguagePopup::status)
        .Field("oldLang", &LanguagePopup::oldLang);
    // CheckEndGame finds the manager through the static RateManager::rate, not through a field. A
    // scene without one gets a log line in place of the rating prompt.
    registry.Register<RateManager>("RateManager")
        .Field("popup", &RateManager::popup)
        .Field("rateUI", &RateManager::rateUI);
    registry.Register<ReviewSheet>("ReviewSheet")
        .Field("sheet", &ReviewSheet::sheet)
        .Field("star", &ReviewSheet::star)
        .Field("btnStar", &ReviewSheet::btnStar)
        .Field("submit", &ReviewSheet::submit)
        .Field("notNow", &ReviewSheet::notNow)
        .Field("sprStar", &ReviewSheet::sprStar)
        .Field("sprStarNo", &ReviewSheet::sprStarNo);
    // star, btnStar, sprStar and sprStarNo also appear under ReviewSheet. The two sets sit on
    // separate chains and point into separate classes, so changing one does not change the other.
    registry.Register<RateUI>("RateUI")
        .Field("star", &RateUI::star)
        .Field("btnStar", &RateUI::btnStar)
        .Field("sprStar", &RateUI::sprStar)
        .Field("sprStarNo", &RateUI::sprStarNo)
        .Field("contactEmail", &RateUI::contactEmail)
        .Field("rateManager", &RateUI::rateManager);
    registry.Register<OnClickCall>("OnClickCall")
        .Field("call", &OnClickCall::call)
        .Field("arg", &OnClickCall::arg)
        .Field("target", &OnClickCall::target)
        .Field("button", &OnClickCall::button);
}

}  // namespace

// Call this before the registry is asked for one of these names. A new UI type goes into the
// helper for its group; a new helper has to be called here as well, since the helpers are local to
// this file.
void RegisterGameUiComponents(engine::ComponentRegistry& registry) {
    RegisterController(registry);
    RegisterHud(registry);
    // Registering leaves TryAgainPop::timeWaiting untouched. The lambdas are handed over here, and
    // the shared value changes when the setter is run with a good number.
    RegisterEndPopups(registry);
    RegisterChapterScreens(registry);
    RegisterMenus(registry);
}
