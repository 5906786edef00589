// Controller files, in content/animations/NAME.json:
//
//   {"parameters": {"speedAnim": 0},            float parameters and their starting values
//    "defaultState": "idle",                    the state a fresh or swapped controller plays
//    "states": {
//      "idle": {"loop": true,                   loops, or stops on its last key (default false)
//               "tweens": [{"property": "rotation", "ease": "smooth", "keys": [[0, -20], [1, 20], [2, -20]]}],
//               "transitions": [{"when": "speedAnim > 100", "to": "fast"}]}}}
//
// A key is [seconds, value]. Properties: "rotation" (degrees), "position" and "scale" ([x, y]
// keeps z, or [x, y, z]), "color" ([r, g, b], [r, g, b, a] or "#rrggbb(aa)") of the object's
// SpriteRenderer, Image or Text. "position" moves a UI element's UiRect offset instead of its
// transform. Values are local and absolute. "ease" is "linear" (default) or "smooth". A
// condition is "<parameter> <op> <number>" with op one of > < >= <= == !=; the first
// transition of the current state whose condition holds starts its target from the beginning.

#include "platform/Animator.h"

#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

enum class TweenProperty { rotation, position, scale, color };
enum class Comparison { greater, less, greaterOrEqual, lessOrEqual, equal, notEqual };

// One point of a tween. Numbers the property does not use stay 0, so sampling can blend all four
// without asking which property it is.
struct AnimationKey {
    float time;
    float value[4];
};

struct AnimationTween {
    TweenProperty property;
    // 1 for a rotation, 2 or 3 for a position or scale, 4 for a colour. With 2, applying the tween
    // leaves z alone.
    int dims;  // numbers per value that the tween sets
    bool smooth;
    std::vector<AnimationKey> keys;  // by time
};

struct AnimationTransition {
    std::string parameter;
    Comparison op;
    float threshold;
    std::string to;
};

struct AnimationState {
    bool loop = false;
    float length = 0;  // time of the last key of any tween
    std::vector<AnimationTween> tweens;
    std::vector<AnimationTransition> transitions;
};

// A parsed file, shared read-only by its animators. What changes during play (state, time,
// parameter values) lives in each Animator, and the parameters here are only the starting values.
struct AnimationController {
    std::string file;
    std::map<std::string, float> parameters;
    std::string defaultState;
    std::map<std::string, AnimationState> states;
};

