/*
 * Plays the two steps of an in-app review and records each one. Both methods fix their outcome
 * when called and leave the rest to Deferred, which runs it after the latency: a line is written
 * first, then the caller is told. The id from a successful request is what a launch needs, and a
 * launch may also wait for the sheet to close.
 */
#include "platform/in_app_review.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace platform {

std::string_view ReviewErrorName(ReviewError error) {
    switch (error) {
        case ReviewError::None:
            return "none";
        case ReviewError::NoPlayStore:
            return "no_play_store";
        case ReviewError::Network:
            return "network";
        case ReviewError::Internal:
            return "internal";
    }
    return "internal";
}

// Compares against ReviewErrorName, so the names are spelled in one place; a new error must also
// join this list.
std::optional<ReviewError> ParseReviewError(std::string_view name) {
    for (ReviewError e :
         {ReviewError::None, ReviewError::NoPlayStore, ReviewError::Network, ReviewError::Internal})
        if (ReviewErrorName(e) == name) return e;
    return std::nullopt;
}

InAppReview::InAppReview(engine::World& world, const std::filesystem::path& dataDir, double latencySeconds)
    : world(world),
      file(dataDir, "reviews.jsonl"),
      latency(latencySeconds),
      deferred(world, "in-app review") {}

// The error is read now, so a later SetRequestError does not change a request under way.
void InAppReview::RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done) {
    const int id = ++requests;
    const ReviewError error = requestError;
    deferred.After(latency, [this, id, error, done = std::move(done)] {
        file.Append({{"time", world.clock().Time()}, {"step", "request"}, {"error", ReviewErrorName(error)}});
        engine::log::Info("in-app review: information requested ({})", ReviewErrorName(error));
        // Ids start at 1, which leaves 0 to mark a failed request.
        if (done) done(error, ReviewInfo{error == ReviewError::None ? id : 0});
    });
}

void InAppReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewError)> done) {
    ++launches;
    // Launching with information no request gave is the caller's mistake,
    // and the phone answers it with an error too.
    const ReviewError error = info.id == 0 ? ReviewError::Internal : launchError;
    deferred.After(latency, [this, error, done = std::move(done)]() mutable {
        file.Append({{"time", world.clock().Time()}, {"step", "launch"}, {"error", ReviewErrorName(error)}});
        engine::log::Info("in-app review: review launched ({})", ReviewErrorName(error));
        // The sheet is looked up after the latency, so one set in the meantime is used.
        if (error != ReviewError::None || !sheet) {
            if (done) done(error);
            return;
        }
        // The weak_ptr does not keep the service alive; it lets the callback see that it is gone
        // before touching file or world.
        sheet([this, alive = std::weak_ptr<char>(alive), done = std::move(done)](int stars) {
            if (alive.expired()) return;
            file.Append({{"time", world.clock().Time()}, {"step", "sheet"}, {"stars", stars}});
            if (done) done(ReviewError::None);
        });
    });
}

}  // namespace platform
