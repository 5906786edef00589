/*
 * Owns the game objects and drives them frame by frame: pending Starts, fixed steps, Updates,
 * routines, the afterFrame hook, then removals and a scene change. Destroying an object disables
 * and marks it; removeDestroyed later purges the lists that point to it and frees it, so walks
 * within a frame keep valid pointers. New components wait in joining_ until the next walk merges
 * them into the two update lists. Scenes and template clones are both built through SceneLoader,
 * from JSON that is cached after its first successful read.
 */
#include "platform/Engine.h"

#include "platform/SceneLoader.h"

#include <algorithm>
#include <cmath>

Engine::Engine(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

Engine::~Engine() { clear(); }

void Engine::clear() {
    // Routines reference their owners; end them before the objects go.
    routines_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    joining_.clear();
    objects_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& o = *objects_.back();
    // Sequence numbers rise with creation and are the first key of the update order, so components
    // of older objects update first.
    o.sequence_ = nextSequence_++;
    byTag_[o.tag()].push_back(&o);
    if (parent) o.setParent(parent, false);
    return o;
}

// The position goes on by address because clone takes a null pointer to mean that the described
// transform stays.
GameObject& Engine::instantiate(const Template& t, Vec3 position, float rotationDeg, GameObject* parent, bool active) {
    return clone(t, &position, rotationDeg, parent, active);
}

GameObject& Engine::instantiateAsPlaced(const Template& t) { return clone(t, nullptr, 0, nullptr, std::nullopt); }

GameObject& Engine::instantiateAsPlaced(const Template& t, bool active) { return clone(t, nullptr, 0, nullptr, active); }

// Without a position the clone keeps the transform and active state its description gives it.
GameObject& Engine::clone(const Template& t, const Vec3* position, float rotationDeg, GameObject* parent,
                          std::optional<bool> active) {
    SceneLoader loader(*this, t.file);
    GameObject& root = loader.buildClone(t, parent);
    if (position) {
        root.transform().setPosition(*position);
        root.transform().setRotation(rotationDeg);
    }
    // An empty optional keeps the described state, while one that holds false overrides it. The
    // flag is written straight to the field before finish, so the creation steps at the end of the
    // build see the final value.
    if (active) root.active_ = *active;
    loader.finish();
    return root;
}

// Builds a throwaway clone so that the template's fields are read as they would be in play, then
// removes it before returning.
void Engine::tryTemplate(const Template& t) {
    SceneLoader loader(*this, t.file);
    loader.leaveReferencesOutsideUnset();
    GameObject& root = loader.buildClone(t, nullptr);
    // Inactive, the clone's components get no creation step at the end of the build, nor an
    // OnDisable when it goes: they are read, never run.
    root.active_ = false;
    // A guard, so the clone goes even when finish throws. It is declared after loader and
    // therefore runs before the loader's own destructor. Calling removeDestroyed directly frees
    // the clone now instead of at the end of a frame.
    struct Remove {
        Engine& engine;
        GameObject& root;
        ~Remove() {
            engine.destroy(root);
            engine.removeDestroyed();
        }
    } remove{*this, root};
    loader.finish();
}

// The path is taken relative to the content root. The whole document is read as one value, so the
// field name passed on is empty.
void Engine::readContentInto(const std::string& file, const std::string& where, void* value, const FieldType& type) {
    LoadContext ctx;
    ctx.engine = this;
    ctx.file = (contentRoot_ / file).string();
    ctx.where = where;
    readValue(SceneLoader::readJsonFile(ctx.file), value, type, ctx, "");
}

// Unlike readContentInto, this puts the file name into the context exactly as given, without
// joining it to the content root.
void Engine::rejectContent(const std::string& file, const std::string& where, const std::string& field,
                           const std::string& what) {
    LoadContext ctx;
    ctx.file = file;
    ctx.where = where;
    ctx.fail(field, what);
}

// The first of two stages: the subtree is disabled and marked, and lookups skip it from then on,
// but its memory stays until removeDestroyed. A second call on a marked object does nothing. With
// a positive delay the object is only queued, and it stays active until endOfFrame has counted the
// delay down.
void Engine::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        delayed_.push_back({&object, delaySeconds});
        return;
    }
    if (object.destroyed_) return;
    lookupsChanged();
    // Disabling comes before marking, so OnDisable handlers run while the object does not yet
    // count as destroyed.
    if (object.activeInHierarchy()) disableTree(object);
    // This walk marks inactive children as well, which disableTree passes over.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    anyDestroyed_ = true;
}

