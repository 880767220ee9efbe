// Hints: the parts the player should erase blink until the level is judged.
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/anim/tween_runner.h"
#include "engine/log/log.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "level/d3.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/ui_controller.h"

using Vexlor::Scripts::FirebaseManager;

namespace {

// One blink of a sprite: down to `dim`, then back to white, `half` seconds each.
void BlinkSprite(engine::SpriteRenderer& sprite, engine::Color dim, float half) {
    // The sprite may be destroyed during the first half, so the callback holds a Ref and starts
    // the way back only if it is still there.
    engine::Ref<engine::SpriteRenderer> target = &sprite;
    engine::TweenColor(sprite, sprite.gameObject(), dim, half).OnComplete([target, half] {
        if (target) engine::TweenColor(*target, target->gameObject(), engine::Color::White(), half);
    });
}

// Compares by squared distance, alpha included, so small rounding differences still count as
// white: the limit of 1e-10 allows a total distance of about 0.00001.
bool IsWhite(engine::Color c) {
    const float dr = c.r - 1, dg = c.g - 1, db = c.b - 1, da = c.a - 1;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

void MapController::ReportHintProblem(const engine::GameObject& part, const char* needs) {
    // Remembers the load it last reported in, so a part that cannot blink logs one error per
    // loaded level instead of one on each blink. A second faulty part in the same level is
    // therefore not logged.
    if (hintProblemReportedAt == loadCount) return;
    hintProblemReportedAt = loadCount;
    engine::log::Error("MapController: hint part {} of map {} cannot blink: it needs {}", part.Path(),
                       curMap ? curMap->no : -1, needs);
}

// Sends the hint events, then starts or stops the blinking according to hinting, which must be set
// before the call.
void MapController::HintShow() {
    engine::log::Info("hint");
    PrefManager* pref = PrefManager::pref.Get();
    if (pref) {
        if (!isChapterMode) {
            FirebaseManager::TrackEvent("TIPS_LEVEL_" + D3(pref->CurrentLevel()));
            FirebaseManager::TrackEvent("TIPS_MAP_" + D3(pref->CurrentMap()));
        } else if (pref->isPlaySpecial()) {
            FirebaseManager::TrackEvent("TIPS_LEVEL_CHRISTMAS_2024_LEVEL_" +
                                        std::to_string(ChapterProgress() + 1));
        } else {
            FirebaseManager::TrackEvent("TIPS_CHAPTER_" + std::to_string(curChapter) + "_" +
                                        std::to_string(ChapterProgress() + 1));
        }
    }
    if (uicon) uicon->CheckHintCount();
    if (!curMap) return;
    if (curMap->PhysicalMap || RulesOf(curMap->no).hintPartsShown)
        for (const engine::Ref<engine::GameObject>& part : curMap->partHint)
            if (part) part->SetActive(true);
    // The interval matches the length of one blink: two halves of 0.5 s for drawn shapes, two of
    // 0.25 s otherwise. Changing one without the other makes blinks overlap or pause.
    if (hinting)
        InvokeRepeating("RunHint", 0, RulesOf(curMap->no).hintDrawnShapes ? 1.0 : 0.5, [this] { RunHint(); });
    else
        CancelInvoke("RunHint");
}

// One tick of the repeating hint. A sprite gets a full blink from a single call, while shapes and
// skeletons flip state once per call and so need two ticks, one second, for a full cycle.
void MapController::RunHint() {
    if (curMap) {
        const MapRules& rules = RulesOf(curMap->no);
        for (const engine::Ref<engine::GameObject>& part : curMap->partHint) {
            engine::GameObject* object = part.Get();
            if (!object) continue;
            auto* sprite = object->GetComponent<engine::SpriteRenderer>();
            if (rules.hintDrawnShapes) {
                if (sprite) BlinkSprite(*sprite, engine::Color(1, 1, 1, 0.25f), 0.5f);
            } else if (sprite) {
                BlinkSprite(*sprite, engine::Color(0.5f, 0.5f, 0.5f, 1), 0.25f);
            } else if (rules.hintShapesToggle) {
                if (auto* shape = object->GetComponent<engine::ShapeRenderer>())
                    shape->SetEnabled(!shape->Enabled());
                else
                    ReportHintProblem(*object, "a sprite or a ShapeRenderer");
            } else if (auto* skeleton = object->GetComponent<engine::Skeleton>()) {
                const float e = rules.hintSkeletonDim;
                // The current colour serves as the state: white goes to the grey e, anything else
                // back to white. With hintSkeletonDim at 0 the skeleton turns black, still fully
                // opaque.
                skeleton->SetColor(IsWhite(skeleton->GetColor()) ? engine::Color(e, e, e, 1)
                                                                 : engine::Color::White());
            } else {
                ReportHintProblem(*object, "a sprite or a Skeleton");
            }
        }
    }
    // The judging code only clears hinting; the repetition ends here, on the next tick.
    if (!hinting) CancelInvoke("RunHint");
}
