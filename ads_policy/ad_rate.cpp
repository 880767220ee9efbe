/*
 * Turns one rating into a fill between 0 and 1 per star: 3.5 over five stars gives 1, 1, 1, 0.5,
 * 0.
 */
#include "ads_policy/ad_rate.h"

#include "engine/ui/image.h"

float AdRate::FillOf(float rate, int i) {
    const auto at = static_cast<float>(i);
    if (rate >= at + 1) return 1;
    if (rate > at) return rate - at;
    return 0;
}

void AdRate::SetRate(float rate) {
    for (size_t i = 0; i < star.size(); ++i)
        if (engine::ui::Image* image = star[i].Get()) image->fillAmount = FillOf(rate, static_cast<int>(i));
}
