/*
 * Builds a complete game scene in one constructor and gives tests short calls to shape the map,
 * drive the pointer and read results. Construction goes from subsystems to objects to wiring, then
 * runs one frame and sets the play flags by hand. After that a test may call NewMap for a fresh
 * level, add colliders with Area or Slab, run a frame and send pointer events. Results are read
 * back as mask positions, marked cells or fields of the scene's objects. Static pointers in the
 * game classes lead into the scene, so keep one EraseWorld alive at a time.
 */
#pragma once
// A small game scene for the erase tool: camera, pointer, physics with the
// game's layers, the UI and level controllers, the check-cell grid, the
// erase tool with its eraser, extra eraser, masks and stamp, and a map whose
// colliders the test shapes. Shared by the tests and the benchmark, so it
// uses no test framework.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_registry.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/repeat_stamp.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_mask.h"
#include "engine/store/key_value_store.h"
#include "level/box_check.h"
#include "level/erase_components.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/scratch.h"
#include "platform/services.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"
#include "ui/ui_controller.h"

namespace erase_test {

using engine::Vec2;

// Layers of the game's physics settings.
constexpr int kDrawingLayer = 8;
// These are layer indices, the form SetLayer takes. Where the tool or the stamp wants a bit mask,
// BuildTool shifts 1u by the index, so layer 9 becomes 512.
constexpr int kNoMaskLayer = 9;
constexpr int kEraseAreaLayer = 10;
constexpr int kPhysObjLayer = 11;
constexpr int kBoxLayer = 12;
constexpr int kEraserLayer = 14;

// Reference-screen pixels of a world point under the game camera.
inline Vec2 ToScreen(Vec2 w) { return {540 + 100 * w.x, 960 - 100 * w.y}; }

// Where the game's content lies: the test runner says, else the build does.
inline std::filesystem::path ContentRoot() {
    // The environment variable wins over the path compiled in. With neither, the path is empty and
    // physics.json is looked up relative to the working directory.
    if (const char* root = std::getenv("RUBOUT_CONTENT")) return root;
#ifdef RUBOUT_SOURCE_CONTENT
    return RUBOUT_SOURCE_CONTENT;
#else
    return {};
#endif
}

inline engine::PhysicsSettings GamePhysics() {
    std::vector<engine::ContentError> errors;
    engine::PhysicsSettings settings = engine::LoadPhysicsSettings(ContentRoot() / "physics.json", errors);
    // Load errors go to the log and do not stop the scene; under a QuietLog they stay off stderr.
    for (const auto& e : errors) engine::log::Error(e.ToString());
    return settings;
}

// Keeps the engine's log off stderr for as long as it lives; declare it
// before the scene so the scene's own waking is quiet too.
struct QuietLog {
    QuietLog() { engine::log::SetStderrEnabled(false); }
    ~QuietLog() { engine::log::SetStderrEnabled(true); }
    // A copy would switch stderr back on when it died, while the first object still lived.
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

struct EraseWorld {
    // The store is optional: without one every stored value reads its default.
    explicit EraseWorld(engine::KeyValueStore* store = nullptr) {
        engine::RegisterPhysicsComponents(registry);
        engine::RegisterRenderComponents(registry);
        engine::RegisterDestructibleComponents(registry);
        RegisterEraseComponents(registry);
        registry.InstallTypeNames(world);
        // Subsystems go in before the first object is created, so the components added below can
        // find them in the world.
        physics = &world.AddSubsystem<engine::PhysicsWorld>(GamePhysics());
        input = &world.AddSubsystem<engine::Input>();
        services = &world.AddSubsystem<platform::Services>(world, platform::ServicesOptions{});
        world.AddSubsystem<ProgressHub>(store, ContentRoot());

        pref = world.CreateObject("Persistent")->AddComponent<PrefManager>();
        camera = world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
        camera->gameObject().SetTag(engine::Camera::kMainTag);
        ui = world.CreateObject("UI")->AddComponent<UIController>();
        controller = world.CreateObject("MapController")->AddComponent<MapController>();
        levelParent = world.CreateObject("Level");
        levelParent->transform().SetPosition({0, 0.4f, 0});
        // BuildCells hands the controller to the cells and BuildTool reads ui, controller and
        // camera, so both must follow the lines that create those.
        BuildCells();
        BuildTool();

        // The tool exists only once BuildTool has run, so this half of the wiring waits until
        // here.
        controller->uicon = ui;
        controller->scr = tool;
        controller->objContain = levelParent;
        controller->scratching = &tool->gameObject();
        // These are static members: each new scene points them at its own objects, and with two
        // scenes alive both would use the later one's.
        MapController::map = controller;
        UIController::uicon = ui;
        scratch::scr = tool;
        NewMap(7);
        world.Frame();  // everything wakes and starts
        // Set after the first frame, so that whatever the waking components do to these flags does
        // not carry over into a test.
        ui->playing = true;
        ui->pausing = false;
    }

