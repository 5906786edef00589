#pragma once
// The loader's side of described fields: JSON reading and writing of every FieldType, the
// context that resolves references and names the place of an error, and the templates.
// Gameplay code includes platform/Describe.h only; the loader, the scenario runner and the
// platform's own codecs include this.
//
// FieldCodec<T> reads one value from JSON and writes it back. The platform's value types have
// their own codec; every other type (integers, enumerations, lists, records, component
// pointers) goes through its FieldType.

#include "platform/Describe.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct ClonePlan;

// A template object: a parsed object description that can be cloned any number of times.
struct Template {
    std::string name;
    std::string file;
    Json description;
    // Made by the first clone, so later clones read no keys and build no messages (SceneLoader).
    mutable std::shared_ptr<const ClonePlan> plan;
};

class Engine;

// Where a value is being read, for resolving references and for error messages.
struct LoadContext {
    Engine* engine = nullptr;
    std::string file;
    std::string where;  // object "X", component Y
    // Objects that relative paths start from: the scene's roots, or a clone's root.
    const std::vector<GameObject*>* roots = nullptr;
    bool relativeToRoot = false;  // a clone: paths start below roots->front()
    // Work left for when every object exists (reference resolution).
    std::vector<std::function<void()>>* deferred = nullptr;
    // A template tried before any scene exists (the start's check): a path that is not in the
    // clone may name an object of the scene it will land in, so it is left unset, not refused.
    bool sceneAbsent = false;

    [[noreturn]] void fail(const std::string& field, const std::string& what) const;
    // The object a path names; null only when sceneAbsent lets a path outside the clone go.
    GameObject* resolveObject(const std::string& path, const std::string& field) const;
    const Template* resolveTemplate(const std::string& name, const std::string& field) const;
    void later(std::function<void()> fn) const;
};

// Reads or writes a value of the given type at an address.
void readValue(const Json& j, void* value, const FieldType& type, const LoadContext& ctx, const std::string& field);
Json writeValue(const void* value, const FieldType& type);
// Reads one described field of a record, with the field's own check.
void readEntry(const Json& j, void* record, const FieldEntry& entry, const LoadContext& ctx, const std::string& field);
// Applies a field's own check to a value already read; a refusal fails through ctx.
void checkEntry(const void* value, const FieldEntry& entry, const LoadContext& ctx, const std::string& field);
// Reads a record object: every key must be a described field; keys left out keep their values.
void readRecord(const Json& j, void* record, const RecordTable& table, const LoadContext& ctx, const std::string& field);
Json writeRecord(const void* record, const RecordTable& table);

// The codec of a type; the platform's value types specialise it.
template <class T, class = void> struct FieldCodec {
    static void read(const Json& j, T& v, const LoadContext& ctx, const std::string& f) {
        readValue(j, &v, fieldType<T>(), ctx, f);
    }
    static Json write(const T& v) { return writeValue(&v, fieldType<T>()); }
};

// The FieldType of a value type, from its codec; fieldType<T>() of such a type returns it.
template <class T> const FieldType& codecFieldType() {
    static const FieldType type = [] {
        FieldType t;
        t.kind = FieldType::Kind::value;
        t.read = [](const Json& j, void* v, const LoadContext& ctx, const std::string& f) {
            FieldCodec<T>::read(j, *static_cast<T*>(v), ctx, f);
        };
        t.write = [](const void* v) -> Json { return FieldCodec<T>::write(*static_cast<const T*>(v)); };
        return t;
    }();
    return type;
}

// ---- the platform's value types ----

template <> struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_boolean()) ctx.fail(f, "expects true or false");
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
};

// The shortest decimal that reads back as the same float, so 0.1f prints as 0.1.
double shortestDecimal(float v);

template <> struct FieldCodec<float> {
    static void read(const Json& j, float& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_number()) ctx.fail(f, "expects a number");
        v = j.get<float>();
    }
    static Json write(float v) { return shortestDecimal(v); }
};

template <> struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_string()) ctx.fail(f, "expects a text");
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

template <> struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& v, const LoadContext& ctx, const std::string& f);
    static Json write(Vec2 v) { return Json::array({shortestDecimal(v.x), shortestDecimal(v.y)}); }
};

template <> struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& v, const LoadContext& ctx, const std::string& f);
    static Json write(Vec3 v) {
        return Json::array({shortestDecimal(v.x), shortestDecimal(v.y), shortestDecimal(v.z)});
    }
};

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldCodec<Color> {
    static void read(const Json& j, Color& v, const LoadContext& ctx, const std::string& f);
    static Json write(Color c) {
        return Json::array({shortestDecimal(c.r), shortestDecimal(c.g), shortestDecimal(c.b), shortestDecimal(c.a)});
    }
};

template <> struct FieldCodec<GameObject*> {
    static void read(const Json& j, GameObject*& v, const LoadContext& ctx, const std::string& f) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) ctx.fail(f, "expects an object path");
        std::string path = j.get<std::string>();
        GameObject** target = &v;
        ctx.later([target, path, ctx, f] { *target = ctx.resolveObject(path, f); });
    }
    static Json write(const GameObject* v) { return v ? Json(v->path()) : Json(); }
};

template <> struct FieldCodec<const Template*> {
    static void read(const Json& j, const Template*& v, const LoadContext& ctx, const std::string& f) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) ctx.fail(f, "expects a template name");
        v = ctx.resolveTemplate(j.get<std::string>(), f);
    }
    static Json write(const Template* v) { return v ? Json(v->name) : Json(); }
};

template <> struct FieldCodec<Json> {
    static void read(const Json& j, Json& v, const LoadContext&, const std::string&) { v = j; }
    static Json write(const Json& v) { return v; }
};
