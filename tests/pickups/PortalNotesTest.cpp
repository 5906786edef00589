// Portals and the piano-note group on the game's own templates.
#include "PickupWorld.h"

#include "pickups/ActivableRules.h"
#include "pickups/MultipleBoost.h"
#include "pickups/MultipleBoostChildren.h"
#include "pickups/Portail.h"
#include "platform/Random.h"

#include <map>

namespace {

// Objects that are switched off still count; destroyed ones are passed over even while the engine
// still lists them.
int countNamed(const Engine& e, const std::string& name) {
    int n = 0;
    for (const auto& o : e.objects())
        if (o->name == name && !o->destroyed()) ++n;
    return n;
}

// Each match overwrites the one before, so the last live object in the engine's list wins. The
// result is null when nothing matches and callers dereference it unchecked, so they compare counts
// first.
const GameObject* lastNamed(const Engine& e, const std::string& name) {
    const GameObject* found = nullptr;
    for (const auto& o : e.objects())
        if (o->name == name && !o->destroyed()) found = o.get();
    return found;
}

// The first seed whose first draw from 0..9 is r, found with a generator of our own.
std::uint32_t seedDrawing(int r) {
    // The loop has no upper limit and ends only on a match, so r must lie in 0..9. A new generator
    // for each seed means that only its first draw is judged.
    for (std::uint32_t seed = 1;; ++seed) {
        Random probe;
        probe.seed(seed);
        if (probe.draw(0, 10) == r) return seed;
    }
}

const char* const kPianoSounds[] = {"PianoC", "PianoE", "PianoA", "PianoEp", "PianoAp"};

}  // namespace

class Portals : public PickupWorld {};

TEST_F(Portals, drawsZeroToTwoSendTheBallBackAndTheRestForward) {
    const Vec3 at{300, 1100, 0};
    for (int r = 0; r < 10; ++r) {
        const Vec3 to = Portail::destination(at, r);
        EXPECT_EQ(to.x, r <= 2 ? 300 - 10000 : 300 + 10000) << r;
        EXPECT_EQ(to.y, at.y) << r;
    }
}

// Draws 2 and 3 from the game's own generator: the jump, the arrival effects where the ball
// lands, the sound, the kept velocity, a trail that does not streak across the jump.
TEST_F(Portals, aTouchMovesTheBallByTheDrawAndTheEffectsArriveWithIt) {
    // 2 is the last draw that sends the ball back and 3 the first that sends it forward.
    for (const int r : {2, 3}) {
        GameObject& portal = spawn("Portail", {900, 1000});
        frames(1);
        // The ball stands 600 to the left of the portal, so a jump measured from the portal, or
        // effects left at it, would miss the expected point.
        placeBall({300, 1100});
        ball().rb->velocity = {420, -35};
        // Called by hand to lay down a trail point; without one the empty trail after the jump
        // would prove nothing.
        ball().getComponent<TrailRenderer>()->Update();
        ASSERT_FALSE(ball().getComponent<TrailRenderer>()->points().empty());
        const int sounds = plays("FullBar"), ends = countNamed(engine(), "PortailEnd"),
                  sparks = countNamed(engine(), "PortailSparks");

        // Seeding comes directly before the touch because the portal must get the first number
        // drawn after it. Any draw in between would shift the result.
        engine().random.seed(seedDrawing(r));
        portal.getComponent<Portail>()->TriggerEffect();

        const Vec2 landed{r == 2 ? 300 - 10000.0f : 300 + 10000.0f, 1100};
        EXPECT_EQ(ball().transform().position().xy(), landed) << r;
        EXPECT_EQ(ball().rb->velocity, (Vec2{420, -35})) << r;
        EXPECT_TRUE(ball().getComponent<TrailRenderer>()->points().empty()) << r;
        EXPECT_EQ(plays("FullBar"), sounds + 1) << r;
        ASSERT_EQ(countNamed(engine(), "PortailEnd"), ends + 1) << r;
        ASSERT_EQ(countNamed(engine(), "PortailSparks"), sparks + 1) << r;
        EXPECT_EQ(lastNamed(engine(), "PortailEnd")->transform().position().xy(), landed) << r;
        EXPECT_EQ(lastNamed(engine(), "PortailSparks")->transform().position().xy(), landed) << r;
        EXPECT_EQ(lastNamed(engine(), "PortailEnd")->transform().rotation(), 0) << r;
        EXPECT_TRUE(portal.activeSelf()) << r << ": a portal stays for the next touch";
        portal.setActive(false);
    }
}

