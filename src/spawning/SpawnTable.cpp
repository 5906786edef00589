/*
 * Holds the spawn odds as two tables of numbers and function pointers, plus the one routine that
 * evaluates a row. A row's placement function proposes a point from the ball's position and, for
 * fall spawns, its velocity; decide then weighs a random draw against the row's threshold and
 * consults its gates. It never takes a clone: the row stores the take function for the caller to
 * use once a point has come back. Tries draw from the shared generator, so adding, removing or
 * reordering rows changes what a given seed produces.
 */
#include "spawning/SpawnTable.h"

#include "spawning/Pools.h"

namespace {

using S = const SpawnContext&;
constexpr OddsTest below = OddsTest::below;
constexpr OddsTest atMost = OddsTest::atMost;

// A scene without the pool spawns nothing from it, as if it were exhausted.
template <class P> GameObject* take() { return P::current ? P::current->GetPooledObject() : nullptr; }

// Gives a constant the signature of a bound or threshold function, so that fixed and computed
// numbers fit the same row field.
template <int k> int fixed(S) { return k; }

// A point ahead of or around the ball, kept only outside the widened view.
template <int lo> std::optional<Vec3> ahead(S s) {
    const Vec3 b = s.ball;
    // The two draws stand in separate statements so that x is drawn before y; as arguments of one
    // function call their order would be unspecified. With lo 1900 and the ball at x 500, x starts
    // at 2400.
    const float x = b.x + static_cast<float>(s.draw(lo, 4000));
    const float y = b.y + static_cast<float>(s.draw(-2000, 2000));
    // A dropped point has already used two draws, and decide then skips the odds draw.
    if (!s.outsideView({x, y})) return std::nullopt;
    return Vec3{x, y, 0};
}

// Ink under a falling ball, a little ahead of it.
std::optional<Vec3> belowFall(S s) {
    const Vec3 b = s.ball;
    const Vec2 v = s.velocity;
    // At 1900 units per second to the right the ink lands 500 ahead. This uses no draws and never
    // refuses a point, so the odds and gates alone decide.
    return Vec3{b.x + v.x / 3.8f, b.y - 1000, 0};
}

// Gold scattered where a falling ball is heading.
std::optional<Vec3> scatteredFall(S s) {
    const Vec3 b = s.ball;
    const Vec2 v = s.velocity;
    // A quarter second of travel leads the ball: at 1600 units per second the centre is 400 ahead,
    // before the scatter.
    const float x = b.x + 0.25f * v.x + static_cast<float>(s.draw(-1000, 1000));
    const float y = b.y - 2500 + static_cast<float>(s.draw(-1000, 1000));
    return Vec3{x, y, 0};
}

// Rounds the level for bounds and sliding speed limits, while the level gates compare the
// unrounded value: 7.6 counts as 8 here but still fails lvl >= 8.
int lvlN(S s) { return nearest(s.lvl); }
// Down is negative y. maxVx limits rightward speed alone, so a ball falling to the left passes
// whatever its sideways speed.
bool fallingFast(S s, float maxVx) { return s.velocity.x < maxVx && s.velocity.y < -1500; }

}  // namespace

std::optional<Vec3> SpawnRow::decide(const SpawnContext& c) const {
    const std::optional<Vec3> at = place(c);
    if (!at) return std::nullopt;
    // Drawn before the gates are tested, so a closed gate uses as many draws as an open one and
    // does not shift the random sequence.
    const int r = c.draw(0, bound(c));
    const int k = threshold(c);
    // Written as the failing case. Gold at height 21000 has threshold 4, so draws 0 to 3 pass and
    // 4 fails; Boost, with atMost and 4, also passes on 4.
    if (test == OddsTest::below ? r >= k : r > k) return std::nullopt;
    if (gates && !gates(c)) return std::nullopt;
    return at;
}

