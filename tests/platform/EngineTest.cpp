// The engine's frame: creation order, routines, deferred destruction and scene loads.
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

// The log is reached through a global because the engine creates Recorders by class name from
// content, with no way to hand them the fixture. It is null outside an EngineTest, and Recorders
// then write nothing.
std::vector<std::string>* gLog = nullptr;

// Writes every callback it gets into the shared log as "name:Callback".
class Recorder final : public Component {
public:
    // Awake and OnEnable run inside addComponent, before a test can set the label, so such entries
    // read "?:Awake". A label from a content file is already there by then, as in "a:Awake".
    std::string label = "?";
    GameObject* friendObject = nullptr;
    Recorder* friendRecorder = nullptr;
    const Template* clone = nullptr;
    std::vector<int> numbers;

    // One field for each kind of value the tests need from content: a text, an object, a
    // component, a template and a list of numbers. The strings are the keys that content files
    // use, so renaming one here breaks the test scenes.
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label)
            .field("friendObject", &Recorder::friendObject)
            .field("friendRecorder", &Recorder::friendRecorder)
            .field("clone", &Recorder::clone)
            .field("numbers", &Recorder::numbers)
            .method("Say", &Recorder::Say);
    }
    void Say(std::string what) { log(what); }

    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void OnDisable() override { log("OnDisable"); }
    ~Recorder() override { if (gLog) log("Destroyed"); }

    void log(const std::string& what) { if (gLog) gLog->push_back(label + ":" + what); }
};

// A long-lived keeper: follows the engine's keepers' rule at its creation.
class KeepAlive final : public Component {
public:
    static void describe(Describe<KeepAlive>&) {}
    // The rule runs in Start, not in Awake: all Awakes of a scene load come before the first
    // Start, so copies built by one load are all there to be counted.
    void Start() override { engine().keepFirstOfTag(gameObject()); }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(INKROLL_TEST_CONTENT_DIR) {
        // Each engine has a registry of its own, filled before a scene is loaded, since content
        // names classes by text. Tests that make a second engine have to register their classes
        // again.
        engine.registry.add<Recorder>("Recorder");
        engine.registry.add<KeepAlive>("KeepAlive");
        gLog = &log;
    }
    // The body runs before the members are destroyed. The Recorders still alive die with the
    // engine, and must find the pointer null by then.
    ~EngineTest() override { gLog = nullptr; }

    // Returns the log and leaves it empty, so an expectation covers only what happened since the
    // last call. A bare take() drops entries that a test doesn't care about.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The path must lead to an object with a Recorder, as nothing is checked here. An inactive
    // object is found too.
    Recorder& recorder(const std::string& path) { return *engine.find(path)->getComponent<Recorder>(); }

    std::vector<std::string> log;
    // Declared after log so that it is destroyed first: the log outlives every component that
    // could write to it.
    Engine engine;
};

using Log = std::vector<std::string>;

// The load happens at the end of the first frame, which therefore shows only creation steps, each
// Awake followed by its own OnEnable. The second frame runs all Starts before the first Update.
TEST_F(EngineTest, sceneLoadRunsEveryAwakeBeforeAnyStart) {
    engine.loadScene("Order");
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake", "c:OnEnable"}));
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"a:Start", "b:Start", "c:Start", "a:Update", "b:Update", "c:Update"}));
}

TEST_F(EngineTest, inactiveObjectsGetNoCallbacksUntilActivated) {
    engine.loadScene("Order");
    engine.frame(0.02f);
    GameObject* hidden = engine.find("Root/Hidden");
    ASSERT_NE(hidden, nullptr);
    take();
    engine.frame(0.02f);
    // rfind with position 0 can match only at the very start, which makes it a test for the prefix
    // "h:".
    for (const auto& line : take()) EXPECT_EQ(line.rfind("h:", 0), std::string::npos) << line;
    // Activation runs Awake and OnEnable inside the call, so they are in the log before another
    // frame. Start waits for the next frame and shares it with the first Update.
    hidden->setActive(true);
    EXPECT_EQ(take(), (Log{"h:Awake", "h:OnEnable"}));
    engine.frame(0.02f);
    Log frame = take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "h:Start"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "h:Update"), 1);
}