    // The flag is static, so a test that ends with the pointer still down would otherwise hand a
    // running stroke to the next scene.
    ~EraseWorld() { scratch::moving = false; }

    // Replaces the map with an empty one of that number; the scene's
    // drawing and erase area cover the whole play area unless a test says.
    Map* NewMap(int no, bool physical = false) {
        // Goes through the Ref and not the raw level pointer, because the game may already have
        // destroyed the level; then there is nothing to destroy.
        if (engine::GameObject* old = levelAlive.Get()) world.Destroy(old);
        // The new level starts without colliders; tests add them with Area, CoverPlayArea or Slab,
        // then run a frame so the map wakes.
        level = world.CreateObject("Level " + std::to_string(no), levelParent);
        levelAlive = level;
        map = level->AddComponent<Map>();
        map->no = no;
        map->PhysicalMap = physical;
        controller->curMap = map;
        return map;
    }

    // A static box collider on a layer, in world units.
    engine::BoxCollider2D* Area(const std::string& name, int layer, Vec2 centre, Vec2 size,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.CreateObject(name, parent ? parent : level);
        o->SetLayer(layer);
        o->transform().SetPosition({centre, 0});
        auto* box = o->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    // Both boxes span x -5 to 5 and y -5.8 to 6.6, which is 0.2 beyond the cell grid on each side.
    void CoverPlayArea() {
        Area("Drawing", kDrawingLayer, {0, 0.4f}, {10, 12.4f});
        Area("EraseArea", kEraseAreaLayer, {0, 0.4f}, {10, 12.4f});
    }

    // A solid destructible slab on the PhysObj layer, tagged as asked.
    engine::DestructibleSprite* Slab(const std::string& name, Vec2 centre, Vec2 size,
                                     const std::string& tag) {
        engine::GameObject* o = world.CreateObject(name, level);
        o->SetLayer(kPhysObjLayer);
        o->SetTag(tag);
        o->transform().SetPosition({centre, 0});
        o->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType::Static);
        auto* sprite = o->AddComponent<engine::DestructibleSprite>();
        // One unit is 100 pixels, matching the 100 passed to SetAlpha: a slab of 4 by 1 gets a
        // bitmap of 400 by 100. The cast cuts off fractions of a pixel.
        const int w = static_cast<int>(size.x * 100), h = static_cast<int>(size.y * 100);
        // The offset of minus half the size centres the bitmap on the object, so a 4 by 1 slab at
        // the origin spans x -2 to 2.
        sprite->SetAlpha(engine::AlphaBitmap(w, h, 255), 100, size * -0.5f);
        o->AddComponent<engine::DestructibleCollider>();
        return sprite;
    }

    void Down(Vec2 w) { input->Inject({engine::PointerKind::Down, ToScreen(w)}); }
    void Move(Vec2 w) { input->Inject({engine::PointerKind::Move, ToScreen(w)}); }
    void Up(Vec2 w) { input->Inject({engine::PointerKind::Up, ToScreen(w)}); }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame();
    }
    // Press, one frame per point, and (when asked) lift at the last point.
    void Stroke(const std::vector<Vec2>& points, bool lift = true) {
        // The list must not be empty, since front and back are read unchecked. A stroke of n
        // points takes n frames, plus one for the lift.
        Down(points.front());
        Frame();
        for (size_t i = 1; i < points.size(); ++i) {
            Move(points[i]);
            Frame();
        }
        if (lift) {
            Up(points.back());
            Frame();
        }
    }

