/*
 * Feeds JSON templates through the component registry to check that animation components can be
 * created from content. The components have to be registered before ParseTemplate runs, because it
 * is given the registry to look up type names. The good template is then instantiated in a world
 * and run for one frame, so parsed fields, references between objects and the follower's movement
 * are checked together. The bad one stops at parsing, where the error list is the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/anim/bone_follower.h"
#include "engine/anim/register_animation.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// A level object as content describes it: an animated rig whose bones the
// template lists, and a badge pinned to one of them.
const char* kRig = R"({"objects": [
  {"id": "rig", "name": "Rig", "components": [
     {"type": "Animator", "fields": {"controller": "story_step.json", "speed": 2}},
     {"type": "Skeleton", "id": "skeleton",
      "fields": {"boneNames": ["body"], "boneObjects": ["body"], "color": [1, 1, 1, 0.5]}}],
   "children": [
     {"id": "body", "name": "Body", "position": [0, 4]},
     {"name": "Badge", "components": [
        {"type": "BoneFollower", "fields": {"skeleton": "skeleton", "boneName": "body"}}]}]}
]})";

TEST(AnimationRegistration, TemplatesFillEveryField) {
    ComponentRegistry registry;
    RegisterAnimationComponents(registry);
    std::vector<ContentError> errors;
    auto rig = ParseTemplate(registry, kRig, "rig.json", ANIM_FIXTURES, errors);
    ASSERT_NE(rig, nullptr) << errors.at(0).ToString();

    World world;
    // The library goes in before Instantiate because the animator's current state is read below
    // without a frame having run.
    world.AddSubsystem<AnimationLibrary>(ANIM_FIXTURES);
    GameObject* root = Instantiate(world, *rig);
    auto* animator = root->GetComponent<Animator>();
    auto* skeleton = root->GetComponent<Skeleton>();
    EXPECT_EQ(animator->speed, 2);
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    // Content refers to the bone object by its id, "body", while FindChild looks for its name,
    // "Body"; both must lead to the same object.
    EXPECT_EQ(skeleton->FindBone("body"), root->FindChild("Body"));
    EXPECT_EQ(skeleton->GetColor(), Color(1, 1, 1, 0.5f));

    world.Frame();
    // Body sits at (0, 4) under a root left at the origin, so the follower must bring Badge from y
    // = 0 to y = 4 within one frame.
    EXPECT_NEAR(root->FindChild("Badge")->transform().Position().y, 4, 1e-4);
}

TEST(AnimationRegistration, ABadFieldIsAContentError) {
    ComponentRegistry registry;
    RegisterAnimationComponents(registry);
    std::vector<ContentError> errors;
    auto bad = ParseTemplate(registry, R"({"objects": [{"name": "a", "components": [
        {"type": "Animator", "fields": {"controller": "missing.json"}}]}]})",
                             "bad.json", ANIM_FIXTURES, errors);
    EXPECT_EQ(bad, nullptr);
    ASSERT_FALSE(errors.empty());
    // The indices count from zero: first object, first component, then the field whose file could
    // not be used.
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/fields/controller");
}

}  // namespace
}  // namespace engine
