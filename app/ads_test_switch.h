#pragma once
// `--ads-test`: the ads test screen over every game scene of the run, so a
// developer can try ad units by name in the real game, window or headless.
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace rubout::app {

class AdsTestSwitch final : public engine::Subsystem {
  public:
    static constexpr const char* kTemplate = "scenes/ads_test";
    void EndFrame(engine::World& world) override;

  private:
    engine::Ref<engine::GameObject> screen;
    bool missing = false;
};

}  // namespace rubout::app
