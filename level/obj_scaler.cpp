/*
 * Multiplies the reference scale by the smaller quotient of the two height-to-width ratios: a
 * 1080x2400 screen against 1080x1920 gives 0.8.
 */
#include "level/obj_scaler.h"

#include "engine/core/game_object.h"
#include "level/screen.h"

ObjScaler* ObjScaler::scaler = nullptr;

void ObjScaler::CheckScale() {
    engine::Vec2 screen = ScreenPixels(world());
    curWid = screen.x;
    curHei = screen.y;
    ratio1 = baseHeight / baseWidth;
    ratio2 = curHei / curWid;
    float factor = ratio2 < ratio1 ? ratio2 / ratio1 : ratio1 / ratio2;
    transform().SetLocalScale(currentScale * factor);
}
