#pragma once
// The connectivity watch. On every physics step while startCheck is true it
// asks the device whether there is a network; a loss shows the popup and
// raises noInternetAction, a return hides it, raises haveInternetAction and
// retries the remote configuration if its fetch had failed. The popup's
// visibility is the watch's memory of what it last reported, so each loss
// and each return is reported once, however the network flaps.
//
// It sits on the services object, so it outlives scene changes; reach it
// through NoInternet::noNet.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event.h"

namespace Vexlor::Scripts {

class FirebaseManager;

class NoInternet : public engine::Component {
  public:
    // The live watch; set on creation.
    static inline engine::Ref<NoInternet> noNet;

    // Set by the scene.
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::ui::Button> okBtn;
    // Written when the loading screen completes (from the remote switch
    // "CHECK_INTERNET"); until then the scene's value.
    bool startCheck = false;

    engine::ui::UiEvent<> haveInternetAction;
    engine::ui::UiEvent<> noInternetAction;

    bool HaveInternet();
    // Sends the player to the system's Wi-Fi settings.
    void OpenWifiSetting();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    FirebaseManager* firebase = nullptr;
};

}  // namespace Vexlor::Scripts
