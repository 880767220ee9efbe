// Win-effect particles: deterministic from the world's seed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/particle_emitter.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Runs one emitter in a world of its own and returns its particles by value, as the world and the
// emitter end with the function.
std::vector<ParticleEmitter::Particle> RunSparks(uint64_t seed, int frames) {
    World world(WorldOptions{true, seed});
    auto* e = world.CreateObject("Confetti")->AddComponent<ParticleEmitter>();
    e->rate = 30;
    e->burstCount = 10;
    e->Play();
    for (int i = 0; i < frames; ++i) world.Frame();
    return e->Particles();
}

// Compares index by index with no tolerance, so the order of the particles counts as well as their
// position, velocity and age.
bool Same(const std::vector<ParticleEmitter::Particle>& a, const std::vector<ParticleEmitter::Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].position == b[i].position) || !(a[i].velocity == b[i].velocity) || a[i].age != b[i].age)
            return false;
    return true;
}

TEST(ParticleTest, SameSeedSameSparks) {
    auto a = RunSparks(42, 30), b = RunSparks(42, 30), c = RunSparks(43, 30);
    // Two empty lists would count as the same, so there must be particles before the comparisons
    // mean anything.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(Same(a, b));
    EXPECT_FALSE(Same(a, c));
}

TEST(ParticleTest, BurstRateLifetimeAndStop) {
    World world;
    GameObject* o = world.CreateObject("Sparks");
    o->transform().SetLocalPosition({2, 3, 0});
    auto* e = o->AddComponent<ParticleEmitter>();
    e->burstCount = 12;
    e->rate = 60;  // one a frame at 60 frames a second
    e->lifetime = 0.5f;
    // Equal bounds fix the speed at 1, so with no gravity a particle's distance from the emitter
    // equals its age in seconds.
    e->speedMin = e->speedMax = 1;
    e->gravity = {0, 0};
    e->Play();
    EXPECT_TRUE(e->IsPlaying());
    // No frame has run yet: Play itself must give birth to the burst.
    EXPECT_EQ(e->AliveCount(), 12u);
    for (const auto& p : e->Particles()) EXPECT_EQ(p.position, (Vec2{2, 3})) << "born at the emitter";

    for (int i = 0; i < 15; ++i) world.Frame();  // a quarter second
    // 15 frames at one particle a frame on top of the burst of 12; the slack of 1 allows for
    // rounding in the emission.
    EXPECT_NEAR(static_cast<double>(e->AliveCount()), 12 + 15, 1);
    for (const auto& p : e->Particles()) EXPECT_LE(Vec2::Distance(p.position, {2, 3}), 0.25f + 1e-4f);

    // 31 frames in all make about 0.517 seconds, just over the lifetime of 0.5. The burst is gone
    // and 60 a second times 0.5 leaves 30.
    for (int i = 0; i < 16; ++i) world.Frame();  // past the burst's half-second life
    EXPECT_NEAR(static_cast<double>(e->AliveCount()), 30, 1.5) << "rate times lifetime";
    for (const auto& p : e->Particles()) EXPECT_LT(p.age, 0.5f);

    e->Stop();
    EXPECT_FALSE(e->IsPlaying());
    for (int i = 0; i < 31; ++i) world.Frame();
    EXPECT_EQ(e->AliveCount(), 0u) << "the last ones lived their lives and none came after";
}

TEST(ParticleTest, DurationEndsEmissionAndCapHolds) {
    World world;
    auto* e = world.CreateObject("Sparks")->AddComponent<ParticleEmitter>();
    e->burstCount = 0;
    e->rate = 120;
    e->duration = 0.25f;
    // Far longer than the one second run here, so the count equals all that were emitted: 120
    // times 0.25 is 30.
    e->lifetime = 10;
    e->maxParticles = 1000;
    e->Play();
    for (int i = 0; i < 60; ++i) world.Frame();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_NEAR(static_cast<double>(e->AliveCount()), 30, 1) << "120 a second for a quarter second";

    // The cap has to hold inside Play too: a burst of 100 stops at 40 before any frame has run.
    e->maxParticles = 40;
    e->burstCount = 100;
    e->Play();
    EXPECT_EQ(e->AliveCount(), 40u);
}

TEST(ParticleTest, GravityPullsDown) {
    World world;
    auto* e = world.CreateObject("Sparks")->AddComponent<ParticleEmitter>();
    e->burstCount = 1;
    e->speedMin = e->speedMax = 0;
    e->gravity = {0, -10};
    e->lifetime = 5;
    e->Play();
    for (int i = 0; i < 60; ++i) world.Frame();
    ASSERT_EQ(e->AliveCount(), 1u);
    // Stepping 60 times a second misses the exact -5 by about 0.083 either way, depending on
    // whether velocity or position is updated first, so 0.1 covers both.
    EXPECT_NEAR(e->Particles()[0].position.y, -5, 0.1) << "half g t squared after a second";
    EXPECT_NEAR(e->Particles()[0].velocity.y, -10, 1e-3);
}

using ParticleDrawTest = RenderTest;

TEST_F(ParticleDrawTest, ParticlesDrawAsQuadsInTheirColourAndLayer) {
    auto* e = world.CreateObject("Sparks")->AddComponent<ParticleEmitter>();
    e->burstCount = 5;
    e->speedMin = e->speedMax = 0;
    e->gravity = {0, 0};
    e->startSize = e->endSize = 1;
    e->startColor = e->endColor = {0, 1, 0, 1};
    e->lifetime = 10;
    e->SetSortingLayer("Effects");
    // The sprite spans x 0 to 1 and the particles -0.5 to 0.5, so they overlap from 0 to 0.5,
    // where the layers decide.
    AddSprite("square.svg", {0.5f, 0}, 1, MaskInteraction::None, {1, 0, 0, 1})->SetSortingLayer("UI");
    e->Play();
    Frame();
    EXPECT_TRUE(Near(At({-0.25f, 0.25f}), kGreen));
    EXPECT_TRUE(Near(At({0.25f, 0.25f}), kRed)) << "UI is above Effects";
    EXPECT_TRUE(Near(At({-0.75f, 0}), kBlack)) << "one unit across";

    e->gameObject().transform().SetLocalPosition({-3, 0, 0});
    Frame();
    EXPECT_TRUE(Near(At({-0.25f, 0.25f}), kGreen)) << "particles stay where they were born";

    e->SetSprite(Data("disc.svg"));
    // Clear takes away the particles left at the origin; Play then starts a burst at the emitter's
    // new place, x -3.
    e->Clear();
    e->Play();
    Frame();
    EXPECT_TRUE(Near(At({-3, 0}), kGreen)) << "the disc, tinted";
    // 0.45 off on both axes is inside the unit quad but about 0.64 from the centre, beyond the
    // disc's radius of 0.5.
    EXPECT_TRUE(Near(At({-3.45f, 0.45f}), kBlack)) << "a disc has no corners";
}

}  // namespace
}  // namespace engine::test
