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
    // A uniform integer r with a <= r < b; a when b <= a. Inline and small: a spawn batch draws
    // thousands. The 32-bit draw is scaled by a 64-bit product, the rare low products that would
    // favour some results drawn again (Lemire's method): the same results, draw for draw, as the
    // native standard library's uniform_int_distribution gives for these generators, so seeded
    // games and tests keep their draws, and the browser build now draws the same numbers.
    int draw(int a, int b) {
        if (b <= a) return a;
        const std::uint32_t span = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);  // 1 .. 2^32 - 1
        std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(gen_())} * span;
        if (static_cast<std::uint32_t>(product) < span) redraw(product, span);
        return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(product >> 32));
    }
    // A uniform float in [a, b].
    float range(float a, float b);
    // A uniform angle in degrees, [0, 360).
    float angle() { return range(0.0f, 360.0f - 1e-3f); }

    // A uniform float in [a, b] for looks only (particles): drawn from a generator of its own, so
    // however much a decoration sheds, the game's own draws stay those of its seed.
    float looksRange(float a, float b);

private:
    // Draws again while the product's low half is under 2^32 mod span.
    void redraw(std::uint64_t& product, std::uint32_t span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (static_cast<std::uint32_t>(product) < threshold)
            product = std::uint64_t{static_cast<std::uint32_t>(gen_())} * span;
    }

    std::mt19937 gen_;  // 32 bits a draw, all of them random
    static_assert(std::mt19937::min() == 0 && std::mt19937::max() == 0xFFFFFFFFu);
    std::minstd_rand looks_;
};
