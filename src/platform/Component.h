#pragma once
// The base of every script component. The engine calls the callbacks below; a component
// overrides the ones it needs. Order of calls (see docs/architecture.md):
//   Awake      once, at the first activation of its object (early creation)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update (later creation)
//   FixedUpdate / Update   every physics step / every frame while active and enabled
//   OnTriggerEnter / OnCollisionEnter   after the physics step that began the contact
//   OnDisable  each time it stops being active and enabled; its routines end with it

#include "platform/Routine.h"

#include <string>
#include <vector>

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct ClassInfo;

// Aligned to a cache line: the first holds what the frame's walks check (flags, object).
class alignas(64) Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults mark the component as having no such callback, so that the engine's per-frame
    // and per-step walks visit only the components that override them.
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void Update() { noUpdate_ = true; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*contact*/) {}
    virtual void OnDisable() {}

    GameObject& gameObject() const { return *object_; }
    // Inline: pickups and hazards read them every frame.
    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }

    // Disabled components get no Update or FixedUpdate; they keep their routines.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // The registered class name, or "" for a class the content files cannot name.
    const std::string& className() const;
    // The registered class's description, or null (platform code: the loader, the scenario runner).
    const ClassInfo* classInfo() const { return info_; }
    // Awake has run: the object has been active at least once.
    bool awoken() const { return awoken_; }

    template <class T> T* getComponent() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    int startRoutine(Routine routine);
    void stopRoutine(int id);
    void stopAllRoutines();

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneLoader;
    GameObject* object_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, kept to spare a call per read
    Engine* engine_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool noUpdate_ = false;       // the class does not override Update (found at the first call)
    bool noFixedUpdate_ = false;  // nor FixedUpdate
    unsigned index_ = 0;          // place among its object's components
};
