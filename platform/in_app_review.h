#pragma once
// The phone's in-app review, as a stand-in: first the review information is
// requested, then the review flow is launched with it, each an asynchronous
// operation that ends with an error code after the service's latency. Tests
// choose the error of either step. The player's answer never reaches the
// game, on a phone or here.
//
// Every step is recorded to <dataDir>/reviews.jsonl
//   {"time":4.2,"step":"request","error":"none"}
//   {"time":4.3,"step":"launch","error":"none"}
// In the window a review sheet is shown over the game, as a phone does; the
// launch completes once the player closed it, and the stars given (0 for
// "Not now") are recorded as {"step":"sheet","stars":4}, never told to the
// game.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/deferred.h"
#include "platform/jsonl_file.h"

namespace platform {

enum class ReviewError { None, NoPlayStore, Network, Internal };
std::string_view ReviewErrorName(ReviewError error);
// The error of a name ReviewErrorName gives ("none", "no_play_store",
// "network", "internal"); empty for any other text.
std::optional<ReviewError> ParseReviewError(std::string_view name);

// What a successful request hands to the launch.
struct ReviewInfo {
    int id = 0;
};

class InAppReview {
  public:
    InAppReview(engine::World& world, const std::filesystem::path& dataDir, double latencySeconds);

    void RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done);
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewError)> done);

    // Shows the sheet; it calls `closed` with the stars given once the
    // player is done with it. Empty (headless): the launch is only recorded.
    using Sheet = std::function<void(std::function<void(int stars)> closed)>;
    void SetSheet(Sheet value) { sheet = std::move(value); }

    void SetRequestError(ReviewError error) { requestError = error; }
    void SetLaunchError(ReviewError error) { launchError = error; }
    int Requests() const { return requests; }
    int Launches() const { return launches; }
    const std::filesystem::path& FilePath() const { return file.Path(); }

  private:
    engine::World& world;
    JsonlFile file;
    double latency;
    ReviewError requestError = ReviewError::None;
    ReviewError launchError = ReviewError::None;
    int requests = 0, launches = 0;
    Sheet sheet;
    // A sheet closed after the service is gone reports nowhere.
    std::shared_ptr<char> alive = std::make_shared<char>(0);
    Deferred deferred;  // last: its completions are dropped once it is gone
};

}  // namespace platform