TEST_F(EngineTest, referencesResolveAcrossTheSceneAndIntoTemplates) {
    engine.loadScene("Order");
    engine.frame(0.02f);
    Recorder& a = recorder("A");
    EXPECT_EQ(a.friendObject, engine.find("Root"));
    EXPECT_EQ(a.friendRecorder, &recorder("Root/Hidden"));
    ASSERT_NE(a.clone, nullptr);
    EXPECT_EQ(a.numbers, (std::vector<int>{1, 2, 3}));

    take();
    // The clone is asked for inactive, as a pool would keep it. Its references are already
    // resolved then, although Awake hasn't run.
    GameObject& clone = engine.instantiate(*a.clone, {5, 6, 0}, 0, nullptr, false);
    EXPECT_EQ(clone.transform().position(), (Vec3{5, 6, 0}));
    EXPECT_TRUE(take().empty()) << "an inactive clone runs no creation step";
    Recorder& inner = *clone.getComponent<Recorder>();
    EXPECT_EQ(inner.friendObject, clone.child("Part")) << "template paths start below its root";
    clone.setActive(true);
    EXPECT_EQ(take(), (Log{"clone:Awake", "clone:OnEnable", "part:Awake", "part:OnEnable"}));
    // Awake belongs to the first activation only. Switching off and on again gives OnDisable and
    // OnEnable, root before child both times.
    clone.setActive(false);
    clone.setActive(true);
    EXPECT_EQ(take(), (Log{"clone:OnDisable", "part:OnDisable", "clone:OnEnable", "part:OnEnable"}))
        << "a pooled clone handed out again only runs its activation step";
}

TEST_F(EngineTest, componentAddedByNameRunsAwakeAtOnce) {
    GameObject& o = engine.createObject("o");
    Component* c = o.addComponent("Recorder");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(take(), (Log{"?:Awake", "?:OnEnable"}));
    EXPECT_EQ(c->className(), "Recorder");
    // An unknown class asked for in code gives null, whereas the same mistake in a content file is
    // a ContentError (see BadClass below).
    EXPECT_EQ(o.addComponent("NoSuchClass"), nullptr);
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"?:Start", "?:Update"}));
}

TEST_F(EngineTest, destroyAndSceneLoadWaitForTheEndOfTheFrame) {
    engine.loadScene("Order");
    engine.frame(0.02f);
    engine.frame(0.02f);
    take();
    GameObject* a = engine.find("A");
    // destroy runs OnDisable at once and hides the object from lookups, but the object itself
    // lives until the end of the frame. So "a:Destroyed" is the last entry, after the Updates of
    // the others.
    engine.destroy(*a);
    EXPECT_EQ(engine.find("A"), nullptr) << "a dying object is no longer found";
    EXPECT_EQ(take(), (Log{"a:OnDisable"}));
    engine.frame(0.02f);
    Log frame = take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "a:Update"), 0);
    EXPECT_EQ(frame.back(), "a:Destroyed");

    engine.loadScene("Order");
    EXPECT_NE(engine.find("Root"), nullptr) << "the old scene stays until the end of the frame";
    engine.frame(0.02f);
    EXPECT_EQ(engine.activeSceneName(), "Order");
    // A was destroyed above, so finding it again proves that this is the newly built scene and not
    // the old one.
    EXPECT_NE(engine.find("A"), nullptr);
}

TEST_F(EngineTest, delayedDestroyCountsGameTime) {
    GameObject& o = engine.createObject("o");
    engine.destroy(o, 1.0f);
    engine.time.timeScale = 0;
    for (int i = 0; i < 100; ++i) engine.frame(0.02f);
    EXPECT_NE(engine.find("o"), nullptr);
    engine.time.timeScale = 1;
    for (int i = 0; i < 49; ++i) engine.frame(0.02f);
    EXPECT_NE(engine.find("o"), nullptr);
    engine.frame(0.02f);
    engine.frame(0.02f);
    EXPECT_EQ(engine.find("o"), nullptr);
}

