/*
 * Implements scene objects: placing a transform relative to a parent, the tree of parents and
 * children, and the components an object carries. Changes to tag, activity, parent or components
 * are reported to the engine, which keeps its lookups and lists in step with them. Most setters
 * return early when nothing changes, so no needless notice is sent.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace {
// Positive angles turn the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1).
Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// ---- Transform ----

Vec3 Transform::positionUnder(const GameObject& p) const {
    const Transform& pt = p.transform();
    Vec3 ps = pt.lossyScale();
    // Scale comes first, then rotation, then the parent's position. Under a parent at (10, 0),
    // turned 90 degrees with scale 2, local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    // Depth is simply added, neither scaled nor rotated.
    Vec2 offset = rotate({localPosition.x * ps.x, localPosition.y * ps.y}, pt.rotation());
    Vec3 base = pt.position();
    return {base.x + offset.x, base.y + offset.y, base.z + localPosition.z};
}

void Transform::setPositionUnder(const GameObject& p, Vec3 world) {
    Vec2 local = p.transform().inverseTransformPoint(world.xy());
    localPosition = {local.x, local.y, world.z - p.transform().position().z};
}

Vec2 Transform::transformPoint(Vec2 local) const {
    Vec3 s = lossyScale();
    Vec2 r = rotate({local.x * s.x, local.y * s.y}, rotation());
    Vec3 p = position();
    return {p.x + r.x, p.y + r.y};
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec3 p = position();
    Vec2 r = rotate({world.x - p.x, world.y - p.y}, -rotation());
    Vec3 s = lossyScale();
    // Undoes the steps of transformPoint in reverse order. An axis with zero scale has no inverse,
    // so it yields 0 instead of a division by zero.
    return {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0};
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string n) : engine_(&engine), name(std::move(n)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    engine_->onTagChanged(*this, old);
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    engine_->lookupsChanged();
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    active_ = active;
    // Under an inactive parent the object's effective state does not change, so only its own flag
    // is recorded.
    if (!parentActive || destroyed_) return;
    if (active)
        engine_->onActivated(*this);
    else
        engine_->onDeactivated(*this);
}

GameObject* GameObject::child(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // World placement is read before the parent changes, because it is computed through the
    // parent.
    Vec3 world = transform_.position();
    float rot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    engine_->structureChanged();
    // Without keepWorld the local numbers stay as they are, so the object shifts with its new
    // parent. Scale is not compensated in either case.
    if (keepWorld) {
        transform_.setPosition(world);
        transform_.setRotation(rot);
    }
}

Component* GameObject::getComponent(std::string_view className) const {
    for (auto& c : components_)
        if (c->className() == className) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(std::string_view className) {
    const ClassInfo* info = engine_->registry.find(std::string(className));
    if (!info) return nullptr;
    // The class is looked up by name first; an unregistered name returns null and leaves the
    // object untouched.
    return &attach(info->create(), info);
}

Component& GameObject::attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    c->object_ = this;
    c->transform_ = &transform_;
    c->engine_ = engine_;
    c->info_ = info ? info : engine_->registry.find(std::type_index(typeid(*c)));
    c->index_ = static_cast<unsigned>(components_.size());
    components_.push_back(std::move(c));
    Component& added = *components_.back();
    // The engine is told last, once the component has its owner, class info and index. The
    // reference names the component itself, so it survives growth of the vector.
    engine_->onComponentAttached(*this, added);
    return added;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}
