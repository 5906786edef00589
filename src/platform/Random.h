#pragma once
// The shared random generator: unseeded in play, seeded by tests and scenarios.

#include <cstdint>
#include <random>

class Random {
public:
    Random();
    void seed(std::uint32_t s) { gen_.seed(s); }
    // A uniform integer r with a <= r < b; a when b <= a.
    int draw(int a, int b);
    // A uniform float in [a, b].
    float range(float a, float b);
    // A uniform angle in degrees, [0, 360).
    float angle() { return range(0.0f, 360.0f - 1e-3f); }

private:
    std::mt19937 gen_;
};