TEST_F(EngineTest, keepAliveRuleDestroysTheSecondCopyOnly) {
    // The rule makes a copy leave only when there are exactly two: of three, all stay. The first
    // frame runs the Starts, and the count is taken after the second, when a destroyed copy is
    // gone.
    struct Case { int copies; int survivors; } cases[] = {{1, 1}, {2, 1}, {3, 3}};
    for (auto [copies, survivors] : cases) {
        Engine e(INKROLL_TEST_CONTENT_DIR);
        e.registry.add<KeepAlive>("KeepAlive");
        for (int i = 0; i < copies; ++i) {
            GameObject& o = e.createObject("keeper");
            o.setTag("Keeper");
            o.addComponent("KeepAlive");
        }
        e.frame(0.02f);
        e.frame(0.02f);
        EXPECT_EQ(e.countWithTag("Keeper"), survivors) << copies << " copies";
    }
}

TEST_F(EngineTest, keptObjectSurvivesReloadAndTheNewcomerLeaves) {
    engine.loadScene("Keeper");
    engine.frame(0.02f);
    engine.frame(0.02f);
    GameObject* first = engine.findWithTag("Keeper");
    ASSERT_NE(first, nullptr);
    // The kept object goes by its tag, so the new name doesn't stop it from being recognised as
    // the keeper when the scene comes again. Three frames follow: the first ends with the load,
    // the next runs the newcomer's Start.
    first->name = "first";
    engine.loadScene("Keeper");
    engine.frame(0.02f);
    engine.frame(0.02f);
    engine.frame(0.02f);
    ASSERT_EQ(engine.countWithTag("Keeper"), 1);
    EXPECT_EQ(engine.findWithTag("Keeper"), first);
    EXPECT_EQ(engine.find("Other")->name, "Other") << "the rest of the scene was rebuilt";
}

// Loading a scene brings no second copy of an alive keeper that it places from the same
// template: the copy is not built at all (the keepers' rule would destroy it at its creation),
// unless the file's copy would not meet that rule.
TEST_F(EngineTest, aSceneBuildsNoSecondCopyOfAKeeperItPlacesAgain) {
    struct Case {
        const char* then;
        int keeperObjects;  // objects named "Keeper" after the load, inactive ones too
        bool copyAwoke;
    } cases[] = {
        {"KeeperPlaced", 1, false},
        {"KeeperPlacedTwice", 3, true},     // two copies in the file: the rule keeps all three
        {"KeeperPlacedInactive", 2, false},  // an inactive copy never runs the rule: built, stays
        {"KeeperRetagged", 2, true},         // another tag: not that keeper's copy
    };
    for (const Case& c : cases) {
        Engine e(INKROLL_TEST_CONTENT_DIR);
        e.registry.add<Recorder>("Recorder");
        e.registry.add<KeepAlive>("KeepAlive");
        e.loadScene("KeeperPlaced");
        e.frame(0.02f);
        e.frame(0.02f);
        GameObject* kept = e.findWithTag("Keeper");
        ASSERT_NE(kept, nullptr);
        // Drops the entries of the first load, so that "k:Awake" below can only come from a second
        // copy and "o:Awake" only from the second scene.
        take();
        e.loadScene(c.then);
        e.frame(0.02f);
        e.frame(0.02f);
        e.frame(0.02f);
        // Counted over all objects because a lookup by tag would not show the copies that are
        // inactive or carry another tag.
        const auto named = std::count_if(e.objects().begin(), e.objects().end(),
                                         [](const auto& o) { return o->name == "Keeper"; });
        EXPECT_EQ(named, c.keeperObjects) << c.then;
        EXPECT_EQ(e.findWithTag("Keeper"), kept) << c.then;
        const std::vector<std::string> log = take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "k:Awake") > 0, c.copyAwoke) << c.then;
        EXPECT_EQ(std::count(log.begin(), log.end(), "o:Awake"), 1) << c.then << ": the rest of the scene was built";
    }
}

