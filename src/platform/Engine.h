#pragma once
// The engine: owns every scene object, runs the frame, loads scenes and clones templates.
// One frame (docs/architecture.md has the full order):
//   Start of new components, physics steps (FixedUpdate, step, contacts), Update,
//   routines, audio and drawing, then deferred destruction and scene loading.

#include "platform/DebugLog.h"
#include "platform/Describe.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Time.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class PhysicsSystem;
class Camera;
class AudioSystem;
class Prefs;
class Http;
struct ScenePlan;

// The scene lacks an object or a component the game cannot go on without (Engine::require).
class MissingObject : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Engine {
public:
    explicit Engine(std::filesystem::path contentRoot);
    ~Engine();
    // Ends every routine and removes every object at once, kept-alive ones too; the program
    // calls it while the services the components use still exist.
    void clear();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    Input input;
    Random random;
    Registry registry;
    Screen screen;
    // Platform services the program plugs in; each may be absent in a bare test engine.
    PhysicsSystem* physics = nullptr;
    AudioSystem* audio = nullptr;
    Prefs* prefs = nullptr;
    Http* http = nullptr;  // the web client
    DebugLog debugLog;

    // --- objects ---
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Clones a template at a world position and rotation, optionally under a parent. An
    // inactive clone runs its creation steps at its first activation.
    GameObject& instantiate(const Template& t, Vec3 position, float rotationDeg = 0, GameObject* parent = nullptr,
                            bool active = true);
    // Clones a template as the template itself places it: at its own position and rotation, at
    // the scene root, active as the template says, or as `active` asks.
    GameObject& instantiateAsPlaced(const Template& t);
    GameObject& instantiateAsPlaced(const Template& t, bool active);
    // Destroyed at the end of this frame, or after this many seconds of game time.
    void destroy(GameObject& object, float delaySeconds = 0);
    void keepAlive(GameObject& object);
    // The rule of the game's long-lived keepers, applied at their creation: when a second object
    // carries the tag (the keeper brought again by loading its first scene again), the newcomer
    // destroys itself and false is returned; otherwise it is kept alive and true is returned.
    bool keepFirstOfTag(GameObject& newcomer);

    // Lookups. Every one considers active objects that are not being destroyed.
    // `require` is for what the game cannot go on without: a miss throws MissingObject naming the
    // tag and the class. The `find...` lookups and `mayFind` may miss and return null: the caller
    // says what a miss means.
    template <class T> T& require(const std::string& tag) const;
    template <class T> T& require() const;  // the first component of the class, any tag
    GameObject& requireObject(const std::string& tag) const;
    template <class T> T* mayFind(const std::string& tag) const;  // on the first object with the tag
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    int countWithTag(const std::string& tag) const;
    // A path of names from a root object, such as "Canvas/PauseButton"; inactive objects too.
    GameObject* find(const std::string& path) const;
    // The first component of a class on an active object of the loaded scenes.
    template <class T> T* findObjectOfType() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // --- scenes and content ---
    void loadScene(const std::string& name);  // takes effect at the end of the frame
    const std::string& activeSceneName() const { return activeScene_; }
    const Template& templateNamed(const std::string& name);
    // Builds one clone of a template, with no creation step, and removes it at once: every field
    // of every component is read with the loader's checks (the start's content check).
    void tryTemplate(const Template& t);
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    // Parsed content that platform services keep for this engine's life, by file (animation
    // controllers); an empty slot until its owner fills it.
    std::shared_ptr<const void>& contentCache(const std::string& file) { return contentCache_[file]; }
    // Reads a content file (a path relative to the content root) into a described value, with
    // the loader's checks; `where` names the value in messages ("sound table").
    template <class T> void readContent(const std::string& file, const std::string& where, T& out);
    // Stops on content that reads but cannot be used: a ContentError naming the file (or object
    // path), what is read there, the field and the fault, in the loader's words.
    [[noreturn]] static void rejectContent(const std::string& file, const std::string& where, const std::string& field,
                                           const std::string& what);

    // --- the frame ---
    // Runs one frame of realSeconds (capped by time.maximumDeltaTime).
    void frame(float realSeconds);
    // Extra work the platform plugs in: physics, audio, drawing.
    struct Hooks {
        std::function<void(float)> physicsStep;   // changes to bodies, step, then deliver contacts
        std::function<void(float)> afterFrame;    // audio bookkeeping, drawing
        std::function<void(const std::string&)> openUrl;  // the system's browser; absent headless
    };
    Hooks hooks;