// switchScene checks the flag on root objects only, so it is set at the top of the tree, and the
// whole tree is carried over.
void Engine::keepAlive(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keepAlive_ = true;
}

bool Engine::keepFirstOfTag(GameObject& newcomer) {
    if (countWithTag(newcomer.tag()) == 2) {
        destroy(newcomer);
        return false;
    }
    keepAlive(newcomer);
    newcomer.keeper_ = true;
    return true;
}

GameObject& Engine::requireObject(const std::string& tag) const {
    GameObject* o = findWithTag(tag);
    if (!o) throw MissingObject("no active object tagged \"" + tag + "\"");
    return *o;
}

void Engine::missing(const std::string& tag, std::type_index type) const {
    const ClassInfo* info = registry.find(type);
    // A class that is not registered is reported by its type_info name, whose spelling depends on
    // the compiler.
    const std::string cls = info ? info->name : type.name();
    if (tag.empty()) throw MissingObject("no active object has a " + cls);
    throw MissingObject("the object tagged \"" + tag + "\" has no " + cls);
}

// Each list is in the order in which objects took the tag, so the earliest one that is live and
// active wins. Retagging an object moves it to the end of its new list.
GameObject* Engine::findWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

int Engine::countWithTag(const std::string& tag) const { return static_cast<int>(findAllWithTag(tag).size()); }

// Splits the path at its slashes, then follows the names down from each root that bears the first
// one. "Canvas/Shop/Buy" is cut at starts 0, 7 and 12. When the rest of the path fails below one
// root, the next root of the same name is tried. Roots match whether active or not, unlike in the
// tag lookups.
GameObject* Engine::find(const std::string& path) const {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        // For the last name slash is npos, so the length is larger than what remains and substr
        // stops at the end of the path.
        names.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (const auto& o : objects_) {
        if (o->parent_ || o->destroyed_ || o->name != names[0]) continue;
        GameObject* cur = o.get();
        for (std::size_t i = 1; cur && i < names.size(); ++i) cur = cur->child(names[i]);
        if (cur) return cur;
    }
    return nullptr;
}

void Engine::onTagChanged(GameObject& object, const std::string& oldTag) {
    lookupsChanged();
    auto& list = byTag_[oldTag];
    // Listed once; a new object (a clone being built) sits at the end.
    auto it = std::find(list.rbegin(), list.rend(), &object);
    // The base of a reverse iterator refers to the element after it, so the iterator is advanced
    // once to make erase hit the object itself.
    if (it != list.rend()) list.erase(std::next(it).base());
    byTag_[object.tag()].push_back(&object);
}

// ---------------------------------------------------------------- activation

void Engine::awakeAndEnable(GameObject& object) {
    // Each component gets Awake and then OnEnable before the next component gets either, and a
    // parent's components come before its children. The awoken_ flag limits Awake to once per
    // component, while enableCalled_ pairs each OnEnable with a later OnDisable.
    if (object.destroyed_ || !object.active_) return;
    // Components added during these calls get their own steps through onComponentAttached.
    std::size_t count = object.components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_) {
            // Set before the call, so that an activation triggered from inside Awake does not run
            // it a second time.
            c.awoken_ = true;
            c.Awake();
            // Awake may have destroyed or deactivated the object. The remaining components then
            // keep their flags unset, and a later activation picks them up.
            if (object.destroyed_ || !object.activeInHierarchy()) return;
        }
        if (c.enabled_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            c.OnEnable();
            if (!c.started_) pendingStart_.push_back(&c);
            if (object.destroyed_ || !object.activeInHierarchy()) return;
        }
    }
    // A copy, because the handlers called below may add or move children while the loop runs.
    std::vector<GameObject*> kids = object.children_;
    for (GameObject* k : kids) awakeAndEnable(*k);
}