// A scene loaded again follows the plan its first build left: the same objects, fields,
// references (to the new objects) and creation steps as that first, fully checked build.
TEST_F(EngineTest, aSceneLoadedAgainBuildsWhatItsFirstLoadBuilt) {
    // Turns each object into one line of text, in the engine's order, so two builds can be
    // compared as lists. References are written as paths: a rebuilt scene has new objects at other
    // addresses, and comparing pointers would always fail.
    auto describeScene = [this] {
        std::vector<std::string> out;
        auto pathOf = [](const GameObject* o) { return o ? o->path() : std::string("none"); };
        for (const auto& o : engine.objects()) {
            const Transform& t = o->transform();
            std::string line = o->path() + " tag " + o->tag() + (o->activeSelf() ? " on" : " off");
            for (float v : {t.localPosition.x, t.localPosition.y, t.localPosition.z, t.localRotation, t.localScale.x,
                            t.localScale.y, t.localScale.z})
                line += " " + std::to_string(v);
            for (const auto& c : o->components())
                if (auto* r = dynamic_cast<const Recorder*>(c.get())) {
                    line += " [" + r->label + (r->enabled() ? "" : " disabled") + " " + pathOf(r->friendObject) + " " +
                            pathOf(r->friendRecorder ? &r->friendRecorder->gameObject() : nullptr) + " " +
                            (r->clone ? r->clone->name : "none");
                    for (int n : r->numbers) line += " " + std::to_string(n);
                    line += "]";
                }
            out.push_back(line);
        }
        return out;
    };
    std::vector<std::string> first, firstLog;
    // Round 0 supplies the expected result, rounds 1 and 2 must repeat it. Of the two frames, the
    // first ends with the load and the second runs the new objects' Start and Update.
    for (int round = 0; round < 3; ++round) {
        engine.loadScene("Replanned");
        engine.frame(0.02f);
        engine.frame(0.02f);
        const std::vector<std::string> built = describeScene();
        const std::vector<std::string> log = take();
        if (round == 0) {
            first = built;
            firstLog = log;
            // Without a fixed count, a scene that built nothing at all would match itself in the
            // later rounds.
            ASSERT_EQ(first.size(), 6u);
            continue;
        }
        EXPECT_EQ(built, first) << "round " << round;
        // The old scene has its last frame and goes (OnDisable, Destroyed); from the new scene's
        // first creation step on, the same steps as the first load's.
        std::vector<std::string> steps;
        // If "a:Awake" is missing, find returns the end, the copy stays empty and the comparison
        // fails. Destroyed entries are filtered out because the old objects may still go after the
        // new ones have begun.
        std::copy_if(std::find(log.begin(), log.end(), "a:Awake"), log.end(), std::back_inserter(steps),
                     [](const std::string& l) { return l.find("Destroyed") == std::string::npos; });
        EXPECT_EQ(steps, firstLog) << "round " << round;
    }
}

