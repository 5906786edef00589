#pragma once
// Scene objects: a name, a tag, an active flag, a place in a hierarchy, a transform and
// the components that give it behaviour. Objects are owned by the Engine.

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

struct Template;

// Position, rotation about the view axis (degrees) and scale, relative to the parent.
class Transform {
public:
    Vec3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(Vec3 world);
    void setPosition(Vec2 world) { setPosition(Vec3{world.x, world.y, position().z}); }
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    Vec3 positionUnder(const GameObject& parent) const;
    void setPositionUnder(const GameObject& parent, Vec3 world);
    GameObject* owner_ = nullptr;
};

// Aligned to a cache line, whose first one holds what the frame's walks read of every object
// (the transform, the active flags, the parent): each object they visit costs them one line.
class alignas(64) GameObject {
    Transform transform_;
    bool active_ = true;
    bool destroyed_ = false;  // destruction requested; gone at the end of the frame
    bool keepAlive_ = false;  // survives scene loads
    GameObject* parent_ = nullptr;
    Engine* engine_;

public:
    std::string name;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    bool activeSelf() const { return active_; }
    // Inline: every frame's walks ask it of every listed component's object.
    bool activeInHierarchy() const { return active_ && (!parent_ || parent_->activeInHierarchy()); }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::string_view childName) const;
    // Keeps the world position unless keepWorld is false.
    void setParent(GameObject* parent, bool keepWorld = true);

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren() const;
    Component* getComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Adds a component; on an active object its creation steps run at once (Awake, OnEnable),
    // Start before its first Update.
    template <class T> T& addComponent();
    // The same by registered class name; nullptr when no class has that name.
    Component* addComponent(std::string_view className);

    Engine& engine() const { return *engine_; }
    bool destroyed() const { return destroyed_; }
    bool keptAlive() const { return keepAlive_; }
    std::string path() const;  // names from the root, joined by '/'

private:
    friend class Engine;
    friend class SceneLoader;
    GameObject(Engine& engine, std::string name);
    Component& attach(std::unique_ptr<Component> c, const ClassInfo* info);

    unsigned long sequence_ = 0;  // creation order among the engine's objects
    std::string tag_ = "Untagged";
    bool keeper_ = false;  // kept by the keepers' rule (Engine::keepFirstOfTag)
    const Template* placedFrom_ = nullptr;  // the template a content file placed it from, if any
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A root object's world transform is its local one; only children walk up the hierarchy.
inline Vec3 Transform::position() const {
    const GameObject* p = owner_->parent();
    return p ? positionUnder(*p) : localPosition;
}

inline void Transform::setPosition(Vec3 world) {
    if (const GameObject* p = owner_->parent()) setPositionUnder(*p, world);
    else localPosition = world;
}

inline void Transform::setRotation(float worldDegrees) {
    const GameObject* p = owner_->parent();
    localRotation = p ? worldDegrees - p->transform().rotation() : worldDegrees;
}

inline float Transform::rotation() const {
    const GameObject* p = owner_->parent();
    return p ? p->transform().rotation() + localRotation : localRotation;
}

inline Vec3 Transform::lossyScale() const {
    const GameObject* p = owner_->parent();
    if (!p) return localScale;
    const Vec3 ps = p->transform().lossyScale();
    return {localScale.x * ps.x, localScale.y * ps.y, localScale.z * ps.z};
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_) {
        // A final class is exactly the dynamic type: comparing types is cheaper than a cast.
        if constexpr (std::is_final_v<T>) {
            if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
        if (auto* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T> T& GameObject::addComponent() {
    return static_cast<T&>(attach(std::make_unique<T>(), nullptr));
}

template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }
