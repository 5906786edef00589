// The scenario runner: what each step prints, when input is seen, how time advances, and
// errors that name the failing step.
#include "platform/ScenarioRunner.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// A nested record: it checks that a whole struct goes through JSON as an object and that a dotted
// field can reach one member of it.
struct Stats {
    int lives = 0;
    std::string title;
    static void describe(Describe<Stats>& d) { d.field("lives", &Stats::lives).field("title", &Stats::title); }
};

// Fields of every kind for get and set, and a log of the input each frame saw.
class Probe final : public Component {
public:
    std::string label;
    float speed = 0;
    bool play = false;
    // References to objects are written and read in scenarios as paths such as "Canvas/Button".
    GameObject* target = nullptr;
    Stats stats;
    std::vector<Stats> history;
    // A reference to a component on another object, null until a step sets it; dotted fields pass
    // through it.
    Probe* partner = nullptr;
    int score = 0;
    int updates = 0;
    int heldFrames = 0;
    std::vector<std::string> events;  // "frame what" for each frame whose input was not quiet

    // The strings here are what "field" and "method" in a step are matched against, so renaming
    // one breaks the scenarios below even though the C++ still compiles.
    static void describe(Describe<Probe>& d) {
        d.field("label", &Probe::label)
            .field("speed", &Probe::speed)
            .field("play", &Probe::play)
            .field("target", &Probe::target)
            .field("stats", &Probe::stats)
            .field("history", &Probe::history)
            .field("partner", &Probe::partner)
            .field("score", &Probe::score)
            .field("updates", &Probe::updates)
            .field("heldFrames", &Probe::heldFrames)
            .field("events", &Probe::events)
            .method("Add", &Probe::Add)
            .method("AddAndTell", &Probe::AddAndTell)
            .method("IsPlaying", &Probe::IsPlaying)
            .method("Label", &Probe::Label);
    }
    // Returns nothing while AddAndTell returns the new score; the pair shows that a call step
    // prints a line just when there is a value.
    void Add(int n) { score += n; }
    int AddAndTell(int n) { return score += n; }
    bool IsPlaying() const { return play; }
    std::string Label() const { return label; }

    // Writes down a frame's input as a single string with the frame number in front, such as "2
    // down began@1000,1140". Holding is counted separately, because a pointer held still must
    // leave no entry.
    void Update() override {
        ++updates;
        const Input& in = engine().input;
        if (in.pointerHeld()) ++heldFrames;
        std::string seen;
        if (in.pointerDown()) seen += " down";
        if (in.pointerUp()) seen += " up";
        if (in.spaceDown()) seen += " space-down";
        if (in.spaceUp()) seen += " space-up";
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.touch(i);
            // A resting touch has to be passed over here: the phase names below treat whatever is
            // neither began nor moved as ended.
            if (t.phase == TouchPhase::stationary) continue;
            const char* phase = t.phase == TouchPhase::began ? "began" : t.phase == TouchPhase::moved ? "moved" : "ended";
            // Rounded to whole pixels so that the expected strings don't depend on float noise
            // from the world-to-screen conversion.
            seen += " " + std::string(phase) + "@" + std::to_string(std::lround(t.position.x)) + "," +
                    std::to_string(std::lround(t.position.y));
        }
        if (!seen.empty()) events.push_back(std::to_string(engine().time.frameCount) + seen);
    }
};

// The newline that ends the last line does not produce an extra empty entry, so the result can be
// compared directly with the expected list.
Lines splitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scenario that loads the test scene, then runs the given steps (a JSON list body).
std::string afterLoad(const std::string& steps) { return R"({"steps": [{"load": "ScenarioPlay"}, )" + steps + "]}"; }

// Must run before a scene is loaded, since the scene's content names its component classes by
// these strings.
void registerClasses(Engine& e) {
    e.registry.add<Camera>("Camera");
    e.registry.add<Probe>("Probe");
}

// The message of the ScenarioError a scenario stops with, run on a fresh engine.
std::string errorOf(const std::string& scenario) {
    // A fresh engine for each scenario keeps objects, input and time from one case out of the
    // next.
    Engine e(INKROLL_TEST_CONTENT_DIR);
    registerClasses(e);
    std::ostringstream sink;
    try {
        // Just ScenarioError is caught. Another kind of exception leaves the function and fails
        // the test, so a wrong error type is not mistaken for a wrong message.
        ScenarioRunner(e, sink).run(OrderedJson::parse(scenario));
    } catch (const ScenarioError& error) {
        return error.what();
    }
    // Returned when the scenario unexpectedly succeeds; it matches none of the expected messages.
    return "no error";
}

class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest() : engine(INKROLL_TEST_CONTENT_DIR) { registerClasses(engine); }

    // Clears the output but keeps the engine and the runner, so a second call carries on with the
    // loaded scene, the frame count and the changes made by the first.
    Lines run(const std::string& scenario) {
        out.str("");
        runner.run(OrderedJson::parse(scenario));
        return splitLines(out.str());
    }
    // Dereferences without a check, so the scene with "Ball" must have been loaded first.
    Probe& ball() { return *engine.find("Ball")->getComponent<Probe>(); }

    Engine engine;
    std::ostringstream out;
    // Built from the two members above, so it has to stay declared after them.
    ScenarioRunner runner{engine, out};
};

TEST_F(ScenarioRunnerTest, readingStepsPrintTheStepWithItsValue) {
    struct Case {
        std::string step, value;
    };
    // The rows cover lookup by tag and by path, an inactive object found by its path, a reference
    // printed as a path, a record, and floats that keep their decimal point. One row puts its keys
    // in another order, which the printed line must preserve.
    const std::vector<Case> cases{
        {R"({"get":"tag:Player","component":"Probe","field":"speed"})", "5.0"},
        {R"({"get":"tag:Player","component":"Probe","field":"play"})", "false"},
        {R"({"get":"Canvas/Button","component":"Probe","field":"label"})", R"("button")"},
        {R"({"get":"Ball","component":"Probe","field":"target"})", R"("Canvas/Button")"},
        {R"({"get":"Ball","component":"Probe","field":"stats"})", R"({"lives":3,"title":"rookie"})"},
        {R"({"field":"label","component":"Probe","get":"Ball"})", R"("ball")"},
        {R"({"position":"tag:Player"})", "[1.0,2.0,3.0]"},
        {R"({"position":"Canvas/Hidden"})", "[0.0,0.0,0.0]"},
        {R"({"count":"Line"})", "2"},
        {R"({"count":"Nobody"})", "0"},
        {R"({"timeScale":null})", "1.0"},
    };
    std::string steps;
    Lines expected;
    for (const auto& c : cases) {
        steps += (steps.empty() ? "" : ",") + c.step;
        // The expected line is the step with its closing brace replaced by the value:
        // {"count":"Line"} becomes {"count":"Line","value":2}. This works because the steps above
        // are written without spaces, just as the runner prints them.
        expected.push_back(c.step.substr(0, c.step.size() - 1) + R"(,"value":)" + c.value + "}");
    }
    EXPECT_EQ(run(afterLoad(steps)), expected);
}

