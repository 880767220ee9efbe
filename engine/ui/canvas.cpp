/*
 * Lays out a tree of UI objects from the root canvas down and draws its graphics. UpdateLayout
 * starts the recursive Visit, which stores each visited RectTransform's placement and appends
 * active graphics to the shared elements list. DrawOverlay redoes that layout, then replays the
 * list in order, so list order is drawing order.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_options.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/picture_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {

bool Canvas::IsRoot() const {
    for (const GameObject* p = gameObject().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Vec2 Canvas::ScreenSize() const {
    if (auto* renderer = world().GetSubsystem<Renderer>()) return renderer->OutputSize();
    if (auto* input = world().GetSubsystem<Input>()) return input->ScreenSize();
    return kReferenceScreen;
}

float Canvas::ScaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->Enabled() ? scaler->ScaleFactor(ScreenSize()) : 1.0f;
}

Rect Canvas::RootRect() const {
    Vec2 screen = ScreenSize();
    float s = ScaleFactor();
    // Dividing turns pixels into canvas units: a 1080 x 1920 screen at factor 0.5 gives 2160 x
    // 3840.
    return {0, 0, screen.x / s, screen.y / s};
}

void Canvas::UpdateLayout() {
    elements.clear();
    // The list is already cleared, so a nested or inactive canvas ends up with no elements rather
    // than stale ones.
    if (!IsRoot() || !gameObject().ActiveInHierarchy()) return;
    layoutScale = ScaleFactor();
    Affine2 toScreen{layoutScale, 0, 0, layoutScale, 0, 0};
    Visit(gameObject(), toScreen, RootRect(), true, nullptr);
}

void Canvas::Visit(GameObject& object, const Affine2& parentToScreen, const Rect& parentRect, bool isCanvas,
                   PictureGroup* group) {
    if (!object.ActiveInHierarchy()) return;
    auto* rt = object.GetComponent<RectTransform>();
    Affine2 toScreen = parentToScreen;
    Rect rect = parentRect;
    // The root keeps the screen rectangle as given; its own anchors and Transform are not applied.
    if (!isCanvas) {
        RectTransform::Placement p;
        if (rt) {
            p = rt->PlaceIn(parentRect);
        } else {
            // A plain object spans its parent, as its children see it.
            p.pivotPosition = parentRect.Center();
            // Measured from the pivot at the centre: a parent {0, 0, 200, 100} gives pivot (100,
            // 50) and rect {-100, -50, 200, 100}.
            p.rect = {-parentRect.width * 0.5f, -parentRect.height * 0.5f, parentRect.width,
                      parentRect.height};
        }
        const Transform& t = object.transform();
        Vec3 offset = t.LocalPosition(), scale = t.LocalScale();
        // The local position shifts the pivot point itself, so rotation and scale still act about
        // the pivot.
        toScreen = parentToScreen *
                   Affine2::Trs(p.pivotPosition + offset.xy(), t.LocalRotation(), {scale.x, scale.y});
        rect = p.rect;
    }
    if (rt) {
        rt->screenMatrix = toScreen;
        rt->laidRect = rect;
        rt->laid = true;
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        // Components come before children, which puts a parent's graphics under its children's.
        // Once a group is set, inner PictureGroups are ignored.
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->IsActiveAndEnabled() && !g->DestroyPending())
            elements.push_back({g, toScreen, rect, group});
        else if (auto* p = group ? nullptr : dynamic_cast<PictureGroup*>(c); p && p->IsActiveAndEnabled()) {
            // Its own graphics too: the ones listed before it move in.
            group = p;
            // Stops at the first element of another object. With Image, PictureGroup, Text on one
            // object, the Image is moved in here and the Text joins when it is pushed.
            for (size_t j = elements.size(); j-- > 0 && &elements[j].graphic->gameObject() == &object;)
                elements[j].group = group;
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), toScreen, rect, false, group);
}

void Canvas::OnEnable() {
    OverlayDrawable::OnEnable();
    UiInputOf(world()).Register(*this);
}

void Canvas::OnDisable() {
    OverlayDrawable::OnDisable();
    if (auto* input = world().GetSubsystem<UiInput>()) input->Unregister(*this);
}

void Canvas::DrawOverlay(FrameBuilder& frame, Vec2) {
    if (!IsRoot()) return;
    // Must precede reading layoutScale and elements, which it refills.
    UpdateLayout();
    UiDrawContext context;
    context.scaleFactor = layoutScale;
    // A group's elements come one after another, in hierarchy order.
    PictureGroup* open = nullptr;
    for (const Element& e : elements) {
        // Going from group A to B closes A before opening B; going to no group only closes A.
        if (e.group != open) {
            if (open) frame.EndPicture();
            open = e.group;
            if (open) frame.BeginPicture(open->picture);
        }
        context.toScreen = e.toScreen;
        context.rect = e.rect;
        world().Guard(e.graphic, "DrawUi", [&] { e.graphic->DrawUi(frame, context); });
    }
    // Closes a group that runs to the end of the list.
    if (open) frame.EndPicture();
}

}  // namespace engine::ui
