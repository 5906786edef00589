/*
 * Each frame the ball's x picks a colour band, and that band's colour overwrites the overlay's
 * colour through the reference Start took. At x = 250000 the second band applies: green at alpha
 * 0.02.
 */
#include "scenery/AlphaBack.h"

#include "scenery/Tint.h"
#include "run/BallScript.h"

namespace {

struct Band {
    float from, to;
    Color colour;
};

constexpr Band kBands[] = {
    {100000, 200000, {0, 1, 1, 0.01f}},  {200000, 300000, {0, 1, 0, 0.02f}},  {300000, 400000, {1, 1, 0, 0.03f}},
    {400000, 500000, {1, 0, 0, 0.04f}},  {500000, 600000, {1, 0, 1, 0.05f}},  {600000, 700000, {0, 1, 1, 0.05f}},
    {700000, 800000, {0, 1, 0, 0.05f}},  {800000, 900000, {1, 1, 0, 0.06f}},  {900000, 1000000, {1, 0, 0, 0.06f}},
    {1000000, 1100000, {1, 0, 1, 0.07f}},
};

}  // namespace

void AlphaBack::describe(Describe<AlphaBack>& d) { d.field("player", &AlphaBack::player); }

std::optional<Color> AlphaBack::bandColour(float x) {
    for (const Band& b : kBands)
        if (x > b.from && x < b.to) return b.colour;
    return std::nullopt;
}

void AlphaBack::Start() {
    colour = &overlayColour(*this);
    // Keeps the overlay invisible until the first band is entered.
    colour->a = 0;
}

void AlphaBack::Update() {
    // With no band the last colour stays: at exactly 200000 the previous tint holds, and beyond
    // 1100000 the final one remains.
    if (auto band = bandColour(player->transform().position().x)) *colour = *band;
}
