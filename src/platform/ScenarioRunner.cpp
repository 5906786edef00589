/*
 * Plays a JSON scenario against an engine, one step after another. run() takes the seed and frame
 * time, then hands each step to runStep(), which finds its single verb in a table and calls the
 * handler. Game time moves only in the handlers that call advance(); the others act on the engine
 * between frames. Handlers that read something print their own step back with a "value" added.
 * label_ holds the step being run, so it must be set before anything that can fail, and the first
 * error ends the run as a ScenarioError.
 */
#include "platform/ScenarioRunner.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/Prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

// A few millionths of a frame of rounding error must not cost a whole extra frame.
constexpr double frameTolerance = 1e-6;
// What one scenario may ask for: beyond these a run would not end in any useful time.
constexpr long maxFrames = 10000000;  // about 46 hours of 60 frames a second, per step
// The lower bound also keeps the division by the frame time in seconds() away from zero.
constexpr double minFrameTime = 0.0001, maxFrameTime = 1;

// Compact, on a single line. Bytes that are not valid UTF-8 are replaced instead of making dump()
// throw, because this also builds the labels of error messages.
std::string dumpLine(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

const std::vector<ScenarioRunner::Verb>& ScenarioRunner::verbs() {
    // Each row is a verb, its handler and the other keys a step may carry beside the verb. The
    // keys listed are allowed, not required: a handler that cannot do without one asks for it
    // through need() or text(). A new optional key must be added here too, or runStep() refuses
    // it.
    static const std::vector<Verb> table{
        {"load", &ScenarioRunner::load, {}},
        {"frames", &ScenarioRunner::frames, {}},
        {"seconds", &ScenarioRunner::seconds, {}},
        {"set", &ScenarioRunner::set, {"component", "field", "value"}},
        {"get", &ScenarioRunner::get, {"component", "field"}},
        {"call", &ScenarioRunner::call, {"component", "method", "args"}},
        {"pointer", &ScenarioRunner::pointer, {"world", "screen"}},
        {"key", &ScenarioRunner::key, {"down"}},
        {"position", &ScenarioRunner::position, {"value"}},
        {"timeScale", &ScenarioRunner::timeScale, {}},
        {"count", &ScenarioRunner::count, {}},
        {"prefs", &ScenarioRunner::prefs, {"value"}},
        {"active", &ScenarioRunner::active, {"value"}},
        {"enabled", &ScenarioRunner::enabled, {"component", "value"}},
        {"scale", &ScenarioRunner::scale, {}},
        {"instantiate", &ScenarioRunner::instantiate, {"world", "name"}},
    };
    return table;
}

OrderedJson ScenarioRunner::readFile(const std::string& path) {
    const FileRead file = readRegularFile(path);
    if (!file.text) throw ScenarioError(path + ": cannot be read: " + file.why);
    try {
        return parseOrderedJsonText(*file.text);
    } catch (const JsonTextError& e) {
        throw ScenarioError(path + ": " + e.what());
    }
}

void ScenarioRunner::run(const OrderedJson& scenario) {
    // Both are set again on each run, so a frame time or step label from an earlier scenario does
    // not carry over. The engine itself is not reset here.
    label_ = "scenario";
    frameTime_ = 1.0 / 60;
    if (!scenario.is_object()) fail("expects an object {\"steps\": [...]}");
    for (const auto& [k, v] : scenario.items())
        if (k != "seed" && k != "frameTime" && k != "steps") fail("unknown key \"" + k + "\"");
    if (scenario.contains("seed")) {
        const auto& seed = scenario["seed"];
        // Only a non-negative integer passes: -1 and 1.0 are both refused.
        if (!seed.is_number_unsigned()) fail("\"seed\" expects a whole number from 0");
        engine_.random.seed(seed.get<std::uint32_t>());
    }
    if (scenario.contains("frameTime")) {
        const auto& ft = scenario["frameTime"];
        if (!ft.is_number() || !(ft.get<double>() >= minFrameTime && ft.get<double>() <= maxFrameTime))
            fail("\"frameTime\" expects a number of seconds from 0.0001 to 1");
        frameTime_ = ft.get<double>();
    }
    const auto& steps = need(scenario, "steps");
    if (!steps.is_array()) fail("\"steps\" expects an array");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps are counted from 1, so a failure in the third reads like: step 3 {"frames":10}:
        // followed by the reason. Steps are checked as they are reached, so the ones before a bad
        // step have already taken effect.
        label_ = "step " + std::to_string(i + 1) + " " + dumpLine(steps[i]);
        runStep(steps[i]);
    }
}

