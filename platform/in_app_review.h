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
#include <functional>
#include <string>

#include "platform/deferred.h"
#include "platform/jsonl_file.h"

namespace platform {

enum class ReviewError { None, NoPlayStore, Network, Internal };
std::string_view ReviewErrorName(ReviewError error);

// What a successful request hands to the launch.
struct ReviewInfo {
    int id = 0;
};

class InAppReview {
  public:
    InAppReview(engine::World& world, const std::filesystem::path& dataDir, double latencySeconds);

    void RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done);
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewError)> done);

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
    Deferred deferred;  // last: its completions are dropped once it is gone
};

}  // namespace platform
