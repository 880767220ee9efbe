#pragma once
// Reminder notifications: the catalogue, the channel, the permission, and
// scheduling on leaving / cancelling on return, with the host's matching
// background work items; taps are reported to analytics.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "sdk/services/noti_des.h"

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
};

}  // namespace Vexlor::Scripts