TEST_F(EngineTest, requiredLookupsNameWhatIsMissingAndOptionalOnesReturnNull) {
    GameObject& holder = engine.createObject("holder");
    holder.setTag("Holder");
    // The downcast is valid because the name "Recorder" was registered for that very class.
    Recorder& recorder = static_cast<Recorder&>(*holder.addComponent("Recorder"));
    GameObject& bare = engine.createObject("bare");
    bare.setTag("Bare");
    GameObject& hidden = engine.createObject("hidden");
    hidden.setTag("Hidden");
    hidden.addComponent("KeepAlive");
    hidden.setActive(false);

    EXPECT_EQ(&engine.require<Recorder>("Holder"), &recorder);
    EXPECT_EQ(&engine.require<Recorder>(), &recorder);
    EXPECT_EQ(&engine.requireObject("Bare"), &bare);
    EXPECT_EQ(engine.mayFind<Recorder>("Holder"), &recorder);

    // The lookups are stored as functions so that each runs inside the try below. The whole
    // message is compared here, not a part of it.
    struct Case { const char* what; std::function<void()> lookup; const char* message; } cases[] = {
        {"no such tag", [&] { engine.require<Recorder>("Nobody"); }, "no active object tagged \"Nobody\""},
        {"object without the class", [&] { engine.require<Recorder>("Bare"); }, "the object tagged \"Bare\" has no Recorder"},
        {"inactive object", [&] { engine.requireObject("Hidden"); }, "no active object tagged \"Hidden\""},
        {"class nowhere active", [&] { engine.require<KeepAlive>(); }, "no active object has a KeepAlive"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const MissingObject& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    EXPECT_EQ(engine.mayFind<Recorder>("Bare"), nullptr);
    EXPECT_EQ(engine.mayFind<Recorder>("Nobody"), nullptr);
    EXPECT_EQ(engine.mayFind<KeepAlive>("Hidden"), nullptr);
}

TEST_F(EngineTest, cloneAsTheTemplatePlacesItKeepsItsTransformAndActiveState) {
    // These templates are made from JSON in the code, with no file behind them. Plain's position
    // has two numbers, and its clones are expected at z 0.
    const Template parked{"Parked", "", Json::parse(R"({"name": "Parked", "active": false, "position": [5, 6, 2],
        "rotation": 30, "components": [{"class": "Recorder", "label": "p"}]})")};
    const Template plain{"Plain", "", Json::parse(R"({"name": "Plain", "position": [-1, 4]})")};
    // Without a value for active, the clone takes the template's own state; a value overrides it
    // in either direction. Position and rotation come from the template in all four cases.
    struct Case { const Template* t; std::optional<bool> active; bool activeAfter; Vec3 position; float rotation; } cases[] = {
        {&parked, std::nullopt, false, {5, 6, 2}, 30},
        {&parked, true, true, {5, 6, 2}, 30},
        {&plain, std::nullopt, true, {-1, 4, 0}, 0},
        {&plain, false, false, {-1, 4, 0}, 0},
    };
    // Each template is cloned twice: the first clone reads its description, the second its plan.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            GameObject& o = c.active ? engine.instantiateAsPlaced(*c.t, *c.active) : engine.instantiateAsPlaced(*c.t);
            EXPECT_EQ(o.activeSelf(), c.activeAfter) << c.t->name << " round " << round;
            EXPECT_EQ(o.parent(), nullptr);
            EXPECT_EQ(o.transform().position(), c.position) << c.t->name;
            EXPECT_FLOAT_EQ(o.transform().rotation(), c.rotation) << c.t->name;
        }
    }
    // The engine leaves the plan in the template itself, although the template is const here.
    EXPECT_NE(parked.plan, nullptr);
    Log expected;
    // Only the second case both holds a Recorder and ends up active, which gives one pair of
    // entries per round. The inactive parked clones log nothing, and Plain has no component.
    for (int round = 0; round < 2; ++round) expected.insert(expected.end(), {"p:Awake", "p:OnEnable"});
    EXPECT_EQ(take(), expected) << "only the clones asked active ran their creation steps";
}

TEST_F(EngineTest, buttonStyleCallsReachRegisteredOperations) {
    GameObject& o = engine.createObject("o");
    auto& r = o.addComponent<Recorder>();
    r.label = "r";
    take();
    LoadContext ctx;
    ctx.engine = &engine;
    ctx.file = "test";
    const ClassInfo* info = engine.registry.find("Recorder");
    // The method is found by its registered name and its arguments are read from JSON. A missing
    // argument and an unknown name are both reported as ContentError.
    info->call(r, "Say", Json::array({"hello"}), ctx);
    EXPECT_EQ(take(), (Log{"r:hello"}));
    EXPECT_THROW(info->call(r, "Say", Json::array(), ctx), ContentError);
    EXPECT_THROW(info->call(r, "Shout", Json::array({"x"}), ctx), ContentError);
}

