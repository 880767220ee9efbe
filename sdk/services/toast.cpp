#include "sdk/services/toast.h"

#include <cmath>
#include <utility>

#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace Vexlor::Scripts {
namespace {

// Rides on each toast copy and takes it away when its time is up. The
// timer belongs to the copy rather than to the Toast, so a copy shown under
// a parent that outlives the Toast still goes on time.
class ToastLifetime final : public engine::Component {
  public:
    void ExpireAfter(double seconds) {
        engine::Ref<ToastLifetime> self(this);
        Invoke("Expire", seconds, [self] {
            if (ToastLifetime* t = self.Get()) t->world().Destroy(&t->gameObject());
        });
    }
};

// A time below zero, or one that is not a number, asks for no time at all:
// such a toast goes at the end of the frame, like one of time 0.
double LifetimeOf(float time) {
    if (std::isnan(time) || time <= 0) return 0;
    return static_cast<double>(time);
}

}  // namespace

void Toast::Awake() { instance = this; }

void Toast::ShowToastUI(const std::string& message, float time) {
    engine::GameObject* source = toastTemplate.Get();
    const engine::ComponentRegistry* registry = world().Registry();
    if (!source || !registry) {
        engine::log::Warning("Toast: '{}' has no toast template; \"{}\" is not shown", gameObject().Path(),
                             message);
        return;
    }

    // The copy comes out as inactive as the template, so its label holds the
    // message before it first shows.
    engine::GameObject* copy = engine::CloneObject(world(), *registry, *source, parent.Get(), false);
    if (!copy) return;
    if (auto* label = copy->GetComponentInChildren<engine::ui::Text>(true))
        label->text = message;
    else
        engine::log::Warning("Toast: the toast template '{}' has no text label; \"{}\" is not shown",
                             source->Path(), message);
    // Our canvases draw over the whole screen, above whatever the main
    // camera shows, so the copy's canvas needs no camera to be seen.
    if (!copy->GetComponentInChildren<engine::ui::Canvas>(true))
        engine::log::Warning("Toast: the toast template '{}' has no canvas, so its copies are not drawn",
                             source->Path());
    copy->SetActive(true);

    copy->AddComponent<ToastLifetime>()->ExpireAfter(LifetimeOf(time));
}

void Toast::ShowToastNativeAndroid(const std::string& /*message*/) {
    // The system toast needs the host Android activity to post it on its UI
    // thread. The desktop build runs without one, and a toast with no
    // activity to show it is simply not shown.
}

}  // namespace Vexlor::Scripts