// Routines are cancelled for every component of the object, but OnDisable goes only to those that
// have had OnEnable. Clearing enableCalled_ lets a later activation call OnEnable again; started_
// is left alone, so Start does not repeat. Children whose own flag is off are skipped with
// everything below them.
void Engine::disableTree(GameObject& object) {
    for (auto& c : object.components_) {
        stopRoutines(*c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    for (GameObject* k : object.children_)
        if (k->active_) disableTree(*k);
}

void Engine::onActivated(GameObject& object) {
    // During a build, references between objects may still be unresolved, so no component is woken
    // from here.
    if (building_ > 0) return;
    awakeAndEnable(object);
}

void Engine::onDeactivated(GameObject& object) { disableTree(object); }

void Engine::onComponentAttached(GameObject& object, Component& c) {
    // Queued even on an inactive object, because the walks check the state of each component
    // whenever they reach it.
    joining_.push_back(&c);
    lookupsChanged();
    if (building_ > 0 || object.destroyed_ || !object.activeInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.enableCalled_ && !object.destroyed_ && object.activeInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
        pendingStart_.push_back(&c);
    }
}

// The setting is recorded first. If the component is not awake or its object is inactive, nothing
// else happens, and awakeAndEnable reads the setting later. Asking for the state already in force
// calls no handler. Switching a component off does not itself cancel its routines, whereas
// deactivating its object does.
void Engine::enableComponent(Component& c, bool on) {
    c.enabled_ = on;
    GameObject& o = c.gameObject();
    if (!c.awoken_ || o.destroyed_ || !o.activeInHierarchy()) return;
    if (on && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
        // A component switched off and on again before its Start can be queued twice;
        // runPendingStarts skips the entry once started_ is set.
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!on && c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
}

// ---------------------------------------------------------------- routines

int Engine::startRoutine(Component& owner, Routine routine) {
    int id = nextRoutineId_++;
    GameObject& o = owner.gameObject();
    if (o.destroyed() || !o.activeInHierarchy()) return id;  // an inactive object runs no routines
    // The first stretch runs here, before the caller gets the id. A routine that finishes in it is
    // never stored.
    routine.resume(time.frameCount);
    if (!routine.done()) routines_.push_back({&owner, id, std::move(routine)});
    return id;
}

void Engine::stopRoutine(Component& owner, int id) {
    // Only marks the slot, because the call may come from a routine that runRoutines is resuming,
    // and erasing would shift the slots under that loop.
    for (auto& r : routines_)
        if (r.owner == &owner && r.id == id) r.cancelled = true;
}

void Engine::stopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner) r.cancelled = true;
}

void Engine::runRoutines() {
    std::size_t count = routines_.size();  // routines started now first run next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (routines_[i].cancelled) continue;
        if (!routines_[i].routine.ready(time.frameCount, time.deltaTime, time.unscaledDeltaTime)) continue;
        // Resuming may start routines and so move the vector: take the routine out first.
        Routine r = std::move(routines_[i].routine);
        r.resume(time.frameCount);
        // The slot is indexed afresh, since a reference taken before resume could dangle. If the
        // routine was cancelled meanwhile, the sweep below removes it.
        routines_[i].routine = std::move(r);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineSlot& s) { return s.cancelled || s.routine.done(); }),
                    routines_.end());
}

// ---------------------------------------------------------------- frame

bool Engine::beforeInOrder(const Component* a, const Component* b) {
    // Older objects come first, and within one object the components follow their index.
    const unsigned long sa = a->object_->sequence_, sb = b->object_->sequence_;
    return sa != sb ? sa < sb : a->index_ < b->index_;
}

// Components attached since the last walk join both lists in their places. New objects come
// last, so this is mostly an append.
void Engine::admitJoining() {
    if (joining_.empty()) return;
    std::sort(joining_.begin(), joining_.end(), beforeInOrder);
    // Both lists take every newcomer. Those flagged as lacking the method are dropped later, by
    // forEachListed.
    for (std::vector<Component*>* list : {&updaters_, &fixedUpdaters_}) {
        const auto old = static_cast<std::ptrdiff_t>(list->size());
        list->insert(list->end(), joining_.begin(), joining_.end());
        // Both stretches are already sorted, so a merge is needed only when the first newcomer
        // belongs before the last old entry. Old sequences 1, 2, 5 with newcomers 3, 6 merge into
        // 1, 2, 3, 5, 6; with newcomers 6, 7 the append is already in order. The first case arises
        // when a component is added to an older object.
        if (old > 0 && beforeInOrder((*list)[static_cast<std::size_t>(old)], (*list)[static_cast<std::size_t>(old) - 1]))
            std::inplace_merge(list->begin(), list->begin() + old, list->end(), beforeInOrder);
    }
    joining_.clear();
}