// ---- content errors ----

TEST_F(EngineTest, brokenContentNamesFileObjectAndField) {
    struct Case { const char* scene; const char* expected; } cases[] = {
        {"BadClass", "object \"thing\": unknown class \"Nope\""},
        {"BadField", "object \"thing\", component Recorder: field \"lable\": unknown field"},
        {"BadType", "object \"thing\", component Recorder: field \"label\": expects a text"},
        {"BadRef", "object \"thing\", component Recorder: field \"friendObject\": no object \"Ghost\""},
        {"BadTemplate", "field \"clone\": template \"missing\" cannot be loaded"},
        {"Missing", "scenes/Missing.json: cannot be read"},
    };
    // The exception comes out of frame, where the load really happens. Each case has its own
    // engine, so a failed load can't affect the next one.
    for (auto [scene, expected] : cases) {
        Engine e(INKROLL_TEST_CONTENT_DIR);
        e.registry.add<Recorder>("Recorder");
        e.loadScene(scene);
        try {
            e.frame(0.02f);
            ADD_FAILURE() << scene << " loaded";
        } catch (const ContentError& err) {
            std::string msg = err.what();
            EXPECT_NE(msg.find(expected), std::string::npos) << msg;
            EXPECT_NE(msg.find(std::string(scene) + ".json"), std::string::npos) << msg;
        }
    }
}

// ---- routines ----

class Waiter final : public Component {
public:
    static void describe(Describe<Waiter>&) {}
    std::vector<std::string> marks;
    Routine game(float s) {
        co_await waitGameSeconds(s);
        marks.push_back("game");
    }
    Routine real(float s) {
        co_await waitRealSeconds(s);
        marks.push_back("real");
    }
    // This one never returns: it ends only through stopRoutine, deactivation or destruction.
    Routine everyFrame() {
        marks.push_back("first step runs at once");
        for (;;) {
            co_await nextFrame();
            marks.push_back("frame");
        }
    }
};

TEST(Routines, gameTimeStopsAtTimeScaleZeroRealTimeDoesNot) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    auto& w = e.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.game(1.0f));
    w.startRoutine(w.real(1.0f));
    e.time.timeScale = 0;
    // Sixty frames of 1/60 s make one real second and no game time, so only the real wait ends.
    // The game wait then needs its own sixty frames, and must end on the sixtieth even though
    // float sums of 1/60 need not give exactly 1.
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(w.marks, (std::vector<std::string>{"real"}));
    e.time.timeScale = 1;
    for (int i = 0; i < 59; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(w.marks.size(), 1u) << "one frame short of a second";
    e.frame(1.0f / 60);
    EXPECT_EQ(w.marks, (std::vector<std::string>{"real", "game"}));
}

TEST(Routines, waitsCountFromTheNextFrameAndStepOncePerFrame) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    auto& w = e.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.everyFrame());
    EXPECT_EQ(w.marks.size(), 1u);
    e.frame(0.02f);
    e.frame(0.02f);
    // One mark from the start itself and one for each of the two frames.
    EXPECT_EQ(w.marks.size(), 3u);
}

TEST(Routines, endWithDeactivationStopAndDestruction) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    GameObject& o = e.createObject("w");
    auto& w = o.addComponent<Waiter>();
    w.startRoutine(w.everyFrame());
    // The wait of 0.05 s is shorter than the frame of 0.1 s, so the mark would appear if the stop
    // had no effect.
    int id = w.startRoutine(w.game(0.05f));
    w.stopRoutine(id);
    e.frame(0.1f);
    EXPECT_EQ(std::count(w.marks.begin(), w.marks.end(), "game"), 0) << "stopped one by one";
    o.setActive(false);
    o.setActive(true);
    // Read after the object is active again: switching it back on must not revive the routine.
    std::size_t before = w.marks.size();
    e.frame(0.02f);
    EXPECT_EQ(w.marks.size(), before) << "deactivation ended the routine";
    w.startRoutine(w.everyFrame());
    e.destroy(o);
    e.frame(0.02f);  // the object and its routine are gone without a crash
    EXPECT_EQ(e.find("w"), nullptr);
    GameObject& off = e.createObject("off");
    off.setActive(false);
    auto& idle = off.addComponent<Waiter>();
    // Not even the first step runs, unlike on an active object, where it runs inside startRoutine.
    idle.startRoutine(idle.everyFrame());
    EXPECT_TRUE(idle.marks.empty()) << "an inactive object starts no routine";
}

