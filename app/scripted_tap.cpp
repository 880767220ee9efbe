/*
 * Checks the widget step by step and taps it only if a ray at its press point hits that same
 * widget; the first check that fails supplies the returned reason.
 */
#include "app/scripted_tap.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"

namespace rubout::app {

std::string TapAsAFingerWould(engine::World& world, engine::GameObject& object) {
    auto* widget = object.GetComponent<engine::ui::Selectable>();
    if (!widget) return "has nothing to tap";
    if (!object.ActiveInHierarchy()) return "is hidden";
    if (!widget->IsInteractable()) return "is not interactable now";
    auto* ui = world.GetSubsystem<engine::ui::UiInput>();
    if (!ui) return "cannot be reached: the world has no UI input";
    // The layout of this moment, not of the last frame's start.
    ui->UpdateLayouts();
    const std::optional<engine::Vec2> at = ui->PressPointOf(*widget);
    if (!at) return "is not on screen";
    const engine::ui::UiInput::Hit hit = ui->Raycast(*at);
    // A hit on a graphic with another target, or with none, counts as covered.
    if (hit.target != widget) {
        // No graphic was hit, so the point itself is named, rounded to whole numbers.
        if (!hit.graphic) return fmt::format("cannot be reached at ({:.0f}, {:.0f})", at->x, at->y);
        return fmt::format("is covered by \"{}\"", hit.graphic->gameObject().Path());
    }
    widget->Tap();
    return "";
}

}  // namespace rubout::app