// Through the physics: the ball flies into the portal and lands once, 10000 away.
TEST_F(Portals, theBallGoingThroughAPortalJumpsOnce) {
    spawn("Portail", {60, 1000});
    unfreeze();
    ball().rb->velocity = {600, 0};
    frames(20);
    const float x = ball().transform().position().x;
    // 20 frames of 1/60 s at 600 a second make 200 units, so the ball must end near 10200 or
    // -9800. The draw is not fixed here, hence both are accepted. A second jump would end near
    // 20200, 200 or -19800 and fail.
    const float travelled = 600 * 20 / 60.0f;
    EXPECT_TRUE(std::abs(x - (travelled + 10000)) < 30 || std::abs(x - (travelled - 10000)) < 30) << x;
}

TEST_F(Portals, leaveWhenPassedOrOverlappedButWaitAtAnyHeight) {
    const float line = -3200;  // two screen widths behind the view's left edge
    // With a view 1280 wide around x 0 the left edge is at -640, and -640 - 2 * 1280 = -3200.
    // nextafter gives the nearest float beyond that, so this portal and the next show that the
    // line itself still counts as inside.
    GameObject& passed = spawn("Portail", {std::nextafter(line, -1e9f), 1000});
    GameObject& onLine = spawn("Portail", {line, 1000});
    GameObject& high = spawn("Portail", {2000, 1000 + kLeftAbove + 5000});
    GameObject& low = spawn("Portail", {2000, 1000 - kLeftBelow - 5000});
    frames(1);
    EXPECT_FALSE(passed.activeSelf());
    EXPECT_TRUE(onLine.activeSelf());
    EXPECT_TRUE(high.activeSelf()) << "the scene placed it for a ball that climbs to it later";
    EXPECT_TRUE(low.activeSelf());

    struct Case {
        const char* other;
        bool stays;
    } cases[] = {{"Gold", true}, {"Energy", true}, {"Ink", true}, {"Boost", false}, {"Portail", false}, {"InkFull", false}};
    float x = 400;
    for (const auto& c : cases) {
        GameObject& portal = spawn("Portail", {x, 1500});
        // The other object lies 5 units from the portal, and two frames of running time let the
        // physics report the contact. Where both are portals, the one placed first is checked, and
        // it gives way.
        GameObject& other = spawn(c.other, {x + 5, 1500});
        unfreeze();
        frames(2);
        engine().time.timeScale = 0;
        EXPECT_EQ(portal.activeSelf(), c.stays) << "portal over " << c.other;
        portal.setActive(false);
        other.setActive(false);
        x += 500;
    }
}