// Position matters twice: rows are tried in this order, and the director's counts are matched to
// them by index. A bound that grows with the level makes a kind rarer: Boost draws up to 60 at
// level 10 and up to 110 at level 20. The sliding speed gates loosen instead: Enn needs more than
// 1670 at level 10 and more than 1430 at level 40.
const std::vector<SpawnRow>& normalBatchRows() {
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // lambdas capture nothing, which is what lets them convert to plain function pointers.
    static const std::vector<SpawnRow> rows = {
        {"Gold", take<GoldPoolerScript>, ahead<1900>, fixed<10>, [](S s) { return nearest(s.height() / 7000) + 1; }, below},
        {"Enn", take<EnnPooler>, ahead<1900>, fixed<7>, fixed<1>, below,
         [](S s) { return s.lvl >= 8 && s.speed > 1750 - 8 * lvlN(s); }},
        {"Boost", take<BoostPooler>, ahead<1900>, [](S s) { return nearest(s.lvl * 5) + 10; }, fixed<4>, atMost},
        {"Ink", take<InkPooler>, ahead<1900>, [](S s) { return nearest(s.lvl * 4) + 12; }, fixed<1>, atMost,
         [](S s) { return s.lvl >= 5; }},
        {"Accelerateur", take<AccelerateurPooler>, ahead<1900>, [](S s) { return nearest(s.lvl * 5) + 10; }, fixed<2>,
         atMost},
        {"Downer", take<DownedPooler>, ahead<1900>, [](S s) { return 100 - lvlN(s); }, fixed<1>, atMost,
         [](S s) { return s.lvl >= 15 && s.speed > 300 && s.height() > 15000; }},
        {"Gold20", take<gold20Pooler>, ahead<1900>, fixed<35>, [](S s) { return nearest(s.height() / 10000) + 1; }, below,
         [](S s) { return s.lvl >= 13; }},
        {"Gold50", take<gold50pooler>, ahead<1900>, fixed<55>, [](S s) { return nearest(s.height() / 12000) + 1; }, below,
         [](S s) { return s.lvl >= 25; }},
        {"Music", take<MusicPooler>, ahead<1900>, [](S s) { return nearest(s.lvl * 3) + 10; }, fixed<1>, atMost,
         [](S s) { return s.lvl >= 12; }},
        {"BoostOr", take<BoostOrPooler>, ahead<1900>, [](S s) { return 3 * lvlN(s) + 420; }, fixed<1>, atMost},
        {"Gold99", take<gold99Pooler>, ahead<1900>, fixed<400>, [](S s) { return nearest(s.height() / 15000) + 2; }, below},
        {"InkFull", take<InkFullPooler>, ahead<1900>, fixed<800>, fixed<1>, below},
        {"Energy", take<EnergyPooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 2.8f) + 5; }, fixed<2>, atMost,
         [](S s) { return s.speed > 700; }},
        {"Projectile", take<ProjectilePooler>, ahead<1400>, fixed<20>, fixed<1>, below,
         [](S s) { return s.lvl >= 40 && s.speed > 1800 - 8 * lvlN(s); }},
        {"Gold420", take<gold420Pooler>, ahead<1400>, fixed<420>, [](S s) { return nearest(s.height() / 20000) + 1; },
         below, [](S s) { return s.lvl >= 33; }},
        {"Canon", take<CanonPooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 4.5f); }, fixed<1>, below,
         [](S s) { return s.lvl >= 25 && s.speed < 3000; }},
        {"GrosEnn", take<GrosEnnPooler>, ahead<1400>, fixed<120>, fixed<1>, below,
         [](S s) { return s.lvl > 25 && s.speed > 1800 - 8 * lvlN(s) && s.height() > 8000; }},
        {"Shroom", take<ShroomPooler>, ahead<1400>, fixed<90>, fixed<1>, below, [](S s) { return s.lvl > 13; }},
        {"Aimant", take<AimantPooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 4.5f); }, fixed<1>, below,
         [](S s) { return s.lvl > 6; }},
        {"Fusee", take<FuseePooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 5.8f); }, fixed<1>, below,
         [](S s) { return s.lvl > 22; }},
        {"Moto", take<MotoPooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 2.9f); }, fixed<1>, below,
         [](S s) { return s.lvl > 10; }},
        {"TriggerGold", take<TriggerGoldPooler>, ahead<1400>, [](S s) { return nearest(s.lvl * 5); }, fixed<1>, below,
         [](S s) { return s.lvl > 10; }},
        // Fall spawns: no view test.
        {"FallInk", take<InkPooler>, belowFall, [](S s) { return 4 * lvlN(s); }, fixed<1>, below,
         [](S s) { return fallingFast(s, 3000); }},
        {"FallGold", take<GoldPoolerScript>, scatteredFall, fixed<10>, [](S s) { return nearest(s.height() / 5000) + 1; },
         below, [](S s) { return fallingFast(s, 2000); }},
        {"FallGold20", take<gold20Pooler>, scatteredFall, fixed<10>, [](S s) { return nearest(s.height() / 6000) + 1; },
         below, [](S s) { return s.lvl > 13 && fallingFast(s, 2000); }},
        {"FallGold50", take<gold50pooler>, scatteredFall, fixed<10>, [](S s) { return nearest(s.height() / 7000) + 1; },
         below, [](S s) { return s.lvl > 25 && fallingFast(s, 2000); }},
    };
    return rows;
}

// At height 40000 the first three rows pass on draws 0 to 8 against a bound of 150. The last two
// rows take from pools that the normal table uses as well, so both modes share those clones.
const std::vector<SpawnRow>& eventBatchRows() {
    static const std::vector<SpawnRow> rows = {
        {"EventGold1", take<EventGold1pooler>, ahead<1900>, fixed<150>, [](S s) { return nearest(s.height() / 5000) + 1; },
         below},
        {"EventGold2", take<EventGold2Pooler>, ahead<1900>, fixed<150>, [](S s) { return nearest(s.height() / 5000) + 1; },
         below},
        {"EventGold3", take<EventGoldPooler3>, ahead<1900>, fixed<150>, [](S s) { return nearest(s.height() / 5000) + 1; },
         below},
        {"EventGold50", take<gold50pooler>, ahead<1900>, fixed<150>, [](S s) { return nearest(s.height() / 8000) + 1; },
         below, [](S s) { return s.lvl >= 25; }},
        {"EventGold99", take<gold99Pooler>, ahead<1900>, fixed<200>, [](S s) { return nearest(s.height() / 8000) + 2; },
         below},
    };
    return rows;
}
