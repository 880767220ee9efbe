/*
 * Publishes itself as the scene-wide instance and shows or hides the separate popup, or this
 * object when none is set.
 */
#include "ui/rate_manager.h"

#include "engine/log/log.h"

void RateManager::Awake() { rate = this; }

void RateManager::OnDestroy() {
    // Clears the entry only if it is still this one, so a newer instance is not lost.
    if (rate == this) rate = nullptr;
}

void RateManager::ShowPopupRate() {
    engine::log::Info("rate popup");
    if (popup)
        popup->SetActive(true);
    else
        Show(true);
}

void RateManager::Close() {
    if (popup)
        popup->SetActive(false);
    else
        Show(false);
}
