#pragma once
// Reminder notifications: the catalogue, the channel, the permission, and
// scheduling on leaving / cancelling on return, with the host's matching
// background work items; taps are reported to analytics.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "sdk/services/noti_des.h"

namespace platform {
class Services;
struct NotificationIntent;
}  // namespace platform

namespace Vexlor::Scripts {

class NotificationManager : public engine::Component {
  public:
    static inline engine::Ref<NotificationManager> Instance;
    static inline int32_t lastProcessedNotificationId = -1;
    static inline bool tracking = false;
    static inline bool OpenGame = true;

    std::vector<NotiDes> notiDesList;
    bool DebugEnable = false;
    bool NotiActive = true;

    void createNotiChannel(const std::string& id);
    void checkCallback();
    void SendNoti(const std::string& Name);
    void cancelAllNoti();

    // Subscriptions return a token for the matching unsubscribe.
    int SubscribeOutGame(std::function<void()> handler);
    void UnsubscribeOutGame(int token);
    int SubscribeResumeGame(std::function<void()> handler);
    void UnsubscribeResumeGame(int token);

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    // Handlers in subscription order; one may unsubscribe while they run.
    class Event {
      public:
        int Add(std::function<void()> handler);
        void Remove(int token);
        void Raise() const;

      private:
        std::vector<std::pair<int, std::function<void()>>> handlers;
        int nextToken = 1;
    };

    // "firstReqNoti": the permission has been asked for once.
    bool firstOpen() const;
    void SetFirstOpen();
    // The player allows the app to post notifications.
    bool SendEvent() const;

    void RequestAuth();
    void SendNotiAfterOut();
    // Posts one entry now plus its delay; the id the platform gave it.
    int32_t Post(const NotiDes& entry);
    void ScheduleFirebaseWork(const std::string& eventName, const std::string& title,
                              const std::string& description, int64_t delayTime, NotiTimeType timeType);
    void CancelAllWorkers();
    void HandleNotificationClick(const platform::NotificationIntent& intentData);

    platform::Services* services = nullptr;
    Event OutGameAction;
    Event ResumeGameAction;
    int sendAfterOutToken = 0;
    // Without the app's store the marker lasts this run only.
    bool askedWithoutStore = false;
};

}  // namespace Vexlor::Scripts