namespace {

// ---- loading ----

void checkKeys(const Json& j, std::initializer_list<const char*> known, const LoadContext& ctx, const std::string& where) {
    // An empty where means the top level of the file, so the reported key gets no leading dot.
    // Refusing unknown keys turns a misspelt optional key such as "lop" into an error instead of a
    // silent default.
    if (!j.is_object()) ctx.fail(where, "expects an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            ctx.fail(where.empty() ? it.key() : where + "." + it.key(), "unknown key");
}

TweenProperty propertyNamed(const std::string& name, const LoadContext& ctx, const std::string& where) {
    if (name == "rotation") return TweenProperty::rotation;
    if (name == "position") return TweenProperty::position;
    if (name == "scale") return TweenProperty::scale;
    if (name == "color") return TweenProperty::color;
    // No return follows: the function counts on fail leaving by exception.
    ctx.fail(where, "unknown property \"" + name + "\" (rotation, position, scale, color)");
}

// Reads a key's value; returns how many numbers it holds.
int readValue(const Json& j, TweenProperty property, float out[4], const LoadContext& ctx, const std::string& where) {
    // A colour reports four numbers however it was written, so one tween may mix hex texts and
    // number lists and still pass the equal-dims check in readTween.
    if (property == TweenProperty::color) {
        Color c;
        FieldCodec<Color>::read(j, c, ctx, where);
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        return 4;
    }
    if (property == TweenProperty::rotation) {
        FieldCodec<float>::read(j, out[0], ctx, where);
        return 1;
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.fail(where, "expects [x, y] or [x, y, z]");
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<float>::read(j[i], out[i], ctx, where);
    return static_cast<int>(j.size());
}

AnimationTween readTween(const Json& j, const LoadContext& ctx, const std::string& where) {
    checkKeys(j, {"property", "ease", "keys"}, ctx, where);
    if (!j.contains("property") || !j["property"].is_string()) ctx.fail(where + ".property", "expects a text");
    // The 0 for dims means that no key has been read yet; the first key sets it and later ones
    // must match.
    AnimationTween t{propertyNamed(j["property"].get<std::string>(), ctx, where + ".property"), 0, false, {}};
    std::string ease = j.value("ease", "linear");
    if (ease != "linear" && ease != "smooth") ctx.fail(where + ".ease", "expects \"linear\" or \"smooth\"");
    t.smooth = ease == "smooth";
    // A missing list becomes a null value, which fails the array test below with the same message
    // as a wrong one. An empty list is refused too, since sample and readState take a first and
    // last key for granted.
    const Json& keys = j.contains("keys") ? j["keys"] : Json();
    if (!keys.is_array() || keys.empty()) ctx.fail(where + ".keys", "expects a list of [seconds, value]");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + ".keys[" + std::to_string(i) + "]";
        if (!keys[i].is_array() || keys[i].size() != 2) ctx.fail(at, "expects [seconds, value]");
        AnimationKey k{};
        FieldCodec<float>::read(keys[i][0], k.time, ctx, at);
        // Equal times are allowed and make a jump: with keys [1, 0] and [1, 5] the value runs up
        // to 0 before second 1 and is 5 from second 1 on.
        if (!t.keys.empty() && k.time < t.keys.back().time) ctx.fail(at, "keys must be in time order");
        int dims = readValue(keys[i][1], t.property, k.value, ctx, at);
        if (t.dims != 0 && dims != t.dims) ctx.fail(at, "every key needs as many numbers as the first");
        t.dims = dims;
        t.keys.push_back(k);
    }
    return t;
}

AnimationTransition readTransition(const Json& j, const LoadContext& ctx, const std::string& where) {
    checkKeys(j, {"when", "to"}, ctx, where);
    if (!j.contains("when") || !j["when"].is_string()) ctx.fail(where + ".when", "expects a condition text");
    if (!j.contains("to") || !j["to"].is_string()) ctx.fail(where + ".to", "expects a state name");
    // The parts are split at white space, so "speedAnim > 100" is read but "speedAnim>100" is one
    // word and fails. The end-of-text test also refuses anything after the number.
    std::istringstream in(j["when"].get<std::string>());
    AnimationTransition t;
    std::string op;
    if (!(in >> t.parameter >> op >> t.threshold) || !(in >> std::ws).eof())
        ctx.fail(where + ".when", "expects \"<parameter> <op> <number>\"");
    const std::pair<const char*, Comparison> ops[] = {{">", Comparison::greater},         {"<", Comparison::less},
                                                      {">=", Comparison::greaterOrEqual}, {"<=", Comparison::lessOrEqual},
                                                      {"==", Comparison::equal},          {"!=", Comparison::notEqual}};
    auto found = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return op == o.first; });
    if (found == std::end(ops)) ctx.fail(where + ".when", "unknown comparison \"" + op + "\"");
    t.op = found->second;
    // Only stored here. The target may be a state not read yet, so readController checks it once
    // all states are known.
    t.to = j["to"].get<std::string>();
    return t;
}

AnimationState readState(const Json& j, const LoadContext& ctx, const std::string& where) {
    checkKeys(j, {"loop", "tweens", "transitions"}, ctx, where);
    AnimationState s;
    if (j.contains("loop")) FieldCodec<bool>::read(j["loop"], s.loop, ctx, where + ".loop");
    // A named empty list lets both choices below be references, so the document's lists are not
    // copied.
    const Json empty = Json::array();
    const Json& tweens = j.contains("tweens") ? j["tweens"] : empty;
    const Json& transitions = j.contains("transitions") ? j["transitions"] : empty;
    if (!tweens.is_array()) ctx.fail(where + ".tweens", "expects a list");
    if (!transitions.is_array()) ctx.fail(where + ".transitions", "expects a list");
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        s.tweens.push_back(readTween(tweens[i], ctx, where + ".tweens[" + std::to_string(i) + "]"));
        // The longest tween sets the state's length: tweens ending at 1 and 2 seconds give 2, and
        // the shorter one holds its last value for the rest. A state without tweens keeps length
        // 0.
        s.length = std::max(s.length, s.tweens.back().keys.back().time);
    }
    for (std::size_t i = 0; i < transitions.size(); ++i)
        s.transitions.push_back(readTransition(transitions[i], ctx, where + ".transitions[" + std::to_string(i) + "]"));
    return s;
}

