#pragma once
// A small particle emitter for win effects. Particles leave from the
// object's position in world space (moving the emitter later does not drag
// them along), fly at a random speed in a random direction within the
// spread, fall with gravity, and blend from the start to the end colour and
// size over their lifetime. Every draw comes from the world's random
// generator, so a seeded run replays the same sparks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_handle.h"

namespace engine {

class ParticleEmitter : public Drawable {
  public:
    float rate = 0;                    // particles a second while playing
    int burstCount = 20;               // particles all at once when Play starts
    float duration = 0;                // seconds of emission at `rate`; 0 until Stop
    float lifetime = 1;                // seconds
    float speedMin = 2, speedMax = 4;  // world units a second
    float direction = 90;              // degrees from +x, counter-clockwise
    float spread = 360;                // degrees around `direction`
    Vec2 gravity{0, -9.8f};            // world units a second squared
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float startSize = 0.2f, endSize = 0.05f;  // world units
    int maxParticles = 500;
    bool playOnEnable = false;

    // A sprite for every particle; "" draws plain squares.
    const std::string& SpritePath() const { return sprite.Path(); }
    void SetSprite(std::string path) { sprite.SetPath(std::move(path)); }

    void Play();
    // Stops emitting; particles already out live their lives.
    void Stop();
    // Stops and removes every particle at once.
    void Clear();
    bool IsPlaying() const { return playing; }
    size_t AliveCount() const { return particles.size(); }

    void OnEnable() override;
    void Update() override;
    void Draw(FrameBuilder& frame) override;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
    };
    const std::vector<Particle>& Particles() const { return particles; }

  private:
    void Emit(int count);

    SpriteHandle sprite;
    std::vector<Particle> particles;
    bool playing = false;
    double playTime = 0;  // seconds since Play
    double owed = 0;      // fraction of a particle carried to the next frame
};

}  // namespace engine