class PianoNotes : public PickupWorld {
protected:
    // A group placed at a point, as the spawn director places a pooled one, and its first frame.
    GameObject& placeGroup(Vec2 at) {
        GameObject& g = spawn("Music", at);
        frames(1);
        return g;
    }
    static MultipleBoost& mainOf(GameObject& g) { return *g.child("Note")->getComponent<MultipleBoost>(); }
    // Child notes are recognised by their component, which leaves out the main note. The pointers
    // stay usable after a touch, because a touched note is switched off and not destroyed.
    static std::vector<GameObject*> notesOf(GameObject& g) {
        std::vector<GameObject*> notes;
        for (GameObject* k : g.children())
            if (k->getComponent<MultipleBoostChildren>()) notes.push_back(k);
        return notes;
    }
    // Calls the effect directly, without physics, so it also reaches a note whose collider is
    // disabled. The first activable component found takes the touch. FAIL may stand only in a void
    // function.
    static void touch(GameObject& note) {
        for (const auto& c : note.components())
            if (auto* a = dynamic_cast<IActivableObject*>(c.get())) return a->TriggerEffect();
        FAIL() << note.name << " is not activable";
    }
    std::map<std::string, int> pianoPlays() {
        std::map<std::string, int> n;
        for (const char* s : kPianoSounds) n[s] = plays(s);
        return n;
    }
    // Plays of each piano sound since `before`.
    std::map<std::string, int> pianoSince(const std::map<std::string, int>& before) {
        std::map<std::string, int> n = pianoPlays();
        for (auto& [s, count] : n) count -= before.at(s);
        return n;
    }
    // Starts from 0 for all five sounds, so a comparison also fails on one that should have been
    // silent: heard({"PianoA"}) means PianoA once and the other four not at all.
    static std::map<std::string, int> heard(std::initializer_list<const char*> sounds) {
        std::map<std::string, int> n;
        for (const char* s : kPianoSounds) n[s] = 0;
        for (const char* s : sounds) ++n[s];
        return n;
    }
    // The alphas of every sprite the note is drawn with (head, stem, flag, halo).
    static std::vector<float> alphasOf(const GameObject& o) {
        std::vector<float> alphas;
        for (const auto& c : o.components())
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) alphas.push_back(s->color.a);
        return alphas;
    }
    // Holds newly placed and reused groups to the same starting state. Asking for two sprites or
    // more keeps the alpha loop from passing on an empty list.
    void checkFreshRound(GameObject& g, const char* when) {
        MultipleBoost& main = mainOf(g);
        EXPECT_EQ(main.count, 0) << when;
        EXPECT_TRUE(main.getComponent<Collider>()->enabled()) << when;
        const auto alphas = alphasOf(main.gameObject());
        EXPECT_GE(alphas.size(), 2u) << when;
        for (float a : alphas) EXPECT_GT(a, 0) << when;
        for (GameObject* k : main.childs) EXPECT_FALSE(k->activeSelf()) << when << ": " << k->name;
    }
};

TEST_F(PianoNotes, theTemplateIsAMainNoteOverFourOrMoreHiddenChildNotes) {
    GameObject& g = placeGroup({600, 1000});
    MultipleBoost& main = mainOf(g);
    EXPECT_EQ(main.gameObject().tag(), "Activable");
    EXPECT_TRUE(main.getComponent<Collider>()->isTrigger);
    EXPECT_NE(main.getComponent<CapsuleCollider2D>(), nullptr);
    EXPECT_EQ(&main.group(), &g);
    const auto notes = notesOf(g);
    ASSERT_GE(notes.size(), 4u);
    for (GameObject* n : notes) {
        EXPECT_EQ(n->tag(), "Activable") << n->name;
        EXPECT_EQ(n->getComponent<MultipleBoostChildren>()->parent, &main) << n->name;
        EXPECT_TRUE(n->getComponent<Collider>()->isTrigger) << n->name;
        EXPECT_NE(std::find(main.childs.begin(), main.childs.end(), n), main.childs.end()) << n->name;
    }
    EXPECT_EQ(main.childs.size(), g.children().size() - 1) << "every other child of the group, the main note left out";
    checkFreshRound(g, "placed");
}

// Hidden notes are out of the world: a gold piece placed on one stays, through real physics steps.
TEST_F(PianoNotes, aPickupPlacedOverAHiddenNoteIsKept) {
    GameObject& g = placeGroup({600, 1000});
    std::vector<GameObject*> pieces;
    // The main note is not touched first, as that would reveal the notes and put them in the
    // gold's way.
    for (GameObject* n : notesOf(g)) pieces.push_back(&spawn("Gold", n->transform().position().xy()));
    unfreeze();
    frames(3);
    for (GameObject* p : pieces) EXPECT_TRUE(p->activeSelf());
}

TEST_F(PianoNotes, touchingTheMainNoteHidesItAndRevealsTheNotesOnce) {
    GameObject& g = placeGroup({600, 1000});
    MultipleBoost& main = mainOf(g);
    const Color before = main.getComponent<SpriteRenderer>()->color;
    const auto sounds = pianoPlays();
    touch(main.gameObject());
    const Color after = main.getComponent<SpriteRenderer>()->color;
    EXPECT_EQ(after.a, 0);
    // With the old alpha put back the colour must equal the one before, so hiding leaves red,
    // green and blue alone.
    EXPECT_EQ((Color{after.r, after.g, after.b, before.a}), before);
    for (float a : alphasOf(main.gameObject())) EXPECT_EQ(a, 0);
    EXPECT_FALSE(main.getComponent<Collider>()->enabled());
    EXPECT_TRUE(main.gameObject().activeSelf()) << "the main note stays, invisible and untouchable";
    for (GameObject* k : main.childs) EXPECT_TRUE(k->activeSelf()) << k->name;
    touch(main.gameObject());  // a second contact in the same step
    EXPECT_EQ(pianoSince(sounds), heard({"PianoA"}));
}

