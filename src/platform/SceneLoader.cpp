/*
 * Builds live engine objects from JSON descriptions, either by reading and checking each key or by
 * replaying a plan recorded after an earlier checked build. A build walks the description
 * recursively, creating objects and attaching components, while work handed to LoadContext::later
 * collects in deferred_. finish() must follow the build: it runs that work once the objects exist
 * and then wakes the new roots. The engine's building_ counter ties nested loaders together, so
 * that only the loader bringing it back to zero wakes anything. file_ names the file in error
 * messages and is switched to the template's file while an instance's template content is built.
 */
#include "platform/SceneLoader.h"

#include "platform/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {
// buildObject and buildInstance reject a key outside this set. A new object key has to be listed
// here, read on both checked paths and also carried by planNode and buildPlanned, or planned
// builds would silently drop it.
const std::set<std::string> kObjectKeys = {"name", "tag", "active", "position", "rotation", "scale", "components",
                                           "children", "template"};

// Template instances inside a template merge descriptions: those keep the full path.
bool plannable(const Json& description) {
    // One nested instance at any depth rules out the whole template; buildClone then sends it
    // through buildObject, with its checks, on each clone.
    if (description.contains("template")) return false;
    if (!description.contains("children")) return true;
    for (const Json& c : description["children"])
        if (!plannable(c)) return false;
    return true;
}

// Inside a clone, paths start at its root; in a scene file, at the file's roots. A scene file's
// template instances stay instances (they follow their template's plan when built).
ClonePlan::Node planNode(const Engine& engine, const Json& description, const std::string& file, bool relativeToRoot) {
    // Runs only after a checked build of the same description, hence the get calls without type
    // tests and a context that carries nothing but the file name.
    ClonePlan::Node n;
    if (!relativeToRoot && description.contains("template")) {
        // The node points into the JSON document, as the field values further down do, so that
        // document must stay alive and in place as long as the plan.
        n.instance = &description;
        return n;
    }
    LoadContext ctx;
    ctx.file = file;
    n.name = description["name"].get<std::string>();
    if (description.contains("tag")) n.tag = description["tag"].get<std::string>();
    if (description.contains("active")) n.active = description["active"].get<bool>();
    // emplace() makes the value that the reader fills. Without the key the optional stays empty,
    // and buildPlanned then leaves the new object's own value alone.
    if (description.contains("position")) FieldCodec<Vec3>::read(description["position"], n.position.emplace(), ctx, "position");
    if (description.contains("rotation")) n.rotation = description["rotation"].get<float>();
    if (description.contains("scale")) {
        FieldCodec<Vec3>::read(description["scale"], n.scale.emplace(), ctx, "scale");
        // The Vec3 reader gives a missing z the value 0, which would flatten a scale. [2, 3]
        // therefore becomes (2, 3, 1).
        if (description["scale"].size() == 2) n.scale->z = 1;
    }
    if (description.contains("components"))
        for (const Json& entry : description["components"]) {
            ClonePlan::Part& p = n.parts.emplace_back();
            const std::string cls = entry["class"].get<std::string>();
            p.info = engine.registry.find(cls);
            p.ctx.file = file;
            p.ctx.where = "object \"" + n.name + "\", component " + cls;
            // Set here for good: buildPlanned refreshes the engine, roots, deferred list and
            // sceneAbsent of this context, but not this flag.
            p.ctx.relativeToRoot = relativeToRoot;
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (it.key() == "class") continue;
                // Kept apart from the fields because it is a flag of the component itself, with no
                // entry in the class's field table.
                if (it.key() == "enabled") p.enabled = it.value().get<bool>();
                else p.fields.push_back({it.key(), &it.value(), p.info->table->findField(it.key())});
            }
        }
    if (description.contains("children"))
        for (const Json& c : description["children"]) n.children.push_back(planNode(engine, c, file, relativeToRoot));
    return n;
}
}  // namespace

// ---- LoadContext ----

void LoadContext::fail(const std::string& field, const std::string& what) const {
    // With file "a.json", where 'object "Ball"' and field "tag" the message reads: a.json: object
    // "Ball": field "tag": expects a text. An empty field drops that part, and an empty where
    // drops the separator before it.
    std::string msg = file + ": " + where;
    if (!field.empty()) msg += (where.empty() ? "" : ": ") + std::string("field \"") + field + "\"";
    throw ContentError(msg + ": " + what);
}