// ---- time ----

class StepCounter final : public Component {
public:
    static void describe(Describe<StepCounter>&) {}
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Update runs in object creation order, then component order, also for a component added at
// run time to an older object and for objects made in a frame; components without an Update of
// their own leave their neighbours' order alone.
TEST_F(EngineTest, updateFollowsCreationOrderWhateverWasAddedLater) {
    class Quiet final : public Component {};  // no Update of its own
    GameObject& first = engine.createObject("first");
    first.addComponent<Quiet>();
    first.addComponent<Recorder>().label = "first";
    GameObject& second = engine.createObject("second");
    second.addComponent<Recorder>().label = "second";
    engine.frame(0.02f);
    engine.frame(0.02f);
    take();

    // Both additions come after "second" was made, yet "first-late" must update before it: the age
    // of the object counts first, then the component's place on it.
    first.addComponent<Recorder>().label = "first-late";
    engine.createObject("third").addComponent<Recorder>().label = "third";
    engine.frame(0.02f);  // their Start
    take();
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"first:Update", "first-late:Update", "second:Update", "third:Update"}));

    // One is switched off as a component, the other as a whole object. Coming back, each must
    // return to its old place; appending it on activation would put "third" first.
    second.getComponent<Recorder>()->setEnabled(false);
    first.setActive(false);
    take();
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"third:Update"}));
    first.setActive(true);
    second.getComponent<Recorder>()->setEnabled(true);
    take();
    engine.frame(0.02f);
    EXPECT_EQ(take(), (Log{"first:Update", "first-late:Update", "second:Update", "third:Update"}));
}

// The main camera is the first active camera tagged "MainCamera", whatever changed since it was
// last asked for: the engine keeps the answer only until a lookup's answer may change.
TEST(MainCamera, followsEveryChangeOfTagActivityAndLife) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    GameObject& first = e.createObject("first");
    Camera& firstCamera = first.addComponent<Camera>();
    GameObject& second = e.createObject("second");
    Camera& secondCamera = second.addComponent<Camera>();
    second.setTag("MainCamera");
    // The first object gets the tag while inactive, so it must not win yet although it is the
    // older one. No frame runs in this test: every answer has to change through the calls alone.
    first.setActive(false);
    first.setTag("MainCamera");
    EXPECT_EQ(Camera::main(e), &secondCamera);
    EXPECT_EQ(Camera::main(e), &secondCamera) << "asked again, unchanged";
    second.setActive(false);
    first.setActive(true);
    EXPECT_EQ(Camera::main(e), &firstCamera) << "the second deactivated, the first activated";
    second.setActive(true);
    first.setActive(false);
    EXPECT_EQ(Camera::main(e), &secondCamera) << "the first deactivated";
    GameObject& holder = e.createObject("holder");
    second.setParent(&holder);
    holder.setActive(false);
    EXPECT_EQ(Camera::main(e), nullptr) << "the second's parent deactivated";
    holder.setActive(true);
    second.setTag("Untagged");
    EXPECT_EQ(Camera::main(e), nullptr) << "the second untagged";
    first.setActive(true);
    e.destroy(first);
    EXPECT_EQ(Camera::main(e), nullptr) << "the first being destroyed";
    GameObject& late = e.createObject("late");
    late.setTag("MainCamera");
    EXPECT_EQ(Camera::main(e), nullptr) << "tagged, but no camera yet";
    // The answer before this was null, and adding the component has to drop that kept answer as
    // well.
    Camera& lateCamera = late.addComponent<Camera>();
    EXPECT_EQ(Camera::main(e), &lateCamera);
}

