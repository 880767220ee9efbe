#include "level/scratch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reparent_batch.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/destructible/repeat_stamp.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "level/box_check.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "progress/pref_manager.h"
#include "sdk/services/vibrator.h"
#include "ui/ui_controller.h"

namespace {

// Radii and spacings here are in world units, as mousePos gives them, not in pixels.
constexpr float kEraserProbe = 0.025f;
constexpr float kMaskProbe = 0.15f;
constexpr float kMaskSpacing = 0.05f;
// Physical map 0 lays its masks sparser, and stops further from the finger.
constexpr float kPhysicalMaskSpacing = 0.2f;
constexpr float kPhysicalMaskReach = 0.1f;
constexpr float kStampSpacing = 0.75f;
constexpr float kPhysicalProbe = 0.15f;
// A squared distance: points less than 0.00001 units apart count as one.
constexpr float kSamePointSqr = 1e-10f;
constexpr int kResetVibrationMs = 200;
constexpr size_t kMaskCount = 1024;  // laid masks a long stroke may need at once
// A cell counts as passed over when the stroke runs through it.
constexpr float kCellProbe = 1e-3f;
constexpr int kDefaultCellLayer = 12;
// No screen is this wide: a press far off it would lay masks for ever.
constexpr float kLongestJump = 100.0f;

bool Same(engine::Vec2 a, engine::Vec2 b) { return (a - b).SqrLength() < kSamePointSqr; }

// Returns b itself once it is within d, so a caller's loop lands exactly on its goal and never
// steps past it.
engine::Vec2 MoveTowards(engine::Vec2 a, engine::Vec2 b, float d) {
    const engine::Vec2 delta = b - a;
    const float length = delta.Length();
    if (Same(a, b) || length <= d) return b;
    return a + delta / length * d;
}

engine::Vec3 MoveTowards(engine::Vec3 a, engine::Vec3 b, float d) {
    const engine::Vec3 delta = b - a;
    const float sqr = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    if (sqr < kSamePointSqr || sqr <= d * d) return b;
    return a + delta * (d / std::sqrt(sqr));
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void Place(const engine::Ref<engine::GameObject>& object, engine::Vec2 at) {
    if (engine::GameObject* o = object.Get()) o->transform().SetPosition({at, 0});
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveSelf();
}

}  // namespace

void scratch::Awake() {
    scr = this;
    // The stroke's lists grow once and are reused by every later stroke.
    usingMask.reserve(std::max(usingMask.size(), kMaskCount));
    waitMask.reserve(std::max(waitMask.size(), kMaskCount));
}

// The field set on the component wins; the static one is the fallback. Controller() follows the
// same rule.
UIController* scratch::Ui() const { return uicon ? uicon.Get() : UIController::uicon.Get(); }

MapController* scratch::Controller() const { return map ? map.Get() : MapController::map.Get(); }

// A non-null result also proves that Controller() is not null, which Press and Release rely on
// when they use controller without a check.
Map* scratch::Played() const {
    MapController* controller = Controller();
    return controller ? controller->curMap.Get() : nullptr;
}

engine::PhysicsWorld* scratch::Physics() const { return world().GetSubsystem<engine::PhysicsWorld>(); }

// Marks a stretch of probes that share one transform sync. Batches nest: FollowFinger opens one
// and LerpPos another inside it, and only the outermost clears probesSynced, so the whole frame's
// stroke syncs once. The destructor keeps the count right on every early return.
class scratch::ProbeBatch {
  public:
    explicit ProbeBatch(scratch& tool) : tool(tool) {
        if (tool.probeBatches++ == 0) tool.probesSynced = false;
    }
    ~ProbeBatch() { --tool.probeBatches; }
    ProbeBatch(const ProbeBatch&) = delete;
    ProbeBatch& operator=(const ProbeBatch&) = delete;

