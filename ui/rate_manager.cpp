#include "ui/rate_manager.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"

void RateManager::Awake() { rate = this; }

void RateManager::OnDestroy() {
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

void RateManager::RequestInAppReviews() { StartSequence(RequestReviews()); }

engine::Sequence RateManager::RequestReviews() {
    auto* services = world().GetSubsystem<platform::Services>();
    if (!services) co_return;
    platform::InAppReview& review = services->inAppReview();
    // Shared with the callbacks, which may outlive this sequence.
    struct Step {
        bool done = false;
        platform::ReviewError error = platform::ReviewError::None;
        platform::ReviewInfo info;
    };
    auto request = std::make_shared<Step>();
    review.RequestReviewFlow([request](platform::ReviewError error, platform::ReviewInfo info) {
        request->error = error;
        request->info = info;
        request->done = true;
    });
    co_await engine::WaitUntil([request] { return request->done; });
    if (request->error != platform::ReviewError::None) {
        engine::log::Warning("in-app review: no review information ({})",
                             platform::ReviewErrorName(request->error));
        co_return;
    }
    auto launch = std::make_shared<Step>();
    review.LaunchReviewFlow(request->info, [launch](platform::ReviewError error) {
        launch->error = error;
        launch->done = true;
    });
    co_await engine::WaitUntil([launch] { return launch->done; });
    if (launch->error != platform::ReviewError::None) {
        engine::log::Warning("in-app review: the review did not launch ({})",
                             platform::ReviewErrorName(launch->error));
        co_return;
    }
    co_await engine::WaitFrame();
}