void ScenarioRunner::runStep(const OrderedJson& step) {
    if (!step.is_object() || step.empty()) fail("a step is an object such as {\"frames\": 1}");
    const Verb* verb = nullptr;
    // Goes through the whole table instead of taking the step's first key, so the order of keys in
    // a step does not matter and a second verb is noticed.
    for (const auto& v : verbs()) {
        if (!step.contains(v.name)) continue;
        if (verb) fail(std::string("more than one verb: \"") + verb->name + "\" and \"" + v.name + "\"");
        verb = &v;
    }
    if (!verb) fail("unknown verb \"" + step.begin().key() + "\"");
    // A misspelt optional key would otherwise be ignored silently and the step would do something
    // else, such as reading a value instead of setting it.
    for (const auto& [k, value] : step.items())
        if (k != verb->name && std::find(verb->keys.begin(), verb->keys.end(), k) == verb->keys.end())
            fail("unknown key \"" + k + "\"");
    (this->*verb->handler)(step);
}

void ScenarioRunner::advance(long frames) {
    // Each frame gets the same fixed length whatever the real clock says, so the number of frames
    // alone decides how much time passes.
    for (long i = 0; i < frames; ++i) engine_.frame(static_cast<float>(frameTime_));
}

void ScenarioRunner::print(const OrderedJson& step, const Json& value) {
    // The copy keeps the step's keys in their order and the result comes last: {"count":"Enemy"}
    // is printed as {"count":"Enemy","value":3} when there are three.
    OrderedJson line = step;
    line["value"] = OrderedJson(value);
    // Flushed line by line, so a run that dies later still shows what it read.
    out_ << dumpLine(line) << std::endl;
}

// Does not return. Callers depend on that: the code after a failed check goes on to dereference or
// convert what was checked.
void ScenarioRunner::fail(const std::string& what) const { throw ScenarioError(label_ + ": " + what); }

// ---------------------------------------------------------------- step parts

const OrderedJson& ScenarioRunner::need(const OrderedJson& step, const std::string& key) const {
    // Must come before the lookup: operator[] on a const JSON object requires the key to exist and
    // does not report a missing one itself.
    if (!step.contains(key)) fail("needs \"" + key + "\"");
    return step[key];
}

std::string ScenarioRunner::text(const OrderedJson& step, const std::string& key) const {
    const auto& j = need(step, key);
    if (!j.is_string()) fail("\"" + key + "\" expects a text");
    return j.get<std::string>();
}

GameObject& ScenarioRunner::object(const OrderedJson& step, const std::string& key) const {
    std::string name = text(step, key);
    const std::string tagPrefix = "tag:";
    // A name that starts with "tag:" is looked up by tag instead, so "tag:Ball" searches for the
    // tag "Ball". An object whose own name starts that way cannot be reached by name.
    GameObject* o = name.rfind(tagPrefix, 0) == 0 ? engine_.findWithTag(name.substr(tagPrefix.size()))
                                                  : engine_.find(name);
    if (!o) fail("no object \"" + name + "\"");
    return *o;
}

Component& ScenarioRunner::component(const OrderedJson& step, const std::string& verb) const {
    // The verb's own value names the object, as in {"get": "Ball", "component": ...}, which is why
    // the verb is passed in as the key.
    GameObject& o = object(step, verb);
    std::string className = text(step, "component");
    Component* c = o.getComponent(className);
    if (!c) fail("no component \"" + className + "\" on \"" + o.path() + "\"");
    return *c;
}

const ClassInfo& ScenarioRunner::classOf(const Component& c) const { return *engine_.registry.find(c.className()); }