    // --- routines (used through Component) ---
    int startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, int id);
    void stopRoutines(Component& owner);

    // Changes whenever an object changes parent, a Rigidbody2D first wakes or destroyed objects
    // go, so the physics bridge can keep each collider's body until then.
    unsigned long structureVersion() const { return structureVersion_; }
    // Changes whenever a lookup's answer may change: an object activated, deactivated, retagged,
    // destroyed or moved to another parent, or a component added. Cached lookups compare it.
    unsigned long lookupVersion() const { return lookupVersion_; }

private:
    // The engine's own bookkeeping, called by objects, components and the content loader only.
    friend class SceneLoader;
    friend class GameObject;
    friend class Component;
    friend class Rigidbody2D;
    void onActivated(GameObject& object);
    void onDeactivated(GameObject& object);
    void onComponentAttached(GameObject& object, Component& c);
    void onTagChanged(GameObject& object, const std::string& oldTag);
    void enableComponent(Component& c, bool on);
    void structureChanged() {
        ++structureVersion_;
        ++lookupVersion_;
    }
    void lookupsChanged() { ++lookupVersion_; }

    struct RoutineSlot {
        Component* owner;
        int id;
        Routine routine;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        GameObject* object;
        float remaining;
    };

    void runPendingStarts();
    void fixedSteps();
    void updateAll();
    void runRoutines();
    void endOfFrame();
    void removeDestroyed();
    void switchScene();
    void awakeAndEnable(GameObject& object);
    GameObject& clone(const Template& t, const Vec3* position, float rotationDeg, GameObject* parent,
                      std::optional<bool> active);
    void readContentInto(const std::string& file, const std::string& where, void* value, const FieldType& type);
    [[noreturn]] void missing(const std::string& tag, std::type_index type) const;
    void disableTree(GameObject& object);
    template <class F> void forEachListed(std::vector<Component*>& list, bool Component::*lacks, F fn);
    void admitJoining();
    static bool beforeInOrder(const Component* a, const Component* b);

    std::filesystem::path contentRoot_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::vector<std::string> templatesLoading_;  // the chain of placements being loaded, to find cycles
    std::map<std::string, std::unique_ptr<const Json>> scenes_;  // parsed scene files, by name
    std::map<std::string, std::shared_ptr<ScenePlan>> scenePlans_;  // their plans, by name
    std::map<std::string, std::shared_ptr<const void>> contentCache_;
    std::vector<Component*> pendingStart_;
    // The components that may have an Update / a FixedUpdate, in object creation order and then
    // component order; one found to lack it leaves its list after its first call. Components
    // attached since the last walk wait in joining_.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> joining_;
    unsigned long nextSequence_ = 0;
    std::vector<RoutineSlot> routines_;
    std::vector<DelayedDestroy> delayed_;
    int nextRoutineId_ = 1;
    bool anyDestroyed_ = false;
    int building_ = 0;  // content loads in progress: creation steps wait for them
    std::string activeScene_;
    std::string requestedScene_;
    bool sceneRequested_ = false;
    float accumulator_ = 0;
    unsigned long structureVersion_ = 1;
    unsigned long lookupVersion_ = 1;
    // The main camera as last found (Camera::main), valid while lookupVersion_ is mainCameraAt_.
    friend class Camera;
    mutable Camera* mainCamera_ = nullptr;
    mutable unsigned long mainCameraAt_ = 0;
};

template <class T> T* Engine::findObjectOfType() const {
    for (const auto& o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (T* t = o->template getComponent<T>()) return t;
    }
    return nullptr;
}

template <class T> T* Engine::mayFind(const std::string& tag) const {
    GameObject* o = findWithTag(tag);
    return o ? o->template getComponent<T>() : nullptr;
}

template <class T> T& Engine::require(const std::string& tag) const {
    T* c = requireObject(tag).template getComponent<T>();
    if (!c) missing(tag, typeid(T));
    return *c;
}

template <class T> T& Engine::require() const {
    T* c = findObjectOfType<T>();
    if (!c) missing("", typeid(T));
    return *c;
}

template <class T> void Engine::readContent(const std::string& file, const std::string& where, T& out) {
    readContentInto(file, where, &out, fieldType<T>());
}
