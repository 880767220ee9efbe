#pragma once
// The one random generator of a run, seeded from --seed. Its own algorithm
// (xoshiro256**) so a seed gives the same draws on every platform.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed) {
        uint64_t x = seed;
        for (auto& s : state) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    uint64_t Next() {
        uint64_t result = Rotl(state[1] * 5, 7) * 9;
        uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = Rotl(state[3], 45);
        return result;
    }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Rejection keeps every value equally likely.
        uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t v;
        do v = Next();
        while (v >= limit);
        return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
    }

    // Float in [0, 1).
    double Value() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Float in [min, max].
    float Range(float min, float max) { return min + static_cast<float>(Value()) * (max - min); }

  private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t state[4];
};

}  // namespace engine