// Looks in the nearest scope first: the clone's root or the file's roots, then the whole engine.
// Null is returned only when sceneAbsent is set; otherwise a path that leads nowhere throws.
GameObject* LoadContext::resolveObject(const std::string& path, const std::string& field) const {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        std::size_t slash = path.find('/', start);
        // For the last name slash is npos, and substr cuts the oversized length at the end of the
        // text. "A/B" gives "A" and "B"; a path without a slash gives one name.
        names.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Stops with null at the first missing child; with no names left from the given index it
    // returns the starting object itself.
    auto descend = [&](GameObject* cur, std::size_t from) {
        for (std::size_t i = from; cur && i < names.size(); ++i) cur = cur->child(names[i]);
        return cur;
    };
    // A clone's roots list is filled only after its objects are built. A lookup made before that
    // finds it empty and falls through to the engine-wide search, so references belong in the
    // deferred work.
    if (roots && relativeToRoot && !roots->empty()) {
        // Inside a clone, "." is its root and other paths start below it.
        if (path == ".") return roots->front();
        if (GameObject* o = descend(roots->front(), 0)) return o;
    } else if (roots) {
        // Roots may share a name, so a dead end moves on to the next one. With two roots "A" of
        // which only the second has a child "B", "A/B" finds the second.
        for (GameObject* r : *roots)
            if (r->name == names[0])
                if (GameObject* o = descend(r, 1)) return o;
    }
    if (GameObject* o = engine->find(path)) return o;
    if (sceneAbsent) return nullptr;
    fail(field, "no object \"" + path + "\"");
}

// Wraps the template's own error in a new one, so the message names both the place that refers to
// the template and what is wrong inside it.
const Template* LoadContext::resolveTemplate(const std::string& name, const std::string& field) const {
    try {
        return &engine->templateNamed(name);
    } catch (const ContentError& e) {
        fail(field, std::string("template \"") + name + "\" cannot be loaded: " + e.what());
    }
}

// Without a list the work runs at once, so the caller must be ready for it to happen before
// later() returns.
void LoadContext::later(std::function<void()> fn) const {
    if (deferred)
        deferred->push_back(std::move(fn));
    else
        fn();
}

void FieldCodec<Vec2>::read(const Json& j, Vec2& v, const LoadContext& ctx, const std::string& f) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.fail(f, "expects [x, y]");
    v = {j[0].get<float>(), j[1].get<float>()};
}