TEST_F(ScenarioRunnerTest, writingStepsPrintNothingAndChangeWhatIsRead) {
    // Eight writing steps come first and print nothing, so the seven lines expected below belong
    // to the seven reads. A position of two numbers leaves z alone: the object at [1, 2, 3] ends
    // at [0, 2400, 3]. The two calls add 2 and 3 to give a score of 5, and timeScale writes when
    // given a number but reads when given null.
    Lines lines = run(afterLoad(R"(
        {"set": "Ball", "component": "Probe", "field": "speed", "value": 1500},
        {"set": "Ball", "component": "Probe", "field": "target", "value": "Main Camera"},
        {"set": "Ball", "component": "Probe", "field": "stats", "value": {"lives": 1, "title": "pro"}},
        {"call": "Ball", "component": "Probe", "method": "Add", "args": [2]},
        {"call": "Ball", "component": "Probe", "method": "Add", "args": [3]},
        {"position": "tag:Player", "value": [0, 2400]},
        {"position": "Canvas/Button", "value": [4, 5, 6]},
        {"timeScale": 0.5},
        {"get": "Ball", "component": "Probe", "field": "speed"},
        {"get": "Ball", "component": "Probe", "field": "target"},
        {"get": "Ball", "component": "Probe", "field": "stats"},
        {"get": "Ball", "component": "Probe", "field": "score"},
        {"position": "Ball"},
        {"position": "Canvas/Button"},
        {"timeScale": null})"));
    EXPECT_EQ(lines, (Lines{
                         R"({"get":"Ball","component":"Probe","field":"speed","value":1500.0})",
                         R"({"get":"Ball","component":"Probe","field":"target","value":"Main Camera"})",
                         R"({"get":"Ball","component":"Probe","field":"stats","value":{"lives":1,"title":"pro"}})",
                         R"({"get":"Ball","component":"Probe","field":"score","value":5})",
                         R"({"position":"Ball","value":[0.0,2400.0,3.0]})",
                         R"({"position":"Canvas/Button","value":[4.0,5.0,6.0]})",
                         R"({"timeScale":null,"value":0.5})",
                     }));
    EXPECT_EQ(engine.time.timeScale, 0.5f);
}

TEST_F(ScenarioRunnerTest, callsPrintWhatTheOperationReturnsAndObjectStateIsRead) {
    // The first call returns nothing and prints nothing, yet its 2 is in the 5 that the second one
    // reports. "active" and "enabled" read without a "value" and write with one. "active" reports
    // the state within the hierarchy, so the button reads false once its parent is switched off.
    Lines lines = run(afterLoad(R"(
        {"call": "Ball", "component": "Probe", "method": "Add", "args": [2]},
        {"call": "Ball", "component": "Probe", "method": "AddAndTell", "args": [3]},
        {"call": "Ball", "component": "Probe", "method": "IsPlaying"},
        {"call": "Canvas/Button", "component": "Probe", "method": "Label"},
        {"active": "Canvas/Hidden"},
        {"active": "Canvas/Hidden", "value": true},
        {"active": "Canvas/Hidden"},
        {"active": "Canvas", "value": false},
        {"active": "Canvas/Button"},
        {"enabled": "Ball", "component": "Probe"},
        {"enabled": "Ball", "component": "Probe", "value": false},
        {"enabled": "Ball", "component": "Probe"},
        {"scale": "Ball"})"));
    EXPECT_EQ(lines, (Lines{
                         R"({"call":"Ball","component":"Probe","method":"AddAndTell","args":[3],"value":5})",
                         R"({"call":"Ball","component":"Probe","method":"IsPlaying","value":false})",
                         R"({"call":"Canvas/Button","component":"Probe","method":"Label","value":"button"})",
                         R"({"active":"Canvas/Hidden","value":false})",
                         R"({"active":"Canvas/Hidden","value":true})",
                         R"({"active":"Canvas/Button","value":false})",
                         R"({"enabled":"Ball","component":"Probe","value":true})",
                         R"({"enabled":"Ball","component":"Probe","value":false})",
                         R"({"scale":"Ball","value":[1.0,1.0,1.0]})",
                     }));
    EXPECT_FALSE(engine.find("Canvas/Button")->activeInHierarchy()) << "the parent was deactivated";
    // The second run has no load, so it continues with Ball's component still disabled. The count
    // is taken just before it, which makes the comparison independent of earlier frames.
    const int updates = ball().updates;
    run(R"({"steps": [{"frames": 2}]})");
    EXPECT_EQ(ball().updates, updates) << "a disabled component gets no Update";
}

TEST_F(ScenarioRunnerTest, dottedFieldsReachIntoRecordsListsAndReferencedComponents) {
    // A number in a dotted path is an index from 0 into a list, so "history.1" is the second
    // record. The list is first set as a whole with its titles left out, and one title is then
    // filled in alone. A path through "partner" lands on the component of the other object.
    Lines lines = run(afterLoad(R"(
        {"set": "Ball", "component": "Probe", "field": "stats.lives", "value": 9},
        {"set": "Ball", "component": "Probe", "field": "history", "value": [{"lives": 1}, {"lives": 2}]},
        {"set": "Ball", "component": "Probe", "field": "history.1.title", "value": "second"},
        {"set": "Ball", "component": "Probe", "field": "partner", "value": "Canvas/Button"},
        {"set": "Ball", "component": "Probe", "field": "partner.speed", "value": 7},
        {"get": "Ball", "component": "Probe", "field": "stats"},
        {"get": "Ball", "component": "Probe", "field": "history.1"},
        {"get": "Ball", "component": "Probe", "field": "partner.speed"},
        {"get": "Ball", "component": "Probe", "field": "target"})"));
    EXPECT_EQ(lines, (Lines{
                         R"({"get":"Ball","component":"Probe","field":"stats","value":{"lives":9,"title":"rookie"}})",
                         R"({"get":"Ball","component":"Probe","field":"history.1","value":{"lives":2,"title":"second"}})",
                         R"({"get":"Ball","component":"Probe","field":"partner.speed","value":7.0})",
                         R"({"get":"Ball","component":"Probe","field":"target","value":"Canvas/Button"})",
                     }));
    // Looked up directly on the button, so this shows that the write reached the referenced
    // component and not a copy held by Ball.
    EXPECT_EQ(engine.find("Canvas/Button")->getComponent<Probe>()->speed, 7.0f);
    EXPECT_EQ(ball().stats.title, "rookie") << "setting one field of a record keeps the others";
}

TEST_F(ScenarioRunnerTest, instantiatePlacesANamedActiveCloneAtTheRoot) {
    // The first clone gets a name and a place; the second gets neither and is found as "Piece" at
    // (3, 4). The child "Part" stays inactive although its root is active, and a single frame
    // gives the new clone exactly one Update.
    Lines lines = run(afterLoad(R"(
        {"instantiate": "ScenarioPiece", "world": [40, 50], "name": "Copy"},
        {"instantiate": "ScenarioPiece"},
        {"position": "Copy"},
        {"active": "Copy"},
        {"active": "Copy/Part"},
        {"get": "Copy", "component": "Probe", "field": "label"},
        {"frames": 1},
        {"get": "Copy", "component": "Probe", "field": "updates"},
        {"position": "Piece"})"));
    EXPECT_EQ(lines, (Lines{
                         R"({"position":"Copy","value":[40.0,50.0,0.0]})",
                         R"({"active":"Copy","value":true})",
                         R"({"active":"Copy/Part","value":false})",
                         R"({"get":"Copy","component":"Probe","field":"label","value":"piece"})",
                         R"({"get":"Copy","component":"Probe","field":"updates","value":1})",
                         R"({"position":"Piece","value":[3.0,4.0,0.0]})",
                     }));
    EXPECT_EQ(engine.find("Copy")->parent(), nullptr);
}

TEST_F(ScenarioRunnerTest, loadLeavesTheSceneActiveAfterOneFrameAndFramesAdvance) {
    run(R"({"frameTime": 0.02, "steps": [{"load": "ScenarioPlay"}]})");
    EXPECT_EQ(engine.activeSceneName(), "ScenarioPlay");
    // The load step itself runs one frame, and Ball gets no Update in it. Later tests depend on
    // this: the first frame after a load is number 2.
    EXPECT_EQ(engine.time.frameCount, 1);
    EXPECT_EQ(ball().updates, 0);

    // frameTime is given again because it belongs to the scenario and not to the engine; the frame
    // count, by contrast, continues from 1 to 31.
    run(R"({"frameTime": 0.02, "steps": [{"frames": 30}]})");
    EXPECT_EQ(engine.time.frameCount, 31);
    EXPECT_EQ(ball().updates, 30);
    EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, 0.02f);
}

TEST_F(ScenarioRunnerTest, secondsRunTheWholeFramesThatCoverThem) {
    struct Case {
        double frameTime;  // 0: the default
        double seconds;
        long frames;
    };
    // The seconds are divided by the frame time and rounded up: 0.05 / 0.02 = 2.5 gives 3 frames,
    // and 0.001 still costs a whole one. Values next to a whole number must not gain a frame from
    // float rounding, so 0.14 / 0.02 gives 7 and not 8, and 2.5 / 0.0166667, about 149.9997, gives
    // 150.
    const std::vector<Case> cases{
        {0.02, 0.05, 3}, {0.02, 0.04, 2}, {0.02, 0.14, 7}, {0.02, 0.001, 1}, {0.02, 0, 0}, {0, 0.1, 6}, {0, 1, 60}, {0.0166667, 2.5, 150},
    };
    for (const auto& c : cases) {
        Engine e(INKROLL_TEST_CONTENT_DIR);
        std::ostringstream sink;
        OrderedJson scenario{{"steps", {{{"seconds", c.seconds}}}}};
        // For 0 the key is left out, so the runner's own default applies: 0.1 s then takes 6
        // frames, which is 60 a second.
        if (c.frameTime > 0) scenario["frameTime"] = c.frameTime;
        ScenarioRunner(e, sink).run(scenario);
        EXPECT_EQ(e.time.frameCount, c.frames) << c.seconds << " s at " << c.frameTime;
    }
}

TEST_F(ScenarioRunnerTest, pointerAndKeyStepsAreSeenInTheNextFrame) {
    struct Case {
        std::string steps;
        Lines events;
        int heldFrames;
    };
    // The camera sits at (100, 0) with 2 pixels per unit on a 1920 x 1080 screen.
    const std::vector<Case> cases{
        {R"({"pointer": "down", "world": [120, 300]}, {"frames": 2},
            {"pointer": "hold", "world": [140, 290]}, {"frames": 1},
            {"pointer": "up"}, {"frames": 2})",
         {"2 down began@1000,1140", "4 moved@1040,1120", "5 up ended@1040,1120"}, 3},
        {R"({"pointer": "down", "screen": [10, 20]}, {"frames": 1},
            {"pointer": "hold", "screen": [15, 25]}, {"pointer": "hold", "screen": [30, 40]}, {"frames": 1},
            {"pointer": "up", "screen": [50, 60]}, {"frames": 1})",
         {"2 down began@10,20", "3 moved@30,40", "4 up ended@50,60"}, 2},
        {R"({"key": "Space", "down": true}, {"frames": 2}, {"key": "Space", "down": false}, {"frames": 1})",
         {"2 space-down", "4 space-up"}, 0},
    };
    for (const auto& c : cases) {
        Engine e(INKROLL_TEST_CONTENT_DIR);
        registerClasses(e);
        std::ostringstream sink;
        ScenarioRunner(e, sink).run(OrderedJson::parse(afterLoad(c.steps)));
        const Probe& probe = *e.find("Ball")->getComponent<Probe>();
        EXPECT_EQ(probe.events, c.events) << c.steps;
        // The frame of the release does not count as held: down for frames 2 to 4 and up in 5
        // makes 3.
        EXPECT_EQ(probe.heldFrames, c.heldFrames) << c.steps;
        // An ended touch is visible for the frame of its release and must be gone when that frame
        // is over, even if no further frame runs.
        EXPECT_EQ(e.input.touchCount(), 0) << c.steps;
    }
}

TEST_F(ScenarioRunnerTest, errorsNameTheFailingStep) {
    struct Case {
        // The expected text is what follows the step in the message; the prefix is put together in
        // the check below.
        std::string step, what;
    };
    // The steps are spelled as the runner prints them, since the message repeats the step. The
    // limit on seconds follows from the limit on frames: 10000000 / 60 is about 166667. The frame
    // count 9223372036854775808 is one more than a signed 64-bit integer holds, so it must be
    // refused before it can wrap. A null reference, an index past the end and an unknown name on a
    // dotted path each have a reason of their own.
    const std::vector<Case> cases{
        {R"({"jump":1})", R"(unknown verb "jump")"},
        {R"({"get":"Canvas/Foo","component":"Probe","field":"speed"})", R"(no object "Canvas/Foo")"},
        {R"({"position":"tag:Nobody"})", R"(no object "tag:Nobody")"},
        {R"({"get":"Ball","component":"Nope","field":"speed"})", R"(no component "Nope" on "Ball")"},
        {R"({"get":"Ball","component":"Probe","field":"nope"})", R"(component "Probe" has no field "nope")"},
        {R"({"set":"Ball","component":"Probe","field":"nope","value":1})", R"(component "Probe" has no field "nope")"},
        {R"({"get":"Ball","component":"Probe","feild":"speed"})", R"(unknown key "feild")"},
        {R"({"get":"Ball","component":"Probe"})", R"(needs "field")"},
        {R"({"get":"Ball","set":"Ball"})", R"(more than one verb: "set" and "get")"},
        {R"({"set":"Ball","component":"Probe","field":"speed","value":"fast"})", R"(field "speed": expects a number)"},
        {R"({"set":"Ball","component":"Probe","field":"target","value":"Ghost"})", R"(field "target": no object "Ghost")"},
        {R"({"call":"Ball","component":"Probe","method":"Jump"})", R"(component "Probe" has no operation "Jump")"},
        {R"({"call":"Ball","component":"Probe","method":"Add"})", R"(field "Add": expects 1 argument(s))"},
        {R"({"frames":-1})", R"("frames" expects a whole number from 0 to 10000000)"},
        {R"({"frames":9223372036854775808})", R"("frames" expects a whole number from 0 to 10000000)"},
        {R"({"frames":10000001})", R"("frames" expects a whole number from 0 to 10000000)"},
        {R"({"frames":1.5})", R"("frames" expects a whole number from 0 to 10000000)"},
        {R"({"seconds":1e+300})", R"("seconds" expects a number from 0 to 166667 (10000000 frames))"},
        {R"({"seconds":-1})", R"("seconds" expects a number from 0 to 166667 (10000000 frames))"},
        {R"({"timeScale":100000000.0})", R"("timeScale" expects a number from 0 to 100, or null to read it)"},
        {R"({"timeScale":-0.5})", R"("timeScale" expects a number from 0 to 100, or null to read it)"},
        {R"({"pointer":"hold","screen":[1,2]})", "the pointer is not down"},
        {R"({"pointer":"up"})", "the pointer is not down"},
        {R"({"pointer":"down"})", R"(needs "world" or "screen")"},
        {R"({"key":"Enter","down":true})", R"(the only key is "Space")"},
        {R"({"prefs":"gameData"})", "no preferences store"},
        {R"({"get":"Ball","component":"Probe","field":"stats.nope"})", R"(component "Probe" has no field "stats.nope")"},
        {R"({"get":"Ball","component":"Probe","field":"speed.x"})", R"(component "Probe" has no field "speed.x")"},
        {R"({"get":"Ball","component":"Probe","field":"partner.speed"})", R"("partner" of component "Probe" is null)"},
        {R"({"get":"Ball","component":"Probe","field":"history.0"})", R"("history.0" is past the end of a list of 0)"},
        {R"({"set":"Ball","component":"Probe","field":"stats.lives","value":"many"})", R"(field "stats.lives": expects a whole number)"},
        {R"({"active":"Ball","value":1})", R"("value" expects true or false)"},
        {R"({"call":"Canvas/Hidden/Sleeper","component":"Probe","method":"Add","args":[1]})",
         R"(component "Probe" on "Canvas/Hidden/Sleeper" has not been created yet: its object was never active)"},
        {R"({"enabled":"Ball","component":"Nope"})", R"(no component "Nope" on "Ball")"},
        {R"({"instantiate":"Nothing"})", R"(no template "Nothing")"},
        {R"({"instantiate":"ScenarioPiece","world":[1]})", R"("world" expects [x, y])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(afterLoad(c.step)), "step 2 " + c.step + ": " + c.what);
}

TEST_F(ScenarioRunnerTest, pointerStepsRefuseWhatInputWouldMisread) {
    // Input folds a move into an unseen press, and a second press into a held pointer.
    EXPECT_EQ(errorOf(R"({"steps": [{"load": "ScenarioPlay"}, {"pointer": "down", "screen": [1, 2]},
                                    {"pointer": "hold", "screen": [3, 4]}]})"),
              R"(step 3 {"pointer":"hold","screen":[3,4]}: no frame has seen the press yet: run a frame before "hold")");
    // Here a frame does see the first press, so the refusal comes from the pointer still being
    // held. The frames step counts too, which makes this step 4.
    EXPECT_EQ(errorOf(R"({"steps": [{"load": "ScenarioPlay"}, {"pointer": "down", "screen": [1, 2]}, {"frames": 1},
                                    {"pointer": "down", "screen": [3, 4]}]})"),
              R"(step 4 {"pointer":"down","screen":[3,4]}: the pointer is already down)");
    // A world point needs a camera to become a screen position, and without a load there is none;
    // a "screen" point would not need it.
    EXPECT_EQ(errorOf(R"({"steps": [{"pointer": "down", "world": [0, 0]}]})"),
              R"(step 1 {"pointer":"down","world":[0,0]}: no main camera to place a world point)");
}

