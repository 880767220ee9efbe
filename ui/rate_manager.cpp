#include "ui/rate_manager.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"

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
    // The waits read the steps through plain pointers (the shared ones live
    // on in this frame): GCC 12 can destroy a temporary made inside a
    // co_await expression twice, and a shared_ptr captured there was freed
    // while this sequence still held it.
    const Step* requested = request.get();
    co_await engine::WaitUntil([requested] { return requested->done; });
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
    const Step* launched = launch.get();
    co_await engine::WaitUntil([launched] { return launched->done; });
    if (launch->error != platform::ReviewError::None) {
        engine::log::Warning("in-app review: the review did not launch ({})",
                             platform::ReviewErrorName(launch->error));
        co_return;
    }
    co_await engine::WaitFrame();
}