// "a.b.c": each name but the last leads into a record, a record held elsewhere or a referenced
// component; a whole number picks an entry of a list.
ScenarioRunner::FieldSpot ScenarioRunner::fieldSpot(Component& c, const std::string& path) const {
    const ClassInfo& info = classOf(c);
    void* record = info.self(c);
    const RecordTable* table = info.table;
    FieldSpot spot;
    std::string walked;
    // Takes one name per pass. With "items.2.speed", the first pass finds "items" in the
    // component's table, the second sees that the spot is a list and moves to entry 2, and the
    // third enters that entry and finds "speed" in its table. The <= gives a trailing dot one more
    // pass with an empty name, so it is not quietly dropped.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        const std::string name = path.substr(start, dot - start);
        // The path up to and including the current name, so an error points at the part that
        // failed and not at the whole path.
        walked += (walked.empty() ? "" : ".") + name;
        start = dot + 1;
        auto noField = [&] { fail("component \"" + info.name + "\" has no field \"" + walked + "\""); };
        if (spot.type && spot.type->kind == FieldType::Kind::list) {
            // Digits only, checked first because stoul would also take a sign, leading spaces or
            // trailing letters.
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) noField();
            const std::size_t index = std::stoul(name);
            if (index >= spot.type->size(spot.value))
                fail("\"" + walked + "\" is past the end of a list of " + std::to_string(spot.type->size(spot.value)));
            // A list entry has no FieldEntry of its own, so the last member is null and set()
            // makes no entry check on it.
            spot = {spot.type->at(spot.value, index), spot.type->element, nullptr};
        } else {
            // The previous name gave a value that is not a list, so step inside it: pick the
            // record and table in which this name is looked up. On the first pass there is no type
            // yet and the component's own table is used.
            if (spot.type) {
                using Kind = FieldType::Kind;
                switch (spot.type->kind) {
                case Kind::record:
                    record = spot.value;
                    table = &spot.type->table();
                    break;
                case Kind::recordPointer:
                    record = spot.type->deref(spot.value);
                    table = &spot.type->table();
                    break;
                case Kind::component: {
                    Component* next = spot.type->getComponent(spot.value);
                    // The table comes from the class of the component actually referenced. A null
                    // reference leaves record and table null and is reported below.
                    const ClassInfo* nextInfo = next ? next->classInfo() : nullptr;
                    record = next && nextInfo ? nextInfo->self(*next) : nullptr;
                    table = nextInfo ? nextInfo->table : nullptr;
                    break;
                }
                default:
                    noField();
                }
                if (!record || !table) {
                    // Cuts the current name and its dot off again, because the null value is the
                    // one before it: for "target.speed" this removes 5 + 1 characters and blames
                    // "target".
                    const std::string before = walked.substr(0, walked.size() - name.size() - 1);
                    fail("\"" + before + "\" of component \"" + info.name + "\" is null");
                }
            }
            const FieldEntry* f = table->findField(name);
            if (!f) noField();
            spot = {f->address(record), f->type, f};
        }
        if (dot == path.size()) break;
    }
    return spot;
}

Vec2 ScenarioRunner::screenPoint(const OrderedJson& point, bool world) const {
    bool ok = point.is_array() && (point.size() == 2 || point.size() == 3);
    for (std::size_t i = 0; ok && i < point.size(); ++i) ok = point[i].is_number();
    if (!ok) fail(std::string("\"") + (world ? "world" : "screen") + "\" expects [x, y]");
    // A third number is accepted and checked, but only x and y are used.
    Vec2 p{point[0].get<float>(), point[1].get<float>()};
    if (!world) return p;
    // The conversion uses the main camera as it is now, so the same world point can give different
    // pixels after the camera has moved.
    Camera* camera = Camera::main(engine_);
    if (!camera) fail("no main camera to place a world point");
    return camera->worldToScreen(p);
}

LoadContext ScenarioRunner::context() const {
    LoadContext ctx;
    ctx.engine = &engine_;
    ctx.file = label_;  // field errors then read "step N {...}: field \"x\": ..."
    return ctx;
}

// ---------------------------------------------------------------- time

void ScenarioRunner::load(const OrderedJson& step) {
    engine_.loadScene(text(step, "load"));
    // One frame runs as part of the load, so a following {"frames": 10} ends eleven frames after
    // it.
    advance(1);
}

void ScenarioRunner::frames(const OrderedJson& step) {
    const auto& n = step["frames"];
    // Compared as 64-bit unsigned before the conversion to long, so a huge number cannot wrap
    // round into the allowed range. Zero is valid and runs nothing.
    if (!n.is_number_unsigned() || n.get<std::uint64_t>() > static_cast<std::uint64_t>(maxFrames))
        fail("\"frames\" expects a whole number from 0 to " + std::to_string(maxFrames));
    advance(n.get<long>());
}