TEST_F(PianoNotes, eachChildNotePlaysTheNextNoteAndTheFourthTheChordAndThePush) {
    GameObject& g = placeGroup({600, 1000});
    MultipleBoost& main = mainOf(g);
    touch(main.gameObject());
    // From rest, the velocity after the fourth note equals the push itself. The speed of 1500 is
    // above the bound of 1000, which selects the weaker push of 6000, 4000.
    ball().rb->velocity = {0, 0};
    ball().speed = 1500;
    const auto notes = notesOf(g);
    const std::map<std::string, int> expected[] = {
        heard({"PianoC"}), heard({"PianoE"}), heard({"PianoAp"}),
        heard({"PianoE", "PianoA", "PianoC", "PianoEp", "PianoAp"})};
    for (int i = 0; i < 4; ++i) {
        const auto sounds = pianoPlays();
        const int bursts = countNamed(engine(), "NoteBurst");
        touch(*notes[i]);
        EXPECT_EQ(main.count, i + 1);
        EXPECT_EQ(pianoSince(sounds), expected[i]) << "touch " << i + 1;
        EXPECT_FALSE(notes[i]->activeSelf()) << "touch " << i + 1;
        EXPECT_EQ(countNamed(engine(), "NoteBurst"), bursts + (i == 3)) << "touch " << i + 1;
        EXPECT_EQ(g.activeSelf(), i < 3) << "touch " << i + 1;
        if (i < 3) EXPECT_EQ(ball().rb->velocity, (Vec2{0, 0})) << "touch " << i + 1;
    }
    EXPECT_EQ(ball().rb->velocity, (Vec2{6000, 4000}));
    EXPECT_EQ(lastNamed(engine(), "NoteBurst")->transform().position(), notes[3]->transform().position());
    // Here the order counts too, which the maps of plays cannot show. The numbers just outside 1
    // to 4 give an empty list.
    const std::vector<std::string> chord{"PianoE", "PianoA", "PianoC", "PianoEp", "PianoAp"};
    EXPECT_EQ(MultipleBoostChildren::notesFor(4), chord);
    EXPECT_TRUE(MultipleBoostChildren::notesFor(5).empty());
    EXPECT_TRUE(MultipleBoostChildren::notesFor(0).empty());
}

TEST_F(PianoNotes, theFourthNotePushesHarderUpToSpeed1000) {
    // The bound belongs to the stronger push: 1000 still gives 10000, 7000 and 1000.1 gives 6000,
    // 4000. The velocity is zero in all four cases, so the choice follows the ball's speed field
    // and not its actual motion.
    struct Case {
        float speed;
        Vec2 push;
    } cases[] = {{0, {10000, 7000}}, {1000, {10000, 7000}}, {1000.1f, {6000, 4000}}, {5000, {6000, 4000}}};
    for (const auto& c : cases) {
        GameObject& g = placeGroup({600, 1000});
        touch(*g.child("Note"));
        ball().rb->velocity = {0, 0};
        ball().speed = c.speed;
        for (GameObject* n : notesOf(g)) {
            // The template may hold more than four notes, and the fourth has already switched the
            // group off.
            if (!g.activeSelf()) break;
            touch(*n);
        }
        EXPECT_EQ(ball().rb->velocity, c.push) << c.speed;
        EXPECT_FALSE(g.activeSelf()) << c.speed;
    }
}