// Two numbers leave z at 0. That suits a position; callers reading a scale have to put z back to 1
// themselves.
void FieldCodec<Vec3>::read(const Json& j, Vec3& v, const LoadContext& ctx, const std::string& f) {
    bool ok = j.is_array() && (j.size() == 2 || j.size() == 3);
    for (std::size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
    if (!ok) ctx.fail(f, "expects [x, y] or [x, y, z]");
    v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}

void FieldCodec<Color>::read(const Json& j, Color& v, const LoadContext& ctx, const std::string& f) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Checking length and digits first keeps std::stoi below from throwing an error of its own
        // that would name neither file nor field.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) ctx.fail(f, "expects \"#rrggbb\" or \"#rrggbbaa\"");
        // Reads the i-th pair of hex digits after the '#'. In "#ff8000", byte(1) takes "80" at
        // index 3, which is 128 / 255, about 0.502.
        auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
        v = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
        return;
    }
    // Array numbers are taken as written: they are neither divided by 255 nor clamped, so full red
    // is [1, 0, 0].
    bool ok = j.is_array() && (j.size() == 3 || j.size() == 4);
    for (std::size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
    if (!ok) ctx.fail(f, "expects [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// Finds the double with the fewest digits, from six up, that still reads back as the same float.
// 0.1f gives 0.1 rather than 0.10000000149, the value a plain cast would show.
double shortestDecimal(float v) {
    // NaN never equals itself, so the comparison in the loop could not succeed for it; infinities
    // need no digits either.
    if (!std::isfinite(v)) return v;
    char buf[32];
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return std::strtod(buf, nullptr);
    }
    // Nine significant digits are enough to identify any float, so this last attempt needs no
    // comparison.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return std::strtod(buf, nullptr);
}

// ---- SceneLoader ----

SceneLoader::SceneLoader(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {
    // Raised for the loader's whole life up to finish(), so a loader finishing inside another one
    // sees a count above zero and leaves the waking to the outer one.
    engine_.building_ += 1;
}

SceneLoader::~SceneLoader() {
    // Covers a load given up by an exception. After a completed finish() the count has already
    // gone down and must not drop twice.
    if (!finished_) engine_.building_ -= 1;
}

Json SceneLoader::readJsonFile(const std::string& path) {
    // Regular files only, and a bounded nesting: a FIFO never stalls the load, and no object
    // tree is deeper than the loader's recursion can take.
    const FileRead file = readRegularFile(path);
    if (!file.text) throw ContentError(path + ": cannot be read: " + file.why);
    try {
        return parseJsonText(*file.text);
    } catch (const JsonTextError& e) {
        throw ContentError(path + ": " + e.what());
    }
}

// The context points at this loader's deferred list and at the given roots, so those must outlive
// its use. Any list other than roots_ marks a clone, whose paths start at its own root.
LoadContext SceneLoader::context(const std::string& where, const std::vector<GameObject*>* roots) {
    LoadContext ctx;
    ctx.relativeToRoot = roots != &roots_;
    ctx.engine = &engine_;
    ctx.file = file_;
    ctx.where = where;
    ctx.roots = roots;
    ctx.deferred = &deferred_;
    ctx.sceneAbsent = sceneAbsent_;
    return ctx;
}

void SceneLoader::buildScene(const std::string& sceneName, const Json& doc, ScenePlan* plan) {
    LoadContext ctx = context("scene \"" + sceneName + "\"", &roots_);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("objects", "a scene file holds {\"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") ctx.fail(it.key(), "unknown key");
    const Json& objects = doc["objects"];
    // Decided before the first object is built, so the search sees only objects that were there
    // before this load.
    const std::vector<const GameObject*> keepers = keepersBroughtAgain(objects, plan);
    const bool planned = plan && plan->rootsMade;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& description = objects[i];
        if (!keepers.empty() && std::find(keepers.begin(), keepers.end(), keeperPlacedAs(description)) != keepers.end())
            continue;
        // plan->roots[i] belongs to objects[i] because the plan gets a node for each description,
        // skipped keepers included. Leaving those out of the plan would shift the later indexes.
        if (planned) roots_.push_back(&buildPlanned(plan->roots[i], nullptr, &roots_));
        else roots_.push_back(&buildObject(description, nullptr, &roots_));
    }
    // A failed build has thrown before this point, so a plan is recorded only after the objects
    // built here passed their checks.
    if (!plan || planned) return;
    // Built with every check: the file follows a plan from now on.
    for (const Json& description : objects)
        plan->roots.push_back(planNode(engine_, description, file_, false));
    plan->rootsMade = true;
}

namespace {
// The tag and active state an object description gives its object; an instance without its own
// takes its template's.
struct Placed {
    const Json* tag = nullptr;
    bool active = true;
};
// The template is read first and the instance second, so the instance's value wins. A template
// with tag "Music" and active false, placed with active true, yields "Music" and true.
Placed placedAs(const Json& description, const Json* templateDescription) {
    Placed p;
    for (const Json* d : {templateDescription, &description}) {
        if (!d || !d->is_object()) continue;
        if (auto it = d->find("tag"); it != d->end() && it->is_string()) p.tag = &*it;
        if (auto it = d->find("active"); it != d->end() && it->is_boolean()) p.active = it->get<bool>();
    }
    return p;
}
}  // namespace

// The alive keeper that an instance in a scene file places again: one placed from the same
// template, carrying the tag the instance would carry; null when there is none. Active only: an
// inactive copy never runs the keepers' rule.
const GameObject* SceneLoader::keeperPlacedAs(const Json& description) const {
    if (!description.is_object()) return nullptr;
    auto placed = description.find("template");
    if (placed == description.end() || !placed->is_string()) return nullptr;
    for (const auto& o : engine_.objects_) {
        // placedFrom_ is set in buildInstance and is null on objects built directly from a
        // description; it has to be tested before the name comparison below.
        if (!o->keeper_ || o->destroyed_ || !o->activeInHierarchy() || !o->placedFrom_) continue;
        if (o->placedFrom_->name != placed->get_ref<const std::string&>()) continue;
        const Placed p = placedAs(description, &o->placedFrom_->description);
        // The tag compared is the keeper's present one, not the one it was built with. An instance
        // that would carry no tag matches nothing.
        if (p.active && p.tag && *p.tag == o->tag()) return o.get();
    }
    return nullptr;
}

// Loading a scene again brings a second copy of each keeper it places; the copy would find
// exactly two objects with its tag at its creation and destroy itself at once (the keepers'
// rule), so it is not built at all: neither its objects nor its creation steps. Only where the
// file carries the tag on that one object: with more copies the rule keeps them all.
std::vector<const GameObject*> SceneLoader::keepersBroughtAgain(const Json& objects, ScenePlan* plan) {
    std::vector<const GameObject*> keepers;
    for (const Json& d : objects)
        if (const GameObject* k = keeperPlacedAs(d)) keepers.push_back(k);
    // Most of the cost lies in counting, which walks the whole file and asks for its templates, so
    // it is left out when there is nothing to compare.
    if (keepers.empty()) return keepers;
    std::map<std::string, int> counted;
    const std::map<std::string, int>* tags = &counted;
    if (!plan) counted = tagCounts(objects);
    else {
        // The count depends on the file and its templates, not on the running scene, so the plan
        // keeps it for later loads.
        if (!plan->tags) plan->tags = tagCounts(objects);
        tags = &*plan->tags;
    }
    // Keeps a keeper only if its tag occurs exactly once. Two instances tagged "Music" may both
    // have matched the same keeper; the count is then 2, both entries go and both instances are
    // built.
    keepers.erase(std::remove_if(keepers.begin(), keepers.end(),
                                 [tags](const GameObject* k) {
                                     auto it = tags->find(k->tag());
                                     return it == tags->end() || it->second != 1;
                                 }),
                  keepers.end());
    return keepers;
}

// How many objects of a scene file carry each tag, the objects its templates place included.
std::map<std::string, int> SceneLoader::tagCounts(const Json& objects) {
    std::map<std::string, int> tags;
    std::function<void(const Json&, int)> count = [&](const Json& d, int depth) {
        // The depth limit ends the walk when a template places itself somewhere among its
        // children, which would otherwise recurse without end.
        if (!d.is_object() || depth > 200) return;
        const Json* templateDescription = nullptr;
        if (auto t = d.find("template"); t != d.end() && t->is_string())
            templateDescription = &engine_.templateNamed(t->get<std::string>()).description;
        // An instance counts once, under its own tag if it has one. A template tagged "Enemy" with
        // a child tagged "Gun", placed with tag "Boss", adds one "Boss" and one "Gun".
        if (const Json* tag = placedAs(d, templateDescription).tag) ++tags[tag->get<std::string>()];
        // An instance keeps its template's children and adds its own, so both lists are walked, as
        // buildInstance builds both.
        for (const Json* from : {templateDescription, &d})
            if (from && from->is_object())
                if (auto c = from->find("children"); c != from->end() && c->is_array())
                    for (const Json& child : *c) count(child, depth + 1);
    };
    for (const Json& d : objects) count(d, 0);
    return tags;
}

GameObject& SceneLoader::buildClone(const Template& t, GameObject* parent) {
    // Each list is allocated separately because contexts hold its address until finish(); growing
    // instanceRoots_ moves the pointers but not the lists.
    instanceRoots_.push_back(std::make_unique<std::vector<GameObject*>>());
    auto* roots = instanceRoots_.back().get();
    // A plan holds class infos from one engine's registry, so a plan made for another engine is
    // ignored and replaced below.
    const bool planned = t.plan && t.plan->engine == &engine_;
    GameObject& root = planned ? buildPlanned(t.plan->root, parent, roots) : buildObject(t.description, parent, roots);
    // The order matters: planNode reads without checks and relies on buildObject having just
    // accepted the description.
    if (!planned && plannable(t.description)) {
        auto plan = std::make_shared<ClonePlan>();
        plan->engine = &engine_;
        plan->root = planNode(engine_, t.description, file_, true);
        t.plan = std::move(plan);
    }
    roots->push_back(&root);
    // roots_ tells finish() what to wake, while the list above serves path lookup; the clone's
    // root has to be in both.
    roots_.push_back(&root);
    return root;
}

// The same steps as buildObject, in the same order, without the checks the plan's first clone made.
GameObject& SceneLoader::buildPlanned(const ClonePlan::Node& node, GameObject* parent,
                                      const std::vector<GameObject*>* roots) {
    // Happens only in a scene file's plan, since a template holding instances gets none.
    if (node.instance) return buildInstance(*node.instance, parent, roots);
    GameObject& o = engine_.createObject(node.name, parent);
    if (node.tag) o.setTag(*node.tag);
    if (node.active) o.active_ = *node.active;
    Transform& t = o.transform();
    if (node.position) t.localPosition = *node.position;
    if (node.rotation) t.localRotation = *node.rotation;
    if (node.scale) t.localScale = *node.scale;
    for (const ClonePlan::Part& part : node.parts) {
        Component& c = o.attach(part.info->create(), part.info);
        // All clones of a plan share this context, so these members are set again before any field
        // is read. Otherwise they would still point at the lists of the loader that used the plan
        // last.
        part.ctx.engine = &engine_;
        part.ctx.roots = roots;
        part.ctx.deferred = &deferred_;
        part.ctx.sceneAbsent = sceneAbsent_;
        for (const ClonePlan::Part::Field& f : part.fields) readEntry(*f.value, part.info->self(c), *f.entry, part.ctx, f.name);
        if (part.enabled) c.enabled_ = *part.enabled;
    }
    for (const ClonePlan::Node& child : node.children) buildPlanned(child, &o, roots);
    return o;
}

GameObject& SceneLoader::buildInstance(const Json& description, GameObject* parent, const std::vector<GameObject*>* outer) {
    // Named as the designer wrote it; an instance without a usable name by what it places.
    const Json& named = description.contains("name") ? description["name"] : Json();
    const Json& placed = description["template"];
    LoadContext ctx = context(named.is_string()   ? "object \"" + named.get<std::string>() + "\""
                              : placed.is_string() ? "object placing template \"" + placed.get<std::string>() + "\""
                                                   : std::string("object placing a template"),
                              outer);
    // The instance's own keys up to the children's type are checked before the template is built,
    // so an error in them leaves no half-made object behind.
    if (!placed.is_string()) ctx.fail("template", "expects a template name");
    for (auto it = description.begin(); it != description.end(); ++it)
        if (!kObjectKeys.count(it.key())) ctx.fail(it.key(), "unknown key");
    std::string name;
    if (description.contains("name")) FieldCodec<std::string>::read(named, name, ctx, "name");
    std::string tag;
    if (description.contains("tag")) FieldCodec<std::string>::read(description["tag"], tag, ctx, "tag");
    bool active = true;
    if (description.contains("active")) FieldCodec<bool>::read(description["active"], active, ctx, "active");
    if (description.contains("children") && !description["children"].is_array()) ctx.fail("children", "expects an array");
    const Template& t = *ctx.resolveTemplate(description["template"].get<std::string>(), "template");
    // Errors inside the template's content should name the template's file. The instance's own
    // transform, components and children come after the switch back and report the placing file.
    std::string saved = file_;
    file_ = t.file;
    instanceRoots_.push_back(std::make_unique<std::vector<GameObject*>>());
    auto* roots = instanceRoots_.back().get();
    // A template already cloned once follows its plan here too: reloading a scene that places
    // dozens of instances reads no keys and builds no messages for them.
    const bool planned = t.plan && t.plan->engine == &engine_;
    GameObject& o = planned ? buildPlanned(t.plan->root, parent, roots) : buildObject(t.description, parent, roots);
    // This mark is what keeperPlacedAs later uses to recognise the object when the scene is loaded
    // again.
    o.placedFrom_ = &t;
    roots->push_back(&o);
    file_ = saved;
    // Overrides come after the template is built, and only for keys that are present; anything
    // else stays as the template set it.
    if (description.contains("name")) o.name = name;
    if (description.contains("tag")) o.setTag(tag);
    if (description.contains("active")) o.active_ = active;
    applyTransform(o, description);
    // The outer roots are passed on purpose: references written in the placing file resolve in
    // that file's scope, not inside the template. The added children below follow the same rule.
    if (description.contains("components")) applyComponents(o, description["components"], outer, true);
    if (description.contains("children"))
        for (const Json& c : description["children"]) buildObject(c, &o, outer);
    return o;
}

void SceneLoader::applyTransform(GameObject& o, const Json& description) {
    LoadContext ctx = context("object \"" + o.name + "\"", nullptr);
    // A transform holds no references, so this context has neither roots nor deferred work and
    // serves only for error messages.
    ctx.deferred = nullptr;
    Transform& t = o.transform();
    if (description.contains("position")) FieldCodec<Vec3>::read(description["position"], t.localPosition, ctx, "position");
    if (description.contains("rotation")) FieldCodec<float>::read(description["rotation"], t.localRotation, ctx, "rotation");
    if (description.contains("scale")) {
        Vec3 s{1, 1, 1};
        FieldCodec<Vec3>::read(description["scale"], s, ctx, "scale");
        if (description["scale"].size() == 2) s.z = 1;
        t.localScale = s;
    }
}

GameObject& SceneLoader::buildObject(const Json& description, GameObject* parent, const std::vector<GameObject*>* roots) {
    if (!description.is_object()) throw ContentError(file_ + ": an object must be a JSON object");
    // Must come before the name check, because an instance may leave out its name and take the
    // template's.
    if (description.contains("template")) return buildInstance(description, parent, roots);
    // The type is tested first so that the context for messages can be made before any complaint.
    // A number as name then reports "expects a text", a missing or empty one "every object needs a
    // name".
    const bool named = description.contains("name") && description["name"].is_string();
    std::string name = named ? description["name"].get<std::string>() : std::string();
    LoadContext ctx = context("object \"" + name + "\"", roots);
    if (description.contains("name") && !named) ctx.fail("name", "expects a text");
    if (name.empty()) ctx.fail("name", "every object needs a name");
    for (auto it = description.begin(); it != description.end(); ++it)
        if (!kObjectKeys.count(it.key())) ctx.fail(it.key(), "unknown key");

    GameObject& o = engine_.createObject(name, parent);
    if (description.contains("tag")) {
        std::string tag;
        FieldCodec<std::string>::read(description["tag"], tag, ctx, "tag");
        o.setTag(tag);
    }
    if (description.contains("active")) FieldCodec<bool>::read(description["active"], o.active_, ctx, "active");
    applyTransform(o, description);
    if (description.contains("components")) applyComponents(o, description["components"], roots, false);
    if (description.contains("children")) {
        if (!description["children"].is_array()) ctx.fail("children", "expects an array");
        for (const Json& c : description["children"]) buildObject(c, &o, roots);
    }
    return o;
}

void SceneLoader::applyComponents(GameObject& o, const Json& list, const std::vector<GameObject*>* roots,
                                  bool mayOverride) {
    LoadContext base = context("object \"" + o.name + "\"", roots);
    if (!list.is_array()) base.fail("components", "expects an array");
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string())
            base.fail("components", "each component is an object with a \"class\"");
        std::string cls = entry["class"].get<std::string>();
        const ClassInfo* info = engine_.registry.find(cls);
        if (!info) base.fail("", "unknown class \"" + cls + "\"");
        // In an instance, an entry goes to the component already there, so it can change one field
        // and leave the rest as the template set them. Elsewhere each entry adds a component, even
        // if its class repeats.
        Component* c = mayOverride ? o.getComponent(cls) : nullptr;
        if (!c) c = o.addComponent(cls);
        LoadContext ctx = context("object \"" + o.name + "\", component " + cls, roots);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "class") continue;
            if (it.key() == "enabled") {
                bool on = true;
                FieldCodec<bool>::read(it.value(), on, ctx, "enabled");
                c->enabled_ = on;
                continue;
            }
            info->readField(*c, it.key(), it.value(), ctx);
        }
    }
}

// Deferred work waits until here because only now are the objects and roots lists complete. If it
// throws, finished_ stays false, nothing is woken here and the destructor lowers the count.
void SceneLoader::finish() {
    // Running deferred work may fail; the loader then leaves its objects to the engine.
    for (std::size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
    deferred_.clear();
    // Set before the waking below, so an exception thrown there does not make the destructor lower
    // the count a second time.
    finished_ = true;
    engine_.building_ -= 1;
    if (engine_.building_ > 0) return;  // an outer load activates everything at its end
    // Tested right before each root is woken, since waking an earlier root may have destroyed or
    // deactivated a later one.
    for (GameObject* r : roots_)
        if (!r->destroyed() && r->activeInHierarchy()) engine_.awakeAndEnable(*r);
}