void ScenarioRunner::seconds(const OrderedJson& step) {
    const auto& s = step["seconds"];
    // The limit is in frames, so it shrinks with the frame time: about 166667 seconds at 1/60, but
    // 1000 seconds at 0.0001.
    const double most = static_cast<double>(maxFrames) * frameTime_;
    if (!s.is_number() || !(s.get<double>() >= 0 && s.get<double>() <= most))
        fail("\"seconds\" expects a number from 0 to " + (std::ostringstream() << most).str() + " (" +
             std::to_string(maxFrames) + " frames)");
    // Rounds up to whole frames: at 1/60, 0.02 s is 1.2 frames and runs 2. The tolerance is taken
    // off first, so 5 s runs 300 frames even if the division gives a hair more than 300.
    advance(std::max(0L, static_cast<long>(std::ceil(s.get<double>() / frameTime_ - frameTolerance))));
}

void ScenarioRunner::timeScale(const OrderedJson& step) {
    const auto& v = step["timeScale"];
    if (v.is_null()) return print(step, FieldCodec<float>::write(engine_.time.timeScale));
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= Time::maximumTimeScale))
        fail("\"timeScale\" expects a number from 0 to 100, or null to read it");
    // This does not change how many frames "seconds" runs: at scale 0.5, 10 seconds at 1/60 are
    // still 600 frames.
    engine_.time.timeScale = v.get<float>();
}

// ---------------------------------------------------------------- components

void ScenarioRunner::set(const OrderedJson& step) {
    Component& c = component(step, "set");
    const std::string field = text(step, "field");
    const FieldSpot spot = fieldSpot(c, field);
    try {
        readValue(Json(need(step, "value")), spot.value, *spot.type, context(), field);
        // Looks at the value already stored, so it has to follow readValue().
        if (spot.entry) checkEntry(spot.value, *spot.entry, context(), field);
    } catch (const ContentError& e) {
        // No label is added, since context() has already put it into the message as the file name.
        throw ScenarioError(e.what());
    }
}

void ScenarioRunner::get(const OrderedJson& step) {
    Component& c = component(step, "get");
    const FieldSpot spot = fieldSpot(c, text(step, "field"));
    print(step, writeValue(spot.value, *spot.type));
}

void ScenarioRunner::call(const OrderedJson& step) {
    Component& c = component(step, "call");
    std::string method = text(step, "method");
    const ClassInfo& info = classOf(c);
    if (!info.hasMethod(method)) fail("component \"" + info.name + "\" has no operation \"" + method + "\"");
    // Its operations may rely on what its creation sets up, as the game's own callers do.
    if (!c.awoken())
        fail("component \"" + info.name + "\" on \"" + c.gameObject().path() + "\" has not been created yet: its object was never active");
    // Without "args" the operation is called with an empty list.
    Json args = step.contains("args") ? Json(step["args"]) : Json::array();
    Json result;
    try {
        result = info.call(c, method, args, context());
    } catch (const ContentError& e) {
        // Argument errors already name the step; anything raised deeper gets it added.
        std::string what = e.what();
        throw ScenarioError(what.rfind(label_, 0) == 0 ? what : label_ + ": " + what);
    }
    // An operation that returns nothing prints nothing.
    if (!result.is_null()) print(step, result);
}

// ---------------------------------------------------------------- input

void ScenarioRunner::pointer(const OrderedJson& step) {
    std::string action = text(step, "pointer");
    if (step.contains("world") && step.contains("screen")) fail("takes \"world\" or \"screen\", not both");
    bool hasPoint = step.contains("world") || step.contains("screen");
    // Evaluated only where a branch needs it, so a wrong pointer state is reported before a bad
    // point or a missing camera.
    auto point = [&] { return step.contains("world") ? screenPoint(step["world"], true) : screenPoint(step["screen"], false); };
    Input& input = engine_.input;
    bool held = input.pointerHeld();
    // The pointer is always finger 0 and must alternate: "down" needs it up, "hold" and "up" need
    // it down. A drag is therefore "down", at least one frame, "hold" as often as needed, then
    // "up".
    if (action == "down") {
        if (held) fail("the pointer is already down");
        if (!hasPoint) fail("needs \"world\" or \"screen\"");
        input.press(0, point());
    } else if (action == "hold") {
        if (!held) fail("the pointer is not down");
        if (!hasPoint) fail("needs \"world\" or \"screen\"");
        // Input folds a move into a press no frame has seen yet; a hold must read as a move.
        for (int i = 0; i < input.touchCount(); ++i)
            if (input.touch(i).fingerId == 0 && input.touch(i).phase == TouchPhase::began)
                fail("no frame has seen the press yet: run a frame before \"hold\"");
        input.move(0, point());
    } else if (action == "up") {
        if (!held) fail("the pointer is not down");
        if (hasPoint)
            input.release(0, point());
        else
            input.releaseAt(0);
    } else {
        fail("\"pointer\" expects \"down\", \"hold\" or \"up\"");
    }
}

