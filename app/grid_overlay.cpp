#include "app/grid_overlay.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/template_library.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/ui/text.h"
#include "level/box_check.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "level/scratch.h"

namespace rubout::app {
namespace {

// The game's palette, see through enough to read the picture under it.
constexpr engine::Color kRub{0.29f, 0.78f, 0.42f, 0.38f};     // must be rubbed out
constexpr engine::Color kKeep{1.0f, 0.76f, 0.18f, 0.42f};     // must stay
constexpr engine::Color kLoses{0.91f, 0.27f, 0.33f, 0.42f};   // rubbing it loses
constexpr engine::Color kNoMask{0.27f, 0.42f, 0.86f, 0.45f};  // no mask is laid here
constexpr engine::Color kLine{0.12f, 0.12f, 0.14f, 0.55f};    // every cell's outline
constexpr engine::Color kMarked{1.0f, 1.0f, 1.0f, 0.9f};      // the stroke went over it
constexpr engine::Color kMarkedFill{1.0f, 1.0f, 1.0f, 0.22f};

// The mask probe of the erase tool: no mask is laid within this of a no-mask collider.
constexpr float kMaskProbe = 0.15f;

bool Breaks(const GridCell& cell, int value) {
    return (value == 1 && !cell.marked) || (value == 2 && cell.marked);
}

// Output pixels of the overlay pass (origin bottom left) from world units.
struct ToOverlay {
    const engine::Camera& camera;
    engine::Vec2 size;
    engine::Vec2 operator()(engine::Vec2 world) const {
        const engine::Vec2 screen = camera.WorldToScreen(world, size);
        return {screen.x, size.y - screen.y};
    }
};

void Fill(engine::FrameBuilder& frame, engine::Vec2 lo, engine::Vec2 hi, engine::Color color) {
    const engine::Vec2 corners[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, lo};
    const engine::Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    frame.AddQuad(0, corners, uvs, color);
}

void Outline(engine::FrameBuilder& frame, engine::Vec2 lo, engine::Vec2 hi, float width,
             engine::Color color) {
    Fill(frame, lo, {hi.x, lo.y + width}, color);
    Fill(frame, {lo.x, hi.y - width}, hi, color);
    Fill(frame, {lo.x, lo.y + width}, {lo.x + width, hi.y - width}, color);
    Fill(frame, {hi.x - width, lo.y + width}, {hi.x, hi.y - width}, color);
}

}  // namespace

ReleaseMatch MatchAtRelease(const std::vector<GridCell>& cells, const ReleaseRules& rules) {
    if (rules.physical) {
        const bool hasCap =
            std::any_of(cells.begin(), cells.end(), [](const GridCell& c) { return c.win != 0; });
        if (rules.multiStroke || !hasCap) return ReleaseMatch::activates;
        bool failed = false, markedErased = false, markedLeft = false;
        for (const GridCell& cell : cells) {
            if (cell.marked && cell.win == 2) failed = true;
            if (cell.win == 1) (cell.marked ? markedErased : markedLeft) = true;
        }
        if (rules.capNeedsMarked ? !markedErased : !markedLeft) failed = true;
        return failed ? ReleaseMatch::restarts : ReleaseMatch::activates;
    }
    if (std::none_of(cells.begin(), cells.end(), [](const GridCell& c) { return Breaks(c, c.win); }))
        return ReleaseMatch::win;
    if (!rules.hasLosePattern) return ReleaseMatch::neither;
    if (std::any_of(cells.begin(), cells.end(), [](const GridCell& c) { return Breaks(c, c.lose); }))
        return ReleaseMatch::neither;
    return ReleaseMatch::lose;
}

const char* ReleaseMatchText(ReleaseMatch match) {
    switch (match) {
        case ReleaseMatch::win:
            return "the win pattern held";
        case ReleaseMatch::lose:
            return "the lose pattern held";
        case ReleaseMatch::neither:
            return "neither pattern held: taken back";
        case ReleaseMatch::activates:
            return "the activation pattern let it through";
        case ReleaseMatch::restarts:
            return "the activation pattern was broken: restart";
    }
    return "?";
}

void GridOverlay::Awake() {
    grid = engine::Ref<GridOverlay>(this);
    // Over the game and its HUD; its legend canvas goes one above.
    sortingOrder = 900;
}

void GridOverlay::ReadMarks() {
    const MapController* controller = MapController::map.Get();
    if (!controller || controller->curMap.Get() != readFor.Get() || !scratch::scr || !scratch::scr->pressed)
        return;
    // Boxes only turn on during a stroke; the release takes them back, so
    // the overlay keeps its own copy to show after it.
    for (size_t i = 0; i < cells.size() && i < controller->boxesMap.size(); ++i)
        if (const BoxCheck* box = controller->boxesMap[i].Get(); box && box->active) cells[i].marked = true;
}

void GridOverlay::ReadMap(bool keepRelease) {
    MapController* controller = MapController::map.Get();
    Map* map = controller ? controller->curMap.Get() : nullptr;
    readFor = engine::Ref<Map>(map);
    const std::vector<GridCell> before = cells;
    cells.clear();
    centres.clear();
    halves.clear();
    noMask.clear();
    if (!keepRelease) released = false;
    if (!controller || !map) return;
    rules = {.physical = map->PhysicalMap,
             .multiStroke = map->CanDrawMultiply,
             .hasLosePattern = !controller->loseEvent.empty(),
             .capNeedsMarked = RulesOf(map->no).capNeedsMarkedErased};
    mapNo = map->no;
    kindText = map->gamePlay == GamePlay::Story ? "story step"
               : map->PhysicalMap ? (map->CanDrawMultiply ? "physical, many strokes" : "physical, one stroke")
                                  : "drawn";
    for (const engine::Ref<BoxCheck>& box : controller->boxesMap) {
        GridCell cell;
        engine::Vec2 centre, half{0.6f, 0.6f};
        if (const BoxCheck* b = box.Get()) {
            cell.win = b->status;
            cell.lose = b->status2;
            const engine::Affine2 toWorld = b->gameObject().transform().LocalToWorld();
            centre = toWorld.Apply({0, 0});
            if (const auto* collider = b->GetComponent<engine::BoxCollider2D>()) {
                const engine::Vec2 corner = toWorld.Apply(collider->size * 0.5f);
                half = {std::abs(corner.x - centre.x), std::abs(corner.y - centre.y)};
            }
        }
        // A release that restarted the map still shows the cells it marked.
        if (keepRelease && cells.size() < before.size()) cell.marked = before[cells.size()].marked;
        cells.push_back(cell);
        centres.push_back(centre);
        halves.push_back(half);
    }
    FindNoMaskAreas();
}

// Where the erase tool would refuse a mask, sampled the way it probes.
void GridOverlay::FindNoMaskAreas() {
    const scratch* tool = scratch::scr.Get();
    auto* physics = world().GetSubsystem<engine::PhysicsWorld>();
    if (!tool || !physics || !readFor || rules.physical || tool->maskDel == 0) return;
    physics->SyncTransforms();
    for (size_t i = 0; i < centres.size(); ++i)
        for (int s = 0; s < kSamples * kSamples; ++s) {
            const engine::Vec2 step{2 * halves[i].x / kSamples, 2 * halves[i].y / kSamples};
            // Sample s sits in column s % kSamples of row s / kSamples.
            const int column = s % kSamples, row = s / kSamples;
            const engine::Vec2 at{centres[i].x - halves[i].x + step.x * (static_cast<float>(column) + 0.5f),
                                  centres[i].y - halves[i].y + step.y * (static_cast<float>(row) + 0.5f)};
            if (physics->OverlapCircleSynced(at, kMaskProbe, tool->maskDel))
                noMask.emplace_back(static_cast<int>(i), s);
        }
}

void GridOverlay::LateUpdate() {
    MapController* controller = MapController::map.Get();
    const Map* current = controller ? controller->curMap.Get() : nullptr;
    const bool pressed = scratch::scr && scratch::scr->pressed;
    // Judged by the map the stroke was drawn on, before a restart replaces it.
    const bool releasedNow = wasPressed && !pressed && readFor;
    if (releasedNow) {
        lastRelease = MatchAtRelease(cells, rules);
        released = true;
        // The log keeps what the overlay showed, for a script or a designer reading back.
        const auto marked =
            std::count_if(cells.begin(), cells.end(), [](const GridCell& c) { return c.marked; });
        engine::log::Info("grid: map {} released over {} cell{}: {}", mapNo, marked, marked == 1 ? "" : "s",
                          ReleaseMatchText(lastRelease));
    }
    if (current != readFor.Get()) ReadMap(releasedNow);
    if (pressed && !wasPressed)
        for (GridCell& cell : cells) cell.marked = false;
    ReadMarks();
    wasPressed = pressed;
    UpdateStatus();
}

void GridOverlay::UpdateStatus() {
    engine::ui::Text* label = status.Get();
    if (!label || !readFor) return;
    const size_t marked =
        std::count_if(cells.begin(), cells.end(), [](const GridCell& c) { return c.marked; });
    std::string text =
        fmt::format("Map {} · {} · {} cell{} marked", mapNo, kindText, marked, marked == 1 ? "" : "s");
    if (wasPressed)
        text += " · drawing";
    else if (released)
        text += fmt::format(" · release: {}", ReleaseMatchText(lastRelease));
    // Laid out again only when it changes.
    if (text != statusText) {
        statusText = text;
        label->text = text;
    }
}

void GridOverlay::DrawOverlay(engine::FrameBuilder& frame, engine::Vec2 outputSize) {
    const engine::Camera* camera = engine::Camera::Main(world());
    if (!camera || cells.empty() || !readFor || kindText == "story step") return;
    const ToOverlay to{*camera, outputSize};
    // Thin lines on a phone screen stay a device pixel or more.
    const float line = std::max(1.0f, outputSize.x / 540.0f);
    for (size_t i = 0; i < cells.size(); ++i) {
        const GridCell& cell = cells[i];
        const engine::Vec2 a = to(centres[i] - halves[i]), b = to(centres[i] + halves[i]);
        const engine::Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)},
            hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        // On a drawn map 2 in the win pattern is "keep"; on a physical map's
        // activation pattern it breaks the stroke, as a lose cell does.
        if (cell.win == 1) Fill(frame, lo, hi, kRub);
        if (cell.win == 2) Fill(frame, lo, hi, rules.physical ? kLoses : kKeep);
        if (cell.lose == 1) Fill(frame, lo, hi, kLoses);
        Outline(frame, lo, hi, line, kLine);
    }
    for (const auto& [i, s] : noMask) {
        const engine::Vec2 step{2 * halves[i].x / kSamples, 2 * halves[i].y / kSamples};
        const int column = s % kSamples, row = s / kSamples;
        const engine::Vec2 corner{centres[i].x - halves[i].x + step.x * static_cast<float>(column),
                                  centres[i].y - halves[i].y + step.y * static_cast<float>(row)};
        const engine::Vec2 a = to(corner), b = to(corner + step);
        // A dot in the middle of each sub-square reads as a hatch, not a wall.
        const engine::Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float r = std::max(1.5f, std::abs(b.x - a.x) * 0.28f);
        Fill(frame, {mid.x - r, mid.y - r}, {mid.x + r, mid.y + r}, kNoMask);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].marked) continue;
        const engine::Vec2 a = to(centres[i] - halves[i]), b = to(centres[i] + halves[i]);
        const engine::Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)},
            hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        Fill(frame, lo, hi, kMarkedFill);
        Outline(frame, {lo.x + line, lo.y + line}, {hi.x - line, hi.y - line}, 2 * line, kMarked);
    }
}

void GridSwitch::FixedStep(engine::World&) {
    if (GridOverlay* overlay = GridOverlay::grid.Get()) overlay->ReadMarks();
}

void GridSwitch::EndFrame(engine::World& world) {
    GridOverlay* overlay = GridOverlay::grid.Get();
    if (overlay) {
        if (overlay->gameObject().ActiveSelf() != wanted) overlay->gameObject().SetActive(wanted);
        return;
    }
    // Only the game scene has a grid to show.
    if (!wanted || !MapController::map) return;
    const engine::TemplateLibrary* templates = world.Templates();
    if (const engine::Template* source = templates ? templates->Find(GridOverlay::kTemplate) : nullptr) {
        engine::Instantiate(world, *source);
    } else {
        engine::log::Warning("the grid overlay's template {}.json is missing; the grid stays off",
                             GridOverlay::kTemplate);
        wanted = false;
    }
}

}  // namespace rubout::app
