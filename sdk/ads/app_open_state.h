#pragma once
// Whether an app-open ad is on screen. The app-open ad unit raises it while
// its ad shows; the notification side reads it so that the pause and resume
// an app-open ad causes are not taken for the player leaving the app.
namespace Vexlor::Scripts {

struct AppOpenState {
    static inline bool isShowingAd = false;
};

}  // namespace Vexlor::Scripts
