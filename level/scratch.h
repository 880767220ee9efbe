#pragma once
// The erase tool: follows the finger, lays pooled masks along the stroke on
// drawn maps and stamps holes with the extra eraser on physical maps; hands
// the release to the level controller.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class Collider2D;
class PhysicsWorld;
class RepeatStamp;
}  // namespace engine
class Map;
class MapController;
class UIController;
class extraErase;

class scratch : public engine::Component {
  public:
    static inline engine::Ref<scratch> scr;
    // The finger has moved since the press.
    static inline bool moving = false;

    engine::Ref<engine::GameObject> mask;  // scene: the mask piece to clone
    engine::Ref<UIController> uicon;
    engine::Ref<MapController> map;
    engine::Ref<engine::GameObject> erase;
    bool pressed = false;
    engine::Ref<engine::GameObject> maskGroup;
    std::vector<engine::Ref<engine::GameObject>> usingMask;
    std::vector<engine::Ref<engine::GameObject>> waitMask;
    engine::Vec2 posCur;
    engine::Vec2 endPos;
    engine::Ref<engine::GameObject> extraErase;
    engine::Ref<::extraErase> targetErase;
    uint32_t maskDraw = 0;
    uint32_t maskDel = 0;
    uint32_t maskErase = 0;
    uint32_t maskPhyObj = 0;
    bool canDraw = false;
    engine::Ref<engine::RepeatStamp> stamp;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Collider2D> hit;

    engine::Vec2 mousePos() const;
    void LerpPos();
    void changePos() { LerpPos(); }
    void spawnMask(engine::Vec2 pos);
    void OffMask(bool lost);
    void ResetErase();
    // Forgets a stroke whose lift will never be seen: an outcome that came
    // mid-stroke stops the tool following the finger, and nothing of that
    // stroke may reach the next map.
    void EndStroke();

    void Awake() override;
    void Update() override;

  private:
    UIController* Ui() const;
    MapController* Controller() const;
    Map* Played() const;
    engine::PhysicsWorld* Physics() const;
    // The overlap query. Inside a ProbeBatch the physics catches up with moved
    // transforms once, not at every probe: nothing probed moves meanwhile.
    engine::Collider2D* Probe(engine::Vec2 at, float radius, uint32_t layers);
    class ProbeBatch;
    void FollowFinger();
    bool DeviceHasTheScreen() const;
    void Press();
    void Release();
    engine::GameObject* CloneMask(engine::GameObject* parent);
    // Marks the check cells the stroke crossed between two eraser places.
    void PassOver(engine::Vec2 from, engine::Vec2 to);

    engine::Vec2 trail;  // where the eraser's passage was last followed to
    uint32_t cellLayers = 0;
    int probeBatches = 0;
    bool probesSynced = false;
    bool warnedNoMask = false;
};

// On the extra eraser: notices what the physical stroke cuts.
class extraErase : public engine::Component {
  public:
    bool press = false;
    engine::Ref<engine::GameObject> erase;
    engine::Ref<MapController> map;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// Masks laid over this object's collider go under maskContain.
class MaskContain : public engine::Component {
  public:
    engine::Ref<engine::GameObject> maskContain;
};