// Calls fn on every listed component that is started, enabled and on a live active object,
// in order. Components attached during the walk wait for the next one (they have not started).
template <class F> void Engine::forEachListed(std::vector<Component*>& list, bool Component::*lacks, F fn) {
    admitJoining();
    bool anyLacking = false;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *list[i];
        if (c.*lacks) {
            anyLacking = true;
            continue;
        }
        if (!c.enabled_ || !c.started_) continue;
        const GameObject& o = *c.object_;
        if (o.destroyed_ || !o.activeInHierarchy()) continue;
        fn(c);
        // The flag is read again because the call itself may set it. Flagged components leave the
        // list after the walk, not during it, so the indexes stay valid.
        anyLacking = anyLacking || c.*lacks;
    }
    if (anyLacking) list.erase(std::remove_if(list.begin(), list.end(), [lacks](Component* c) { return c->*lacks; }), list.end());
}

void Engine::runPendingStarts() {
    // Start may activate objects and so queue more starts; they run in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // Copied out of the vector, since Start can queue more components and so move its storage.
        Component* c = pendingStart_[i];
        // A component that is disabled or inactive at this point stays in the queue, and its Start
        // comes in a later pass once it is active.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->started_ || c->gameObject().destroyed(); }),
                        pendingStart_.end());
}

void Engine::fixedSteps() {
    // Frame time is saved up and spent in whole steps. With a fixed step of 0.02 and a frame of
    // 0.05, starting from nothing, two steps run, about 0.01 is carried over and stepFraction
    // becomes about 0.5.
    accumulator_ += time.deltaTime;
    float frameDelta = time.deltaTime;
    for (int steps = 0; accumulator_ >= time.fixedDeltaTime && time.fixedDeltaTime > 0; ++steps) {
        // With a limit of 3, a step of 0.02 and 0.11 saved up, three steps leave 0.05; the
        // remainder keeps about 0.01 and the other 0.04 is dropped.
        if (steps == time.maximumStepsPerFrame) {
            // The world falls behind the clock rather than one frame never ending.
            accumulator_ = std::fmod(accumulator_, time.fixedDeltaTime);
            break;
        }
        accumulator_ -= time.fixedDeltaTime;
        // Code called during a step reads the step length from deltaTime. The frame's own value is
        // put back after the loop, for Update and the routines.
        time.deltaTime = time.fixedDeltaTime;
        forEachListed(fixedUpdaters_, &Component::noFixedUpdate_, [](Component& c) { c.FixedUpdate(); });
        if (hooks.physicsStep) hooks.physicsStep(time.fixedDeltaTime);
        // Components that became active in this step get their Start now, so they can take part in
        // the next step of the same frame.
        runPendingStarts();
    }
    time.stepFraction = time.fixedDeltaTime > 0 ? std::clamp(accumulator_ / time.fixedDeltaTime, 0.0f, 1.0f) : 0;
    time.deltaTime = frameDelta;
}

void Engine::frame(float realSeconds) {
    // NaN is handled apart because clamp cannot bring it into range. Negative times become 0, and
    // a long pause is cut to maximumDeltaTime.
    const float real = std::isnan(realSeconds) ? 0 : std::clamp(realSeconds, 0.0f, time.maximumDeltaTime);
    time.unscaledDeltaTime = real;
    time.frameCount += 1;
    time.unscaledTime += real;

    runPendingStarts();
    // A Start may set the time scale (the run scene opens frozen): this frame already follows it.
    time.deltaTime = real * time.timeScale;
    time.time += time.deltaTime;
    fixedSteps();
    runPendingStarts();
    forEachListed(updaters_, &Component::noUpdate_, [](Component& c) { c.Update(); });
    runRoutines();
    if (hooks.afterFrame) hooks.afterFrame(real);
    endOfFrame();
    input.endFrame();
}

void Engine::endOfFrame() {
    for (auto& d : delayed_) {
        // Delays count scaled time, so a time scale of 0 holds them. The end of the frame in which
        // an object was queued already counts.
        d.remaining -= time.deltaTime;
        if (d.remaining <= 0 && !d.object->destroyed_) destroy(*d.object);
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedDestroy& d) { return d.remaining <= 0; }),
                   delayed_.end());
    if (anyDestroyed_) removeDestroyed();
    if (sceneRequested_) switchScene();
}