TEST_F(ScenarioRunnerTest, badScenarioShapesAreRefusedBeforeAnyStep) {
    // These messages start with "scenario" and not with a step number. Apart from the first two
    // rows the step list is empty, so the error cannot come from running a step.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"([])", R"(scenario: expects an object {"steps": [...]})"},
        {R"({"seed": 1})", R"(scenario: needs "steps")"},
        {R"({"steps": [], "stepz": []})", R"(scenario: unknown key "stepz")"},
        {R"({"frameTime": 0, "steps": []})", R"(scenario: "frameTime" expects a number of seconds from 0.0001 to 1)"},
        {R"({"frameTime": 1e-300, "steps": []})", R"(scenario: "frameTime" expects a number of seconds from 0.0001 to 1)"},
        {R"({"frameTime": 2, "steps": []})", R"(scenario: "frameTime" expects a number of seconds from 0.0001 to 1)"},
        {R"({"seed": -3, "steps": []})", R"(scenario: "seed" expects a whole number from 0)"},
    };
    for (const auto& [scenario, message] : cases) EXPECT_EQ(errorOf(scenario), message);
}

TEST_F(ScenarioRunnerTest, contentErrorsOfALoadKeepTheirOwnMessage) {
    Engine direct(INKROLL_TEST_CONTENT_DIR);
    // Outside the try on purpose: loadScene is expected to succeed, and the bad content comes to
    // light in the next frame.
    direct.loadScene("BadClass");
    std::string expected;
    try {
        direct.frame(0.02f);
    } catch (const ContentError& e) {
        expected = e.what();
    }
    // If the direct load raised nothing, the text would be empty and the comparison below would
    // have no meaning.
    ASSERT_FALSE(expected.empty());
    try {
        run(R"({"steps": [{"load": "BadClass"}]})");
        ADD_FAILURE() << "the load did not fail";
    } catch (const ContentError& e) {
        // The text must be equal as a whole, so a prefix such as "step 1" added by the runner
        // would fail here.
        EXPECT_EQ(e.what(), expected);
    }
}

