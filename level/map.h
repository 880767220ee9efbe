/*
 * Carries the per-map settings that steer MapController. LoadMap clones the template, keeps its
 * Map as curMap and spreads the data strings over the controller's boxes; ActiveMap then uses the
 * flags and object lists to set pieces moving.
 */
#pragma once
// The level descriptor: every map template carries one on its root. The
// level author sets all of it; the game only reads it.
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "progress/game_enums.h"

namespace engine {
class Animator;
class ShapeRenderer;
class SpriteRenderer;
}  // namespace engine
class ObjectCheck;
class CheckObjectConnect;

// The two answers of a story step.
enum class chooseType { None = 0, choose1 = 1, choose2 = 2 };

class Map : public engine::Component {
  public:
    // ActiveMap has special cases for maps 0, 16, 20 and 31, so renumbering a map can change its
    // physics or its erase rule.
    int no = 0;
    GamePlay gamePlay = GamePlay::Erase;
    bool PhysicalMap = false;
    // Read by ActiveMap on physical maps: true prepares pieces again on each stroke that counts,
    // false releases them after one judged stroke.
    bool CanDrawMultiply = false;
    bool ObjEraseCanMove = false;
    engine::Ref<engine::GameObject> jointObj;
    std::vector<engine::Ref<ObjectCheck>> ObjWin;
    std::vector<engine::Ref<ObjectCheck>> ObjLose;
    std::vector<engine::Ref<engine::GameObject>> ObjCanMove;
    std::vector<engine::Ref<engine::GameObject>> ObjCanErase;
    std::vector<engine::Ref<CheckObjectConnect>> needRecheckJoints;
    engine::Ref<engine::GameObject> objContain;
    engine::Ref<engine::GameObject> objCheckErased;
    engine::Ref<engine::GameObject> LoseEmoji;
    engine::Ref<engine::GameObject> TutorialObj;
    std::vector<engine::Ref<engine::GameObject>> animWin;
    std::vector<engine::Ref<engine::GameObject>> animLose;
    std::vector<engine::Ref<engine::GameObject>> partHint;
    std::vector<engine::Ref<engine::GameObject>> partHideWin;
    std::vector<engine::Ref<engine::GameObject>> partHideAfterWin;
    std::vector<engine::Ref<engine::GameObject>> partShowWin;
    std::vector<engine::Ref<engine::GameObject>> partHideLose;
    std::vector<engine::Ref<engine::GameObject>> partShowLose;
    bool waitAfterWin = false;
    float waitingTime = 0;
    engine::Ref<engine::GameObject> partHideAfterWin2;
    int layer = 0;
    engine::Ref<engine::ShapeRenderer> animShowAfterWin;
    engine::Ref<engine::SpriteRenderer> changeLayerAfterWin;
    // Entry i belongs to box i. On maps without physics the win list fills status and the lose
    // list status2.
    std::string dataMapWin;
    std::string dataMapLose;
    // Physical maps take box status from this list; when empty, ActiveMap skips its erase check.
    std::string dataCap;
    std::string levelRequestENG;
    engine::Ref<engine::Animator> AnimMain;
    std::vector<engine::Ref<engine::Animator>> Anim;
    engine::AssetPath choose1, choose2;
    chooseType chooseWin = chooseType::None;

    // The map's own object.
    engine::GameObject& Pop() const { return gameObject(); }
    // The won map shrinks into the win popup.
    void scaleObjectWin();
};