// The order matters: the purges read destroyed_ through raw pointers, so they must finish before
// objects_ frees anything.
void Engine::removeDestroyed() {
    anyDestroyed_ = false;
    structureChanged();
    for (auto& r : routines_)
        if (r.owner->gameObject().destroyed_) r.cancelled = true;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return s.cancelled; }),
                    routines_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->gameObject().destroyed(); }),
                        pendingStart_.end());
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedDestroy& d) { return d.object->destroyed_; }),
                   delayed_.end());
    for (auto& [tag, list] : byTag_)
        list.erase(std::remove_if(list.begin(), list.end(), [](GameObject* o) { return o->destroyed_; }), list.end());
    for (auto& o : objects_) {
        // Only the top of a destroyed subtree has to leave a surviving parent's list. Where the
        // parent goes too, its list goes with it.
        if (!o->destroyed_ || !o->parent_ || o->parent_->destroyed_) continue;
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
    }
    for (std::vector<Component*>* list : {&updaters_, &fixedUpdaters_, &joining_})
        list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return c->object_->destroyed_; }),
                    list->end());
    // Components go before objects, so a component's destructor still sees its whole tree.
    for (auto& o : objects_)
        if (o->destroyed_) o->components_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
                   objects_.end());
}

// Only records the request, so it can be called from any handler; the switch waits for endOfFrame,
// and the last name given before then wins.
void Engine::loadScene(const std::string& name) {
    requestedScene_ = name;
    sceneRequested_ = true;
}

void Engine::switchScene() {
    // Cleared first, so that a loadScene call made while the new scene starts up stands and is
    // carried out at the end of the next frame.
    sceneRequested_ = false;
    for (auto& o : objects_)
        if (!o->parent_ && !o->keepAlive_) destroy(*o);
    removeDestroyed();
    // Changed only after the old objects are gone, so their OnDisable handlers and destructors
    // still run under the old scene name.
    activeScene_ = requestedScene_;
    const std::string file = (contentRoot_ / "scenes" / (activeScene_ + ".json")).string();
    // Parsed once per program: reloading the run scene only builds its objects.
    auto it = scenes_.find(activeScene_);
    if (it == scenes_.end())
        it = scenes_.emplace(activeScene_, std::make_unique<const Json>(SceneLoader::readJsonFile(file))).first;
    // Kept by scene name across reloads, like the parsed JSON, so each build of a scene is given
    // the same plan.
    std::shared_ptr<ScenePlan>& plan = scenePlans_[activeScene_];
    if (!plan) plan = std::make_shared<ScenePlan>();
    SceneLoader loader(*this, file);
    loader.buildScene(activeScene_, *it->second, plan.get());
    loader.finish();
}

namespace {
// The templates an object description places, itself or among its children, in file order.
void placedTemplates(const Json& description, std::vector<std::string>& out) {
    // Entries of an unexpected type are passed over here without a message. A name may be listed
    // twice, which costs only a second lookup because templateNamed returns the cached template.
    if (!description.is_object()) return;
    if (auto it = description.find("template"); it != description.end() && it->is_string())
        out.push_back(it->get<std::string>());
    if (auto it = description.find("children"); it != description.end() && it->is_array())
        for (const Json& child : *it) placedTemplates(child, out);
}
}  // namespace

// A template is loaded with every template it places, so a template that places itself, at
// once or through others, is refused here, naming the chain, instead of recursing without end
// when it is first cloned.
const Template& Engine::templateNamed(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return *it->second;
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = (contentRoot_ / "templates" / (name + ".json")).string();
    // templatesLoading_ holds the names now being loaded, outermost first, so finding this name
    // there means a cycle. If a places b and b places a, the message shows the chain "a" -> "b" ->
    // "a".
    const auto loop = std::find(templatesLoading_.begin(), templatesLoading_.end(), name);
    if (loop != templatesLoading_.end()) {
        std::string chain;
        for (auto n = loop; n != templatesLoading_.end(); ++n) chain += "\"" + *n + "\" -> ";
        throw ContentError(t->file + ": template \"" + name + "\" places itself: " + chain + "\"" + name + "\"");
    }
    t->description = SceneLoader::readJsonFile(t->file);
    std::vector<std::string> placed;
    placedTemplates(t->description, placed);
    templatesLoading_.push_back(name);
    try {
        for (const std::string& p : placed) templateNamed(p);
    } catch (...) {
        // The name must come off on failure too, or a later request for this template would be
        // reported as a cycle.
        templatesLoading_.pop_back();
        throw;
    }
    templatesLoading_.pop_back();
    // Stored only after every placed template has loaded, so a failed load leaves no entry behind.
    // The map holds pointers, so references handed out stay valid as it grows.
    return *(templates_[name] = std::move(t));
}
