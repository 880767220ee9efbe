/*
 * Each frame this first feeds queued typing to the focused field, then turns the pointer's state
 * into Down, Drag and Up calls on widgets. `pressed` carries the widget from its press to its
 * release. Raycast and PressPointOf share one topmost-first search over `byOrder`, which is
 * rebuilt the first time a frame asks where something is. Calls into widgets go through
 * World::Guard.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/window/event_pump.h"

namespace engine::ui {
namespace {

// The widget that takes a tap on `object`: the nearest enabled Selectable
// at or above it, up to its canvas.
Selectable* TargetFor(GameObject& object, const GameObject& canvasObject) {
    for (GameObject* o = &object; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<Selectable*>(o->ComponentAt(i));
                s && s->IsActiveAndEnabled() && !s->DestroyPending())
                return s;
        // Tested after this object's components, so a Selectable on the canvas object itself can
        // still be the target, but nothing above it can.
        if (o == &canvasObject) break;
    }
    return nullptr;
}

}  // namespace

UiInput::UiInput(World& w) : typed(std::make_shared<std::vector<TextInputEvent>>()), world(w) {}

UiInput::~UiInput() = default;

void UiInput::Register(Canvas& canvas) {
    // Zero means no stamp yet. Unregister leaves the stamp alone, so a canvas that registers again
    // keeps its place among those of equal sortingOrder.
    if (canvas.stamp == 0) canvas.stamp = nextStamp++;
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
}

void UiInput::Unregister(Canvas& canvas) {
    std::erase(canvases, &canvas);
    // `byOrder` holds raw pointers too and is not rebuilt until the next layout, so the canvas has
    // to leave both lists now.
    std::erase(byOrder, &canvas);
}

void UiInput::LayOutIfStale() const {
    if (layoutStale) const_cast<UiInput*>(this)->UpdateLayouts();
}

void UiInput::UpdateLayouts() {
    // Cleared before the canvases run, so a position query made from inside UpdateLayout does not
    // start the layout over.
    layoutStale = false;
    byOrder.assign(canvases.begin(), canvases.end());
    std::sort(byOrder.begin(), byOrder.end(), [](const Canvas* a, const Canvas* b) {
        // Orders 0, 0 and 5 with stamps 1, 2 and 3 sort to stamps 3, 2, 1: the highest order
        // first, then the later stamp among equals.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->Stamp() > b->Stamp();
    });
    for (Canvas* c : byOrder) c->UpdateLayout();
}

Vec2 UiInput::ToOutput(Vec2 screen) const {
    LayOutIfStale();
    float height = byOrder.empty() ? 0 : byOrder.front()->ScreenSize().y;
    // Input counts y down from the top, layout counts it up from the bottom: at height 1080, y 100
    // becomes 980.
    return {screen.x, height - screen.y};
}

namespace {

// The first element of `byOrder`, topmost first, that can take a tap and
// that `matches(element, canvas)` accepts.
template <typename Visit>
const Canvas::Element* TopmostTapTarget(const std::vector<Canvas*>& byOrder, Visit&& matches) {
    for (const Canvas* c : byOrder) {
        auto elements = c->Elements();
        for (size_t i = elements.size(); i-- > 0;) {
            const Canvas::Element& e = elements[i];
            Graphic* g = e.graphic;
            if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
            // Shrunk to nothing (a popup about to grow in) covers nothing.
            if (!(std::fabs(e.toScreen.Determinant()) > 1e-12f)) continue;
            // Asked only for elements that passed the tests above, so `matches` may invert
            // toScreen.
            if (matches(e, *c)) return &e;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Vec2> UiInput::PressPointOf(const Selectable& widget) const {
    LayOutIfStale();
    const Canvas::Element* e =
        TopmostTapTarget(byOrder, [&widget](const Canvas::Element& element, const Canvas& canvas) {
            return TargetFor(element.graphic->gameObject(), canvas.gameObject()) == &widget;
        });
    if (!e) return std::nullopt;
    // An element was found, so `byOrder` is not empty here.
    const float height = byOrder.front()->ScreenSize().y;
    const Vec2 output = e->toScreen.Apply(e->rect.Center());
    return Vec2{output.x, height - output.y};
}

UiInput::Hit UiInput::Raycast(Vec2 screenPosition) const {
    const Vec2 p = ToOutput(screenPosition);
    const Canvas* on = nullptr;
    const Canvas::Element* e =
        TopmostTapTarget(byOrder, [&](const Canvas::Element& element, const Canvas& canvas) {
            // Overwritten for each candidate. The search stops at the first match, so this ends as
            // the canvas of the element returned.
            on = &canvas;
            return element.rect.Contains(element.toScreen.Inverse().Apply(p));
        });
    if (!e) return {};
    return {e->graphic, TargetFor(e->graphic->gameObject(), on->gameObject())};
}

void UiInput::SetFocus(InputField* field, bool endEdit) {
    InputField* old = focused.Get();
    if (old == field) return;
    // The focus moves before onEndEdit runs, so listeners already see the new field and may call
    // SetFocus themselves. That is why the pump is told what `focused` holds at the end, not what
    // `field` was.
    focused = field;
    if (field) field->focused = true;
    if (old) {
        old->focused = false;
        if (endEdit) old->onEndEdit.Invoke(*old, "onEndEdit", old->GetText());
    }
    if (auto* pump = world.GetSubsystem<EventPump>()) pump->SetTextInput(focused.Get() != nullptr);
}

void UiInput::InjectText(TextInputEvent event) { typed->push_back(std::move(event)); }

void UiInput::BeginFrame(World& w) {
    // Tried again each frame until the world has an EventPump.
    if (!hooked) {
        if (auto* pump = w.GetSubsystem<EventPump>()) {
            std::weak_ptr<std::vector<TextInputEvent>> sink = typed;
            pump->onTextInput = [sink](const TextInputEvent& e) {
                if (auto queue = sink.lock()) queue->push_back(e);
            };
            hooked = true;
        }
    }
    applying.clear();
    // Typing queued while these events are applied lands in the emptied `typed` and waits for the
    // next frame.
    applying.swap(*typed);
    for (const TextInputEvent& e : applying) {
        // Looked up for every event, as handling one may change the focus. With no field focused,
        // the rest of the batch is dropped.
        InputField* field = focused.Get();
        if (!field) break;
        w.Guard(field, "typing", [&] {
            switch (e.kind) {
                case TextInputKind::Text:
                    field->Type(e.text);
                    break;
                case TextInputKind::Backspace:
                    field->Backspace();
                    break;
                case TextInputKind::Submit:
                    field->Submit();
                    break;
            }
        });
    }

    layoutStale = true;
    const Input* input = w.GetSubsystem<Input>();
    if (!input) return;
    Vec2 at = input->PointerPosition();
    bool down = input->PointerDown(), up = input->PointerUp(), held = input->PointerHeld();
    // Cleared only on a frame with no pointer activity at all, which keeps the release frame
    // counted as over the UI.
    if (!down && !up && !held) pressOnUi = false;
    if (down && up && held) {
        // Released and pressed again between two frames: the release came
        // first, where the pointer was last seen; the press is where it is now.
        Up(w, lastAt);
        Down(w, at);
    } else {
        // A press and release within one frame, with nothing held at the end, runs Down and then
        // Up at the same point and so still clicks.
        if (down) Down(w, at);
        if (held && !down) Drag(w, at);
        if (up) Up(w, at);
    }
    lastAt = at;
}

void UiInput::Down(World& w, Vec2 at) {
    Hit hit = Raycast(at);
    pressOnUi = hit.graphic != nullptr;
    pressed = hit.target;
    // A press anywhere but on the field being edited ends the edit.
    if (InputField* field = focused.Get(); field && hit.target != field) SetFocus(nullptr);
    // Read back through the Ref because ending the edit above may have run listeners.
    if (Selectable* s = pressed.Get()) {
        PointerEventData data{ToOutput(at)};
        w.Guard(s, "OnPointerDown", [&] { s->OnPointerDown(data); });
    }
}

void UiInput::Drag(World& w, Vec2 at) {
    Selectable* s = pressed.Get();
    if (!s) return;
    PointerEventData data{ToOutput(at)};
    // Another widget lying on top at this point makes this false, even within the pressed widget's
    // own rectangle.
    bool inside = Raycast(at).target == s;
    w.Guard(s, "OnDrag", [&] {
        s->OnPointerInside(inside);
        s->OnDrag(data);
    });
}

void UiInput::Up(World& w, Vec2 at) {
    Selectable* s = pressed.Get();
    // Reset before the callbacks, so Pressed() is already null while they run.
    pressed.Reset();
    if (!s) return;
    PointerEventData data{ToOutput(at)};
    // Decided before OnPointerUp, whose handlers may move or hide things.
    bool over = Raycast(at).target == s;
    w.Guard(s, "OnPointerUp", [&] { s->OnPointerUp(data); });
    if (over) w.Guard(s, "OnPointerClick", [&] { s->OnPointerClick(data); });
}

UiInput& UiInputOf(World& world) {
    if (auto* input = world.GetSubsystem<UiInput>()) return *input;
    return world.AddSubsystem<UiInput>(world);
}

}  // namespace engine::ui