  private:
    scratch& tool;
};

engine::Collider2D* scratch::Probe(engine::Vec2 at, float radius, uint32_t layers) {
    engine::PhysicsWorld* physics = Physics();
    if (!physics) return nullptr;
    if (probeBatches == 0) return physics->OverlapCircle(at, radius, layers);
    if (!probesSynced) {
        physics->SyncTransforms();
        probesSynced = true;
    }
    return physics->OverlapCircleSynced(at, radius, layers);
}

engine::Vec2 scratch::mousePos() const {
    const auto* input = world().GetSubsystem<engine::Input>();
    const engine::Vec2 screen = input ? input->PointerPosition() : engine::Vec2{};
    const engine::Vec2 size = input ? input->ScreenSize() : engine::Input::kReferenceSize;
    const engine::Camera* view = camera ? camera.Get() : engine::Camera::Main(world());
    if (view) return view->ScreenToWorld(screen, size);
    // No camera: the game's own view, 9.6 units above and below the origin.
    const float unitsPerPixel = 2 * engine::Camera::kDefaultOrthographicSize / size.y;
    // Pixels count down from the top and world y counts up, so y is flipped. With 1080x1920 a
    // pixel is 19.2 / 1920 = 0.01 units, and pixel (640, 760) becomes (1, 2).
    return {(screen.x - size.x / 2) * unitsPerPixel, (size.y / 2 - screen.y) * unitsPerPixel};
}

bool scratch::DeviceHasTheScreen() const {
    const auto* ads = world().GetSubsystem<platform::AdNetwork>();
    const auto* consent = world().GetSubsystem<platform::ConsentModule>();
    return (ads && ads->OnScreen()) || (consent && consent->FormShowing());
}

void scratch::Update() {
    PrefManager* pref = PrefManager::pref.Get();
    if (pref && pref->noNet) return;
    UIController* ui = Ui();
    MapController* controller = Controller();
    if (!ui || !ui->playing || ui->pausing) return;
    if (controller && controller->activePhysicMap) return;
    if (pref && pref->CurrentMode != GameMode::Normal) return;
    const auto* input = world().GetSubsystem<engine::Input>();
    if (!input) return;
    // A full-screen ad or the consent form has the screen, as another
    // app's window would on a phone: the finger is theirs, not the eraser's.
    if (DeviceHasTheScreen()) return;

    // Move, press, release: a tap inside one frame ends its stroke at once.
    if (pressed) FollowFinger();
    if (input->PointerDown() && !pressed) Press();
    if (input->PointerUp() && pressed) Release();
}

void scratch::FollowFinger() {
    ProbeBatch batch(*this);
    const engine::Vec2 p = mousePos();
    if (!Same(p, posCur)) {
        endPos = p;
        moving = true;
    }
    hit = Probe(p, kEraserProbe, maskErase);
    // Off the erasable layers the eraser hides, but posCur and trail stay where they were. When
    // the finger comes back, LerpPos and PassOver start from there and test the points across the
    // gap one by one.
    if (!hit) {
        Show(erase, false);
        return;
    }
    Show(erase, true);
    Place(erase, p);
    UIController* ui = Ui();
    Map* played = Played();
    if (played && ui && !ui->testMode && Shown(played->TutorialObj)) played->TutorialObj->SetActive(false);
    if (moving) LerpPos();
    // Needs the eraser's collider, and runs even when the finger rests: the path is then the
    // single point p.
    PassOver(trail, p);
    trail = p;
}

void scratch::Press() {
    const engine::Vec2 q = mousePos();
    posCur = q;
    trail = q;
    pressed = true;
    Show(erase, true);
    Place(erase, q);

    MapController* controller = Controller();
    Map* played = Played();
    if (!played) return;
    if (played->PhysicalMap && (played->CanDrawMultiply || !controller->drawnOne)) {
        Place(extraErase, q);
        if (::extraErase* target = targetErase.Get()) target->press = true;
        Show(extraErase, true);
    }
    const bool drawnHints = RulesOf(played->no).hintDrawnShapes;
    if (controller->hinting && (played->PhysicalMap || drawnHints)) {
        for (const auto& part : played->partHint) {
            engine::GameObject* o = part.Get();
            if (!o) continue;
            if (!drawnHints) {
                o->SetActive(false);
            } else if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) {
                sprite->SetColor(engine::Color::White());
            }
        }
    }
}

void scratch::Release() {
    moving = false;
    pressed = false;
    if (::extraErase* target = targetErase.Get()) target->press = false;
    Show(erase, false);

    MapController* controller = Controller();
    Map* played = Played();
    if (!played) return;
    if (played->PhysicalMap) {
        Show(extraErase, false);
        // The same condition under which Press shows the cutter, so a press that could not cut
        // does not set the map going.
        if (played->CanDrawMultiply || !controller->drawnOne) controller->ActiveMap();
    } else {
        controller->CheckDone();
    }
}

void scratch::LerpPos() {
    ProbeBatch batch(*this);
    Map* played = Played();
    if (!played) return;
    // The finger jumped from somewhere no screen reaches: nothing to lay between.
    if ((endPos - posCur).SqrLength() > kLongestJump * kLongestJump) posCur = endPos;
    if (!played->PhysicalMap) {
        while (engine::Vec2::Distance(posCur, endPos) > kMaskSpacing) {
            posCur = MoveTowards(posCur, endPos, kMaskSpacing);
            spawnMask(posCur);
        }
        return;
    }
    if (RulesOf(played->no).sparseMasks) {
        while (engine::Vec2::Distance(posCur, endPos) > kPhysicalMaskReach) {
            posCur = MoveTowards(posCur, endPos, kPhysicalMaskSpacing);
            spawnMask(posCur);
        }
    }
    engine::GameObject* cutter = extraErase.Get();
    if (!cutter || !cutter->ActiveSelf()) return;
    const engine::Vec3 goal{endPos, 0};
    for (;;) {
        engine::Vec3 at = cutter->transform().Position();
        const engine::Vec3 left = goal - at;
        if (left.x * left.x + left.y * left.y + left.z * left.z < kSamePointSqr) return;
        at = MoveTowards(at, goal, kStampSpacing);
        cutter->transform().SetPosition(at);
        // Over a gap the cutter waits; the next frame carries it on.
        engine::Collider2D* under = Probe(at.xy(), kPhysicalProbe, maskPhyObj);
        if (!under) return;
        if (engine::RepeatStamp* tool = stamp.Get()) tool->Stamp(at.xy());
        // The cutter jumps further in a frame than its trigger can see:
        // what it cut on the way counts as touched.
        if (::extraErase* target = targetErase.Get()) target->OnTriggerEnter2D(*under);
    }
}