TEST_F(PianoNotes, sevenSecondsAfterTheMainNoteTheGroupLeavesWithoutAPush) {
    GameObject& g = placeGroup({600, 1000});
    unfreeze();
    touch(*g.child("Note"));
    const auto notes = notesOf(g);
    for (int i = 0; i < 3; ++i) touch(*notes[i]);
    ball().rb->velocity = {0, 0};
    frames(414);  // 6.9 s
    EXPECT_TRUE(g.activeSelf());
    // 414 frames are 6.9 s and 426 are 7.1 s, so the two checks bracket the seven seconds counted
    // from the touch of the main note.
    frames(12);
    EXPECT_FALSE(g.activeSelf());
    EXPECT_EQ(ball().rb->velocity, (Vec2{0, 0}));
}

// A group the pool hands out again plays from the start, after a success or a timeout, and the
// timer of its last round does not cut the new one short.
TEST_F(PianoNotes, aGroupHandedOutAgainAfterItEndedPlaysAFreshRound) {
    for (const bool success : {true, false}) {
        const char* how = success ? "after a success" : "after a timeout";
        GameObject& g = placeGroup({600, 1000});
        unfreeze();
        touch(*g.child("Note"));
        const auto notes = notesOf(g);
        frames(414);  // 6.9 s
        if (success)
            for (GameObject* n : notes) touch(*n);
        else
            frames(12);
        ASSERT_FALSE(g.activeSelf()) << how;

        // The same object is switched on again instead of spawning another. The check that follows
        // runs before any frame, so the reset must be complete as soon as the group is active.
        g.transform().setPosition(Vec2{900, 1000});
        g.setActive(true);
        checkFreshRound(g, how);
        // Counted from the last round's main note, 60 more frames reach 7.9 s after a success and
        // 8.1 s after a timeout. The new main note is still untouched, so no timer of the new
        // round is running yet.
        frames(60);  // past the end of the last round's seven seconds
        EXPECT_TRUE(g.activeSelf()) << how;

        touch(*g.child("Note"));
        ball().rb->velocity = {0, 0};
        ball().speed = 2000;
        auto sounds = pianoPlays();
        touch(*notes[0]);
        // Had the touches of a successful round been kept in count, this one would be at least the
        // fifth, and notesFor(5) gives no sound. PianoC shows that the count began again.
        EXPECT_EQ(pianoSince(sounds), heard({"PianoC"})) << how;
        for (int i = 1; i < 4; ++i) touch(*notes[i]);
        EXPECT_EQ(ball().rb->velocity, (Vec2{6000, 4000})) << how;
        EXPECT_FALSE(g.activeSelf()) << how;
        engine().time.timeScale = 0;
    }
}

// The main note leaves for the whole group, so the group goes back to its pool.
TEST_F(PianoNotes, theGroupLeavesWhenItsMainNoteIsLeftBehindOrGivesWay) {
    GameObject& behind = placeGroup({-3300, 1000});
    frames(1);
    EXPECT_FALSE(behind.activeSelf());

    struct Case {
        const char* other;
        bool stays;
    } cases[] = {{"Gold", true}, {"Energy", true}, {"Ink", true}, {"Boost", false}, {"Shroom", false}};
    float x = 400;
    for (const auto& c : cases) {
        GameObject& g = placeGroup({x, 1500});
        // Placed on the main note and not at the group's own position, because the main note is
        // what has to meet it.
        GameObject& other = spawn(c.other, g.child("Note")->transform().position().xy());
        unfreeze();
        frames(2);
        engine().time.timeScale = 0;
        EXPECT_EQ(g.activeSelf(), c.stays) << "notes over " << c.other;
        // The group is switched off while the note keeps its own active flag, so the note is back
        // as soon as the group is switched on again.
        EXPECT_TRUE(g.child("Note")->activeSelf()) << c.other;
        g.setActive(false);
        other.setActive(false);
        x += 1600;
    }
}

// Revealed notes stay where the ball may reach them: they follow neither rule on their own.
TEST_F(PianoNotes, revealedChildNotesFollowNoRuleOfTheirOwn) {
    GameObject& g = placeGroup({600, 1000});
    touch(*g.child("Note"));
    GameObject& note = *notesOf(g)[0];
    GameObject& boost = spawn("Boost", note.transform().position().xy());
    unfreeze();
    frames(2);
    EXPECT_TRUE(note.activeSelf());
    EXPECT_FALSE(boost.activeSelf()) << "the boost gives way to the note";
}
