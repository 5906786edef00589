#pragma once
// Drives a headless engine through a scripted list of steps and prints what the reading steps
// see, one JSON object per line (docs/scenarios.md describes the format).

#include "platform/Fields.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Scenarios keep the order of their keys: a reading step is printed back as it was written.
using OrderedJson = nlohmann::ordered_json;

// A scenario that cannot go on; the message names the failing step.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    ScenarioRunner(Engine& engine, std::ostream& out);

    // Parses a scenario file; a file that cannot be read or parsed is a ScenarioError.
    static OrderedJson readFile(const std::string& path);

    // Runs every step in order. Content errors of a scene load propagate as ContentError.
    void run(const OrderedJson& scenario);

private:
    using Handler = void (ScenarioRunner::*)(const OrderedJson&);
    struct Verb {
        const char* name;
        Handler handler;
        std::vector<std::string> keys;  // the other keys the step may hold
    };
    static const std::vector<Verb>& verbs();

    void runStep(const OrderedJson& step);
    void advance(long frames);
    void print(const OrderedJson& step, const Json& value);
    [[noreturn]] void fail(const std::string& what) const;

    const OrderedJson& need(const OrderedJson& step, const std::string& key) const;
    std::string text(const OrderedJson& step, const std::string& key) const;
    GameObject& object(const OrderedJson& step, const std::string& key) const;
    Component& component(const OrderedJson& step, const std::string& verb) const;
    const ClassInfo& classOf(const Component& c) const;
    // A field named by a dotted path from a component: its address and type.
    struct FieldSpot {
        void* value = nullptr;
        const FieldType* type = nullptr;
        const FieldEntry* entry = nullptr;  // the named field, when the path ends in a name
    };
    FieldSpot fieldSpot(Component& c, const std::string& path) const;
    Vec2 screenPoint(const OrderedJson& point, bool world) const;
    LoadContext context() const;

    void load(const OrderedJson& step);
    void frames(const OrderedJson& step);
    void seconds(const OrderedJson& step);
    void set(const OrderedJson& step);
    void get(const OrderedJson& step);
    void call(const OrderedJson& step);
    void pointer(const OrderedJson& step);
    void key(const OrderedJson& step);
    void position(const OrderedJson& step);
    void timeScale(const OrderedJson& step);
    void count(const OrderedJson& step);
    void prefs(const OrderedJson& step);
    void active(const OrderedJson& step);
    void enabled(const OrderedJson& step);
    void scale(const OrderedJson& step);
    void instantiate(const OrderedJson& step);

    Engine& engine_;
    std::ostream& out_;
    double frameTime_ = 1.0 / 60;
    std::string label_;  // "step N {...}", the prefix of every error of the running step
};
