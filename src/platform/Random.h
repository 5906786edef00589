#pragma once
// The shared random generator: unseeded in play, seeded by tests and scenarios.

#include <cstdint>
#include <random>

class Random {
public:
    Random();
    // Seeds the game's draws and, apart from them, the draws for looks.
    void seed(std::uint32_t s) {
        gen_.seed(s);
        looks_.seed(s ^ 0x9E3779B9u);
    }
    // A uniform integer r with a <= r < b; a when b <= a.
    int draw(int a, int b) {  // inline: a spawn batch draws thousands
        if (b <= a) return a;
        return std::uniform_int_distribution<int>(a, b - 1)(gen_);
    }
    // A uniform float in [a, b].
    float range(float a, float b);
    // A uniform angle in degrees, [0, 360).
    float angle() { return range(0.0f, 360.0f - 1e-3f); }

    // A uniform float in [a, b] for looks only (particles): drawn from a generator of its own, so
    // however much a decoration sheds, the game's own draws stay those of its seed.
    float looksRange(float a, float b);

private:
    std::mt19937 gen_;
    std::minstd_rand looks_;
};
