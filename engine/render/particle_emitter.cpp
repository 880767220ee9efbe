/*
 * Moves particles on the CPU and hands each to the FrameBuilder as a coloured quad. Play and
 * Update both spawn through Emit, which stops at maxParticles. Update moves and removes old
 * particles before it spawns, so those it spawns are first moved on its next call. Draw changes no
 * particle: size and colour follow from age alone.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/frame_builder.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleEmitter::OnEnable() {
    Drawable::OnEnable();
    if (playOnEnable) Play();
}

void ParticleEmitter::Play() {
    playing = true;
    playTime = 0;
    particles.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    // Drops the fraction left from an earlier run; particles already out are kept.
    owed = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop() { playing = false; }

void ParticleEmitter::Clear() {
    playing = false;
    particles.clear();
}

void ParticleEmitter::Emit(int count) {
    Random& random = world().random();
    Vec2 origin = transform().Position().xy();
    // Particles over the limit are dropped, not queued: with a limit of 500 and 490 alive, a burst
    // of 20 adds 10.
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        // Half the spread to either side: direction 90 and spread 60 give 60 to 120 degrees.
        float angle = (direction + random.Range(-0.5f, 0.5f) * spread) * kDegToRad;
        float speed = random.Range(speedMin, speedMax);
        particles.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * speed, 0});
    }
}

void ParticleEmitter::Update() {
    auto dt = static_cast<float>(world().clock().DeltaTime());
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [&](const Particle& p) { return p.age >= lifetime; }),
                    particles.end());
    if (!playing) return;
    playTime += dt;
    double emitting = dt;
    if (duration > 0 && playTime > duration) {
        // Only the time before the end counts: with duration 1, playTime 1.02 and dt 0.05, 0.03
        // seconds still emit.
        emitting = std::max(0.0, dt - (playTime - duration));
        playing = false;
    }
    // At rate 50, 0.03 seconds owe 1.5 particles: one leaves now and 0.5 waits.
    owed += rate * emitting;
    auto whole = static_cast<int>(std::floor(owed));
    owed -= whole;
    if (whole > 0) Emit(whole);
}

void ParticleEmitter::Draw(FrameBuilder& frame) {
    if (particles.empty()) return;
    uint32_t texture = 0;
    if (!sprite.Path().empty()) {
        const Sprite* s = sprite.Get(*this);
        if (!s) return;  // a bad sprite was logged; squares in its place would look like a bug
        texture = frame.TextureFor(*s, std::max(startSize, endSize) * frame.PixelsPerUnit());
        if (!texture) return;
    }
    float life = lifetime > 0 ? lifetime : 1;
    static constexpr Vec2 kUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Particle& p : particles) {
        float t = std::clamp(p.age / life, 0.0f, 1.0f);
        float half = 0.5f * (startSize + (endSize - startSize) * t);
        if (!(half > 0)) continue;
        const Vec2 corners[4] = {p.position + Vec2{-half, half}, p.position + Vec2{half, half},
                                 p.position + Vec2{half, -half}, p.position + Vec2{-half, -half}};
        frame.AddQuad(texture, corners, kUvs, Mix(startColor, endColor, t));
    }
}

}  // namespace engine