    std::vector<Vec2> LaidMasks() const {
        std::vector<Vec2> out;
        // Empty entries are skipped, so an index in the result need not match the one in
        // usingMask.
        for (const auto& m : tool->usingMask)
            if (m) out.push_back(m->transform().Position().xy());
        return out;
    }
    // Cell (row, col) of the grid, row 0 at the top.
    BoxCheck* Cell(int row, int col) const {
        // Rows follow each other with 8 cells in each, so Cell(2, 3) is entry 19. A col of 8 would
        // quietly give the first cell of the next row.
        return cells[static_cast<size_t>(row) * 8 + static_cast<size_t>(col)];
    }
    // Cell (0, 0) lies at (-4.2, 5.8) and cell (9, 7) at (4.2, -5), so the grid is centred on (0,
    // 0.4), where levelParent stands.
    static Vec2 CellCentre(int row, int col) { return {-4.2f + 1.2f * col, 5.8f - 1.2f * row}; }
    std::vector<int> MarkedCells() const {
        std::vector<int> out;
        // The results are indices in rising order; 19 means row 19 / 8 = 2 and column 19 % 8 = 3.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->active) out.push_back(static_cast<int>(i));
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the registry must stay declared
    // above the world.
    engine::ComponentRegistry registry;  // outlives the world
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::Input* input = nullptr;
    platform::Services* services = nullptr;
    PrefManager* pref = nullptr;
    engine::Camera* camera = nullptr;
    UIController* ui = nullptr;
    MapController* controller = nullptr;
    engine::GameObject* levelParent = nullptr;
    engine::GameObject* level = nullptr;  // the map's object; see levelAlive
    engine::Ref<engine::GameObject> levelAlive;
    Map* map = nullptr;
    std::vector<BoxCheck*> cells;
    scratch* tool = nullptr;
    engine::GameObject* eraser = nullptr;
    engine::GameObject* cutter = nullptr;
    engine::GameObject* maskGroup = nullptr;
    engine::GameObject* maskTemplate = nullptr;
    extraErase* target = nullptr;
    engine::RepeatStamp* stamp = nullptr;

  private:
    void BuildCells() {
        // The grid hangs under no level, so it stays when NewMap replaces the map.
        engine::GameObject* grid = world.CreateObject("Boxes");
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 8; ++col) {
                const int i = row * 8 + col;
                // Two digits are enough for the 80 cells, which run from Box 00 to Box 79.
                engine::GameObject* o =
                    world.CreateObject(std::string("Box ") + char('0' + i / 10) + char('0' + i % 10), grid);
                o->SetLayer(kBoxLayer);
                o->transform().SetPosition({CellCentre(row, col), 0});
                auto* box = o->AddComponent<engine::BoxCollider2D>();
                // The size equals the spacing of the centres, so neighbouring cells touch without
                // a gap.
                box->SetSize({1.2f, 1.2f});
                box->SetIsTrigger(true);
                BoxCheck* cell = o->AddComponent<BoxCheck>();
                cell->map = controller;
                cells.push_back(cell);
                // Filled in the same order as cells, so an index means the same cell in both
                // lists.
                controller->boxesMap.emplace_back(cell);
            }
    }

    void BuildTool() {
        engine::GameObject* root = world.CreateObject("Scratch");
        tool = root->AddComponent<scratch>();
        maskTemplate = world.CreateObject("Mask", root);
        maskTemplate->AddComponent<engine::SpriteMask>()->SetSprite("sprites/fx/brush.svg");
        // Kept inactive so that the template itself does not act as a mask in the scene.
        maskTemplate->SetActive(false);
        maskGroup = world.CreateObject("Masks");

        eraser = world.CreateObject("Eraser", root);
        eraser->SetLayer(kEraserLayer);
        eraser->SetTag("Player");
        auto* eraserCircle = eraser->AddComponent<engine::CircleCollider2D>();
        eraserCircle->SetRadius(0.2f);
        eraserCircle->SetIsTrigger(true);
        eraser->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType::Kinematic);
        eraser->SetActive(false);

        cutter = world.CreateObject("ExtraEraser", root);
        cutter->SetLayer(kEraserLayer);
        auto* cutterCircle = cutter->AddComponent<engine::CircleCollider2D>();
        cutterCircle->SetRadius(0.3f);
        cutterCircle->SetIsTrigger(true);
        cutter->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType::Kinematic);
        target = cutter->AddComponent<extraErase>();
        target->map = controller;
        // Starts hidden; the tests expect a press to show it and a release to hide it again.
        cutter->SetActive(false);

        stamp = root->AddComponent<engine::RepeatStamp>();
        // Slightly more than the cutter's own collider radius of 0.3. Holes 0.75 apart with this
        // radius leave 0.05 of material between them.
        stamp->radius = 0.35f;
        stamp->layers = 1u << kPhysObjLayer;

        tool->mask = maskTemplate;
        tool->uicon = ui;
        tool->map = controller;
        tool->erase = eraser;
        tool->maskGroup = maskGroup;
        // The tool gets both: extraErase is the object that is shown and hidden, targetErase the
        // component on it that holds press and takes the trigger events.
        tool->extraErase = cutter;
        tool->targetErase = target;
        tool->maskDraw = 1u << kDrawingLayer;
        tool->maskDel = 1u << kNoMaskLayer;
        tool->maskErase = 1u << kEraseAreaLayer;
        tool->maskPhyObj = 1u << kPhysObjLayer;
        tool->stamp = stamp;
        tool->camera = camera;
    }
};

}  // namespace erase_test