std::unique_ptr<AnimationController> readController(const std::string& file) {
    Json doc = SceneLoader::readJsonFile(file);
    LoadContext ctx;
    ctx.file = file;
    checkKeys(doc, {"parameters", "defaultState", "states"}, ctx, "");
    auto c = std::make_unique<AnimationController>();
    c->file = file;
    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_object()) ctx.fail("parameters", "expects {\"name\": number}");
        for (auto it = doc["parameters"].begin(); it != doc["parameters"].end(); ++it)
            FieldCodec<float>::read(it.value(), c->parameters[it.key()], ctx, "parameters." + it.key());
    }
    if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
        ctx.fail("states", "expects {\"name\": state, ...}");
    for (auto it = doc["states"].begin(); it != doc["states"].end(); ++it)
        c->states[it.key()] = readState(it.value(), ctx, "states." + it.key());
    if (!doc.contains("defaultState") || !doc["defaultState"].is_string()) ctx.fail("defaultState", "expects a state name");
    c->defaultState = doc["defaultState"].get<std::string>();
    if (!c->states.count(c->defaultState)) ctx.fail("defaultState", "no state \"" + c->defaultState + "\"");
    // Names are checked only after every state is read, so a transition may point to a state
    // further down the file. Update and Play rely on this check when they look up a transition's
    // target.
    for (const auto& [name, s] : c->states)
        for (const auto& t : s.transitions) {
            if (!c->states.count(t.to)) ctx.fail("states." + name, "transition to unknown state \"" + t.to + "\"");
            if (!c->parameters.count(t.parameter))
                ctx.fail("states." + name, "transition on undeclared parameter \"" + t.parameter + "\"");
        }
    return c;
}

// Each file is read once per engine; its animators share the parsed controller.
const AnimationController& controllerFile(Engine& engine, const std::string& file) {
    // The slot is filled only after a successful read, so a file that throws leaves it as it was.
    // The cache holds untyped pointers; the shared pointer still destroys the controller as its
    // real type, and the cast below must name that same type.
    std::shared_ptr<const void>& slot = engine.contentCache(file);
    if (!slot) slot = std::shared_ptr<const AnimationController>(readController(file));
    return *static_cast<const AnimationController*>(slot.get());
}

// ---- playing ----

bool holds(const AnimationTransition& t, float v) {
    // Equal and notEqual compare floats exactly, so they suit values that are set outright, such
    // as 0 or 1, better than computed ones.
    switch (t.op) {
        case Comparison::greater: return v > t.threshold;
        case Comparison::less: return v < t.threshold;
        case Comparison::greaterOrEqual: return v >= t.threshold;
        case Comparison::lessOrEqual: return v <= t.threshold;
        case Comparison::equal: return v == t.threshold;
        case Comparison::notEqual: return v != t.threshold;
    }
    return false;
}

// Finds the first key later than the time, so a time exactly on a key belongs to the stretch that
// begins there.
void sample(const AnimationTween& t, float time, float out[4]) {
    auto next = std::upper_bound(t.keys.begin(), t.keys.end(), time,
                                 [](float s, const AnimationKey& k) { return s < k.time; });
    // Before the first key and from the last key on, the nearest end value holds. A tween with a
    // single key is therefore constant.
    if (next == t.keys.begin() || next == t.keys.end()) {
        const AnimationKey& k = next == t.keys.begin() ? t.keys.front() : t.keys.back();
        std::copy(k.value, k.value + 4, out);
        return;
    }
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    // The search leaves a.time <= time < b.time, so u runs from 0 up to, but not reaching, 1.
    float u = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1;
    // Flattens the start and end of the stretch. Between keys [0, -20] and [1, 20] at 0.25 s, u
    // becomes 0.15625, giving -13.75 where linear gives -10.
    if (t.smooth) u = u * u * (3 - 2 * u);
    for (int i = 0; i < 4; ++i) out[i] = interpolate(a.value[i], b.value[i], u);
}

// The first kind found wins: on an object with both a sprite and a text, only the sprite is
// tinted.
Color* colorOf(GameObject& o) {
    if (auto* s = o.getComponent<SpriteRenderer>()) return &s->color;
    if (auto* i = o.getComponent<Image>()) return &i->color;
    if (auto* t = o.getComponent<Text>()) return &t->color;
    return nullptr;
}

void apply(const AnimationTween& t, const float v[4], GameObject& o, const std::string& file) {
    Transform& tr = o.transform();
    switch (t.property) {
        case TweenProperty::rotation: tr.localRotation = v[0]; break;
        case TweenProperty::position:
            // The offset has two numbers, so a third one in the keys has no effect on a UI
            // element.
            if (auto* r = o.getComponent<UiRect>()) {
                r->offset = {v[0], v[1]};
            } else {
                tr.localPosition.x = v[0], tr.localPosition.y = v[1];
                if (t.dims == 3) tr.localPosition.z = v[2];
            }
            break;
        case TweenProperty::scale:
            tr.localScale.x = v[0], tr.localScale.y = v[1];
            if (t.dims == 3) tr.localScale.z = v[2];
            break;
        case TweenProperty::color: {
            Color* c = colorOf(o);
            // Reading the file cannot find this, because it does not know which object will play
            // it; the error comes when the state is first posed.
            if (!c) throw ContentError(file + ": object \"" + o.path() + "\" has no SpriteRenderer, Image or Text to colour");
            *c = {v[0], v[1], v[2], v[3]};
            break;
        }
    }
}

}  // namespace

