#pragma once
// The level being played: which map, its clone, the per-level flags the
// erase tool and the sensors consult, the win and lose rules, the
// end-of-level sequences, hints and the activation of physical maps.
// One per game scene, reached through MapController::map.
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/time/sequence.h"
#include "level/level_list.h"
#include "level/map.h"

namespace engine {
class Template;
}
class BoxCheck;
class ObjectCheck;
class PrefManager;
class UIController;
class scratch;

class MapController : public engine::Component {
  public:
    static inline engine::Ref<MapController> map;

    engine::Ref<UIController> uicon;
    engine::AssetPath LevelAsset;  // scene: the level list file (see level_list.h)
    engine::Ref<Map> curMap;
    std::vector<engine::Ref<BoxCheck>> boxesMap;
    engine::Ref<engine::GameObject> objContain;
    engine::Ref<engine::GameObject> scratching;
    std::vector<engine::Ref<engine::GameObject>> effectsWin;
    engine::Ref<scratch> scr;
    bool hinting = false;
    bool erasedSth = false;
    bool drawnOne = false;
    std::vector<int> loseEvent;
    std::vector<int> capEvent;
    bool activePhysicMap = false;
    std::vector<engine::AssetPath> emojis;
    float countdown = 0;
    bool activeMap = false;
    bool isChapterMode = false;
    int curChapter = 0;
    engine::Ref<engine::GameObject> Tick;
    int noLose = -1;
    bool lose = false;
    bool isShowNoti = false;
    std::string gamelevel;

    // The list read from LevelAsset when the controller wakes.
    LevelList levelList;

    // Level controller.
    void LoadMap(bool isChapter, int chapter, bool reloadPhys, bool opengame, bool pickLevel);
    int GetMapForCurrentLevel();
    const engine::Template* FindMap(int level, bool isChapter, int chapter);
    void ResetBoxes(bool lost, bool storyMode);
    void CheckMode();
    void RandomiconBonus();
    bool isStarted() const;
    bool isEnd() const;

    // Physical activation.
    void ActiveMap();
    void CheckObject();

    // Win and lose detection.
    void CheckDone();
    engine::Sequence CheckEndGame();
    engine::Sequence CheckEndMap();
    void ChooseFunc(chooseType type);
    engine::Sequence CheckDoneStory(bool win);
    // Whether a present sensor of `objs` failed: a win sensor (`win`) not
    // reached, or a lose sensor fired. A failure also marks `lose`.
    bool SetLoseObjectCheck(const std::vector<engine::Ref<ObjectCheck>>& objs, bool win);

    // End of a level.
    void WinLevel();
    void LoseLevel();
    engine::Sequence delayWin();
    engine::Sequence delayLose();
    void trackEvent(bool win);
    // The end of the win or lose sequence: the level's events, then the UI's
    // end of the game.
    void HandOverEnd(bool win, bool canReward);
    void ShowEffect(bool win);

    // Hints.
    void HintShow();
    void RunHint();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class Countdown { Running, RanOut, Stopped };
    // One physics step of a running countdown, shared by both countdowns.
    Countdown CountdownStep(int load);
    bool Playing() const;
    // The running pass of the chapter being played; 0 when the chapter has
    // no entry (the error is logged).
    int ChapterProgress() const;
    // The map of the chapter step about to be played: the chapter's own map
    // for that step, or the normal level's when the chapter lists none.
    int MapForChapterStep();
    // Shows HUD star i exactly when i < count, touching only those that differ.
    void ShowChapterStars(int count) const;
    // Lets the store's reminders name the map being played.
    void ShareMapInfo(PrefManager& pref);
    // The list entry of that name when it carries a template.
    const engine::Template* TemplateNamed(const std::string& name) const;
    // When neither the asked-for map nor a redraw has a template.
    const engine::Template* FirstAvailableMap();
    // A hint part that cannot blink is reported once per load, not per blink.
    void ReportHintProblem(const engine::GameObject& part, const char* needs);

    // Counts loads, so the previous level's sequences stop acting once
    // another load began.
    int loadCount = 0;
    int hintProblemReportedAt = -1;
};