// Lays one piece at pos, unless something on the maskDel layers is within reach or nothing on the
// maskDraw layers is. It goes round again only after dropping a dead piece from the pool, so the
// loop ends at the latest when the pool is empty and a clone is made.
void scratch::spawnMask(engine::Vec2 pos) {
    for (;;) {
        if (Probe(pos, kMaskProbe, maskDel)) return;
        engine::Collider2D* drawing = Probe(pos, kMaskProbe, maskDraw);
        if (!drawing) return;
        engine::GameObject* parent = maskGroup.Get();
        if (auto* contain = drawing->gameObject().GetComponent<MaskContain>())
            if (contain->maskContain) parent = contain->maskContain.Get();

        if (waitMask.empty()) {
            engine::GameObject* piece = CloneMask(parent);
            if (!piece) return;
            piece->transform().SetPosition({pos, 0});
            piece->SetActive(true);
            usingMask.emplace_back(piece);
            return;
        }
        engine::GameObject* piece = waitMask.back().Get();
        waitMask.pop_back();
        // Gone with the container of an unloaded map: forget it and try again.
        if (!piece || piece->DestroyPending()) continue;
        usingMask.emplace_back(piece);
        // Placed and given its parent while still hidden, so it does not show up where it last
        // lay.
        piece->transform().SetPosition({pos, 0});
        piece->SetParent(parent);
        piece->SetActive(true);
        return;
    }
}

engine::GameObject* scratch::CloneMask(engine::GameObject* parent) {
    const engine::GameObject* source = mask.Get();
    const engine::ComponentRegistry* registry = world().Registry();
    if (!source || !registry) {
        // Asked for at every mask of a stroke, so the error is logged once for this component.
        if (!warnedNoMask)
            engine::log::Error("scratch: {} cannot lay masks: {}", DescribeForLog(),
                               source ? "the world has no component registry" : "field 'mask' is empty");
        warnedNoMask = true;
        return nullptr;
    }
    return engine::CloneObject(world(), *registry, *source, parent);
}

void scratch::EndStroke() {
    pressed = false;
    moving = false;
    if (::extraErase* target = targetErase.Get()) target->press = false;
    Show(erase, false);
    Show(extraErase, false);
}

void scratch::OffMask(bool lost) {
    EndStroke();
    const size_t n = usingMask.size();
    // Last laid first, so each piece is the last child of its container when
    // it leaves it; hidden before it moves, so nothing keeps track of its
    // move. The pool held only hidden pieces, so these are all there is to hide.
    // The containers' places are worked out once for all the pieces.
    engine::ReparentBatch toPool(maskGroup.Get());
    for (size_t i = n; i-- > 0;) {
        engine::GameObject* piece = usingMask[i].Get();
        if (!piece || piece->DestroyPending()) continue;
        waitMask.push_back(usingMask[i]);
        piece->SetActive(false);
        toPool.Move(*piece);
    }
    usingMask.clear();

    PrefManager* pref = PrefManager::pref.Get();
    if (lost && n > 2 && pref && pref->Vibration())
        Vexlor::Scripts::Vibrator::Vibrate(world(), kResetVibrationMs);
}

void scratch::ResetErase() {
    Show(erase, false);
    Show(extraErase, false);
}

void scratch::PassOver(engine::Vec2 from, engine::Vec2 to) {
    // The eraser's own trigger sees the cells only where a physics step finds
    // it; a fast finger crosses several cells between two steps, so the
    // stroke's path is walked here at the masks' spacing.
    engine::GameObject* eraser = erase.Get();
    engine::Collider2D* player = eraser ? eraser->GetComponent<engine::Collider2D>() : nullptr;
    engine::PhysicsWorld* physics = Physics();
    if (!player || !physics) return;
    if (cellLayers == 0) {
        const int layer = physics->LayerIndex("Box");
        cellLayers = 1u << (layer >= 0 ? layer : kDefaultCellLayer);
    }
    const float length = engine::Vec2::Distance(from, to);
    const int steps =
        length > kLongestJump || !(length > 0) ? 0 : static_cast<int>(std::ceil(length / kMaskSpacing));
    const engine::Collider2D* last = nullptr;
    for (int i = 0; i <= steps; ++i) {
        const engine::Vec2 at =
            steps == 0 ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        engine::Collider2D* cell = Probe(at, kCellProbe, cellLayers);
        if (!cell || cell == last) continue;
        last = cell;
        if (auto* box = cell->gameObject().GetComponent<BoxCheck>()) box->OnTriggerEnter2D(*player);
    }
}