void ScenarioRunner::key(const OrderedJson& step) {
    if (text(step, "key") != "Space") fail("the only key is \"Space\"");
    const auto& down = need(step, "down");
    if (!down.is_boolean()) fail("\"down\" expects true or false");
    // Input is told only the new state, not which key, so the name check above is what keeps other
    // keys from acting as Space.
    engine_.input.key(down.get<bool>());
}

// ---------------------------------------------------------------- objects and the store

void ScenarioRunner::position(const OrderedJson& step) {
    GameObject& o = object(step, "position");
    if (!step.contains("value")) return print(step, FieldCodec<Vec3>::write(o.transform().position()));
    const auto& v = step["value"];
    bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
    for (std::size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_number();
    if (!ok) fail("\"value\" expects [x, y] or [x, y, z]");
    // With two numbers the object keeps its depth: [1, 2] on an object at z 5 moves it to (1, 2,
    // 5).
    Vec3 p{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : o.transform().position().z};
    o.transform().setPosition(p);
}

// The tag is given bare here, without the "tag:" prefix that object() understands.
void ScenarioRunner::count(const OrderedJson& step) { print(step, engine_.countWithTag(text(step, "count"))); }

void ScenarioRunner::prefs(const OrderedJson& step) {
    std::string key = text(step, "prefs");
    if (!engine_.prefs) fail("no preferences store");
    Prefs& store = *engine_.prefs;
    if (step.contains("value")) return store.setString(key, text(step, "value"));
    // A key that is not stored prints null, which keeps it apart from a stored empty text.
    print(step, store.has(key) ? Json(store.getString(key, "")) : Json());
}

void ScenarioRunner::active(const OrderedJson& step) {
    GameObject& o = object(step, "active");
    // Reading and writing are not mirror images: this asks for the state in the hierarchy, while
    // setActive() below acts on the object itself, so a true written under an inactive parent may
    // still read as false.
    if (!step.contains("value")) return print(step, o.activeInHierarchy());
    const auto& v = step["value"];
    if (!v.is_boolean()) fail("\"value\" expects true or false");
    o.setActive(v.get<bool>());
}

void ScenarioRunner::enabled(const OrderedJson& step) {
    // Unlike call(), this does not require the component to have been created yet.
    Component& c = component(step, "enabled");
    if (!step.contains("value")) return print(step, c.enabled());
    const auto& v = step["value"];
    if (!v.is_boolean()) fail("\"value\" expects true or false");
    c.setEnabled(v.get<bool>());
}

void ScenarioRunner::scale(const OrderedJson& step) {
    // Read only, and it is the local scale, without that of any parent.
    print(step, FieldCodec<Vec3>::write(object(step, "scale").transform().localScale));
}

void ScenarioRunner::instantiate(const OrderedJson& step) {
    const std::string name = text(step, "instantiate");
    // Checked first so that a mistyped name gets a short message of its own. A template that
    // exists but has bad content is reported by the catch below.
    if (!std::filesystem::exists(engine_.contentRoot() / "templates" / (name + ".json")))
        fail("no template \"" + name + "\"");
    const Template* t = nullptr;
    try {
        t = &engine_.templateNamed(name);
    } catch (const ContentError& e) {
        throw ScenarioError(label_ + ": " + e.what());
    }
    // The optional keys are all checked before the object is made, so a malformed step leaves no
    // half-placed clone in the scene.
    std::optional<Vec2> at;
    if (step.contains("world")) {
        const auto& p = step["world"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) fail("\"world\" expects [x, y]");
        at = Vec2{p[0].get<float>(), p[1].get<float>()};
    }
    const std::string newName = step.contains("name") ? text(step, "name") : "";
    try {
        // Placed and named before its creation steps run, as a spawner places a clone.
        GameObject& o = engine_.instantiateAsPlaced(*t, false);
        if (at) o.transform().setPosition(*at);
        if (!newName.empty()) o.name = newName;
        // Kept inside the try, so a ContentError raised while the object becomes active is also
        // reported with the step's label.
        o.setActive(true);
    } catch (const ContentError& e) {
        throw ScenarioError(label_ + ": " + e.what());
    }
}