// The view's corner follows every change of the camera's size, its reference aspect and the
// screen, asked for again after each.
TEST(MainCamera, viewFollowsSizeAspectAndScreen) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    e.screen = {1600, 800};
    Camera& camera = e.createObject("camera").addComponent<Camera>();
    camera.orthographicSize = 100;
    // The changes build on each other. At size 100 a screen of 1600 by 800 has aspect 2, so the
    // corner lies at -200, -100. Size 50 halves both, and the square screen brings the left edge
    // to -50. The last case moves a view reaching 100 each way to 10, 20, which gives -90 and -80.
    struct Case {
        const char* name;
        std::function<void()> change;
        float left, bottom;
    } cases[] = {
        {"as made", [] {}, -200, -100},
        {"size", [&] { camera.orthographicSize = 50; }, -100, -50},
        {"screen", [&] { e.screen = {800, 800}; }, -50, -50},
        {"reference aspect", [&] { camera.referenceAspect = 4; }, -100, -100},
        {"moved", [&] { camera.transform().localPosition = {10, 20, 0}; }, -90, -80},
    };
    for (const Case& c : cases) {
        c.change();
        const Vec3 corner = camera.viewportToWorld({0, 0, 0});
        EXPECT_FLOAT_EQ(corner.x, c.left) << c.name;
        EXPECT_FLOAT_EQ(corner.y, c.bottom) << c.name;
    }
}

TEST(Time, physicsStepsFollowScaledTimeAndAStallIsCapped) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    auto& c = e.createObject("c").addComponent<StepCounter>();
    // A frame of no time gets the object's Start done without a physics step.
    e.frame(0.0f);  // Start
    for (int i = 0; i < 50; ++i) e.frame(0.02f);
    EXPECT_EQ(c.steps, 50);
    e.time.timeScale = 0;
    for (int i = 0; i < 50; ++i) e.frame(0.02f);
    EXPECT_EQ(c.steps, 50) << "no physics step at time scale 0";
    e.time.timeScale = 1;
    // The cap of 0.1 s holds five steps of 0.02 s, so the count goes from 50 to 55.
    e.frame(10.0f);
    EXPECT_EQ(c.steps, 55) << "a 10 s stall counts as the 0.1 s cap";
    // A NaN added to a running time sum would stay there and make every later comparison false.
    // The ordinary frame at the end shows that the clock did not take it in.
    e.frame(NAN);
    e.frame(-1.0f);
    EXPECT_EQ(c.steps, 55) << "a frame of no time or of nonsense takes no step";
    e.frame(0.02f);
    EXPECT_EQ(c.steps, 56) << "and the clock goes on after it";
}

// A time scale no frame can follow is followed up to the step cap: each frame ends, and the
// world goes on at normal speed once the scale is back to 1.
TEST(Time, aFrameTakesNoMoreThanTheStepCap) {
    Engine e(INKROLL_TEST_CONTENT_DIR);
    auto& c = e.createObject("c").addComponent<StepCounter>();
    e.frame(0.0f);
    // 0.1 s at this scale would be 10 million seconds, or 500 million steps of 0.02 s, in a single
    // frame.
    e.time.timeScale = 1e8f;
    e.frame(0.1f);
    EXPECT_EQ(c.steps, e.time.maximumStepsPerFrame);
    e.time.timeScale = Time::maximumTimeScale;
    e.frame(0.1f);
    EXPECT_EQ(c.steps, 2 * e.time.maximumStepsPerFrame);
    e.time.timeScale = 1;
    // Ten ordinary frames must give exactly ten steps. Time held back by the cap would show up
    // here as extra ones.
    for (int i = 0; i < 10; ++i) e.frame(0.02f);
    EXPECT_EQ(c.steps, 2 * e.time.maximumStepsPerFrame + 10) << "nothing of the dropped time is left over";
}

}  // namespace
