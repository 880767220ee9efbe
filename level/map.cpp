/*
 * Puts the map root at full size on a fixed spot, then tweens it to three quarters.
 */
#include "level/map.h"

#include "engine/anim/tween_runner.h"
#include "engine/core/transform.h"

void Map::scaleObjectWin() {
    engine::GameObject& self = gameObject();
    self.transform().SetLocalScale(engine::Vec3::One());
    self.transform().SetPosition(engine::Vec3(0, 0.88f, 0));
    engine::TweenScale(self, engine::Vec3(0.75f, 0.75f, 0.75f), 0.5f);
}