void checkAnimationFile(Engine& engine, const std::string& file) { controllerFile(engine, file); }

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller)
        .field("unscaledTime", &Animator::unscaledTime)
        .method("Play", &Animator::Play).method("SetFloat", &Animator::SetFloat);
}

// A controller already set from code before this call is kept, with its state and parameters,
// instead of being loaded again.
void Animator::Awake() {
    if (!controller.empty() && !loaded_) setController(controller);
}

// Only the state and its time start over; parameter values set earlier stay, unlike after Rebind.
void Animator::OnEnable() {
    if (loaded_) Play(loaded_->defaultState);
}

void Animator::setController(const std::string& name) {
    controller = name;
    Rebind();
}

void Animator::changeController(const std::string& name) {
    // With nothing playing there is no point to go on from, so this is a plain swap.
    if (!loaded_ || state_.empty()) {
        setController(name);
        return;
    }
    // Copies, because setController overwrites all three members on its way through Rebind and
    // Play.
    const std::map<std::string, float> params = params_;
    const std::string state = state_;
    const float time = stateTime_;
    setController(name);
    // An empty name has unloaded the controller, so there is nothing to restore into.
    if (!loaded_) return;
    for (const auto& [parameter, value] : params)
        if (params_.count(parameter)) params_[parameter] = value;
    // Without a state of that name, the default state that setController has just started goes on.
    if (!loaded_->states.count(state)) return;
    state_ = state;
    // The time may exceed the new state's length; pose wraps or clamps it. At 3.5 s, a looping
    // state of 2 s is posed at 1.5 s.
    stateTime_ = time;
    if (isActiveAndEnabled()) pose();
}

void Animator::Rebind() {
    // Cleared before loading, so a file that throws leaves the animator idle rather than half
    // swapped. An empty controller stops here, and the object keeps its last pose.
    loaded_ = nullptr;
    state_.clear();
    if (controller.empty()) return;
    loaded_ = &controllerFile(engine(), (engine().contentRoot() / "animations" / (controller + ".json")).string());
    // A copy, so animators sharing the file do not see each other's values. Anything given to
    // SetFloat before this is dropped.
    params_ = loaded_->parameters;
    Play(loaded_->defaultState);
}

// The value is weighed at the next Update, not at once. An undeclared name is stored too, but no
// transition can depend on it.
void Animator::SetFloat(const std::string& parameter, float value) { params_[parameter] = value; }

float Animator::GetFloat(const std::string& parameter) const {
    auto it = params_.find(parameter);
    return it == params_.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& state) {
    if (!loaded_) return;
    if (!loaded_->states.count(state))
        throw ContentError(loaded_->file + ": no state \"" + state + "\" to play on \"" + gameObject().path() + "\"");
    state_ = state;
    stateTime_ = 0;
    // An inactive object is not touched. When it is enabled, OnEnable starts the default state,
    // replacing a state chosen meanwhile.
    if (isActiveAndEnabled()) pose();
}

void Animator::Update() {
    if (!loaded_ || state_.empty()) return;
    stateTime_ += unscaledTime ? engine().time.unscaledDeltaTime : engine().time.deltaTime;
    // Transitions are tried in file order and at most one is taken per update. Those leading back
    // to the current state are skipped, since a condition that stays true would restart it every
    // frame and hold it at time 0.
    for (const AnimationTransition& t : loaded_->states.at(state_).transitions)
        if (t.to != state_ && holds(t, GetFloat(t.parameter))) {
            Play(t.to);
            // Play has already posed the new state at time 0; the rest of this frame's time is not
            // carried over.
            return;
        }
    pose();
}

// Callers make sure that a controller is loaded and that state_ names one of its states.
void Animator::pose() {
    const AnimationState& s = loaded_->states.at(state_);
    // At 5 s, a state of 2 s is posed at 1 s when it loops and at 2 s when it does not. The length
    // test keeps fmod from dividing by 0, which would give NaN. A loop wraps to 0 exactly at its
    // length, so differing first and last values show as a jump.
    float t = s.loop && s.length > 0 ? std::fmod(stateTime_, s.length) : std::min(stateTime_, s.length);
    float v[4];
    // Tweens are applied in file order, so of two setting the same property the later one wins.
    for (const AnimationTween& tween : s.tweens) {
        sample(tween, t, v);
        apply(tween, v, gameObject(), loaded_->file);
    }
}
