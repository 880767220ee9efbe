#include "level/bg_scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "level/screen.h"

void BGScaler::CheckScale() {
    engine::Vec2 screen = ScreenPixels(world());
    curWid = screen.x;
    curHei = screen.y;
    float z = tr ? tr->transform().LocalScale().z : transform().LocalScale().z;
    engine::Camera* camera = engine::Camera::Main(world());
    if (!sp || !camera) return;
    engine::Bounds2 bounds = sp->Bounds();
    float w = bounds.max.x - bounds.min.x;
    float h = bounds.max.y - bounds.min.y;
    // A background with no size yet (sprite missing) stays as it is rather
    // than being scaled to infinity.
    if (w <= 0 || h <= 0 || curHei <= 0) return;
    float o = camera->orthographicSize;
    transform().SetLocalScale({2 * o * curWid / curHei / w, 2 * o / h, z});
}