TEST_F(ScenarioRunnerTest, seedMakesTheRandomDrawsRepeat) {
    // The step list is empty so that no frame runs: a draw made by a scene would shift the
    // sequence against the second generator.
    run(R"({"seed": 7, "steps": []})");
    Random same;
    same.seed(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.random.draw(0, 1000000), same.draw(0, 1000000));
}

class ScenarioRunnerFilesTest : public ScenarioRunnerTest {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in the string itself, which is why the pattern is
        // a mutable string and is copied to folder afterwards. Each test gets its own folder, so
        // files from parallel or earlier runs don't meet.
        std::string pattern = (fs::temp_directory_path() / "inkroll-scenario-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(ScenarioRunnerFilesTest, prefsAreWrittenAndReadBeforeAnySceneIsLoaded) {
    Prefs store(folder);
    // The engine is given a pointer to the store; without one a prefs step fails with "no
    // preferences store".
    engine.prefs = &store;
    Lines lines = run(R"({"steps": [{"prefs": "gameData", "value": "0"}, {"prefs": "gameData"}, {"prefs": "other"}]})");
    // Writing prints nothing, and a key that was never written reads as null.
    EXPECT_EQ(lines, (Lines{R"({"prefs":"gameData","value":"0"})", R"({"prefs":"other","value":null})"}));
    EXPECT_EQ(engine.time.frameCount, 0);
    // A second store opened on the same folder finds the value, so it has already reached the disk
    // while the first store still exists.
    EXPECT_EQ(Prefs(folder).getString("gameData", "missing"), "0");
}

TEST_F(ScenarioRunnerFilesTest, readFileKeepsTheOrderOfKeys) {
    fs::path file = folder / "order.json";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when readFile opens it.
    std::ofstream(file) << R"({"steps": [{"load": "ScenarioPlay"}, {"field": "speed", "component": "Probe", "get": "Ball"}]})";
    runner.run(ScenarioRunner::readFile(file.string()));
    // Reading a file has to keep "field" before "component" and "get"; a JSON object that sorts
    // its keys would print them in another order.
    EXPECT_EQ(out.str(), "{\"field\":\"speed\",\"component\":\"Probe\",\"get\":\"Ball\",\"value\":5.0}\n");

    // Each file the runner cannot use is refused with the file's name and the reason, at once:
    // a FIFO is not waited on, a step nested too deep never reaches the printer.
    std::ofstream(folder / "broken.json") << R"({"steps": [)";
    // 100000 open brackets are far past the limit of 200. The JSON is valid, so depth is the one
    // reason to refuse it; recursing into it while printing could exhaust the stack.
    std::ofstream(folder / "deep.json") << R"({"steps": [{"prefs": "k", "value": )" + std::string(100000, '[') +
                                               std::string(100000, ']') + "}]}";
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0644), 0);
    const struct {
        const char* file;
        const char* why;
    } refused[] = {
        {"broken.json", ": not valid JSON: "},
        {"deep.json", ": nested deeper than 200 levels"},
        {"absent.json", ": cannot be read: No such file or directory"},
        {"fifo.json", ": cannot be read: not a regular file"},
    };
    for (const auto& [name, why] : refused) {
        const std::string path = (folder / name).string();
        try {
            ScenarioRunner::readFile(path);
            ADD_FAILURE() << name << " was read";
        } catch (const ScenarioError& e) {
            // rfind with position 0 tests for a prefix: the message must begin with the path and
            // the reason, while details from the JSON parser may follow.
            EXPECT_EQ(std::string(e.what()).rfind(path + why, 0), 0u) << e.what();
        }
    }
}

}  // namespace
