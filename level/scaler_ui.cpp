#include "level/scaler_ui.h"

#include "level/screen.h"

float ScalerUI::MatchFor(float w, float h) {
    // The reference's own width with more height, or less width with at
    // least its height: by width. The mirror cases: by height. Otherwise
    // whichever way the screen is relatively wider.
    if (w == 1 && h > 1) return 0;
    if (w < 1 && h >= 1) return 0;
    if (w > 1 && h == 1) return 1;
    if (w >= 1 && h < 1) return 1;
    return w > h ? 1 : 0;
}

void ScalerUI::CheckScale() {
    engine::Vec2 screen = ScreenPixels(world());
    curWid = screen.x;
    curHei = screen.y;
    float w = baseWidth > 0 ? curWid / baseWidth : 1;
    float h = baseHeight > 0 ? curHei / baseHeight : 1;
    ratio = MatchFor(w, h);
    if (engine::ui::CanvasScaler* s = scaler.Get()) s->matchWidthOrHeight = ratio;
}
