#include "ui/start_when_loaded.h"

#include "engine/log/log.h"

void StartWhenLoaded::Start() {
    Invoke("StartGame", 0, [this] {
        if (loading)
            loading->StartGame();
        else
            engine::log::Error("StartWhenLoaded on '{}' names no LoadingPop; the game scene is not loaded",
                               gameObject().Path());
    });
}
