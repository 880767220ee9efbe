/*
 * Lowers the object once at start by giveBack, provided NoAds reports true and a RectTransform is
 * present.
 */
#include "ui/banner_space.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/ads_utilities.h"

void BannerSpace::Start() {
    if (!Vexlor::Scripts::AdsUtilities::NoAds()) return;
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>())
        rect->anchoredPosition.y -= giveBack;
}
