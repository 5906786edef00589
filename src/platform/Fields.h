#pragma once
// Describing fields once, for content files and the scenario runner.
//
// A component or a plain record lists its designer-visible fields and its callable
// operations in one static function:
//
//   void Gold::describe(Describe<Gold>& d) { d.field("amountOfGold", &Gold::amountOfGold); }
//
// FieldCodec<T> reads a field from JSON and writes it back. References to scene objects,
// components and templates are plain strings (an object path, a template name) resolved after
// every object of the scene or clone exists.

#include "platform/GameObject.h"
#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using Json = nlohmann::json;

// A content file that cannot be used; the message names the file, object and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

    [[noreturn]] void fail(const std::string& field, const std::string& what) const;
    GameObject* resolveObject(const std::string& path, const std::string& field) const;
    const Template* resolveTemplate(const std::string& name, const std::string& field) const;
    void later(std::function<void()> fn) const;
};

template <class T, class = void> struct FieldCodec;

template <class T> struct RecordInfo;

template <class T> class Describe {
public:
    explicit Describe(RecordInfo<T>& info) : info_(info) {}

    template <class F> Describe& field(const char* name, F T::*member);
    // An operation a UI button or a scenario may call by name; arguments come from JSON.
    template <class... A> Describe& method(const char* name, void (T::*fn)(A...));

private:
    RecordInfo<T>& info_;
};

template <class T> struct RecordInfo {
    struct Field {
        std::string name;
        std::function<void(T&, const Json&, const LoadContext&)> read;
        std::function<Json(const T&)> write;
    };
    struct Method {
        std::string name;
        std::size_t arity;
        std::function<void(T&, const Json& args, const LoadContext&)> call;
    };
    std::vector<Field> fields;
    std::vector<Method> methods;

    const Field* findField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const Method* findMethod(const std::string& n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
    static const RecordInfo& get() {
        static const RecordInfo info = [] {
            RecordInfo r;
            Describe<T> d(r);
            T::describe(d);
            return r;
        }();
        return info;
    }
};

template <class T>
template <class F>
Describe<T>& Describe<T>::field(const char* name, F T::*member) {
    info_.fields.push_back({name,
                            [member, field = std::string(name)](T& obj, const Json& j, const LoadContext& ctx) {
                                FieldCodec<F>::read(j, obj.*member, ctx, field);
                            },
                            [member](const T& obj) { return FieldCodec<F>::write(obj.*member); }});
    return *this;
}

template <class T>
template <class... A>
Describe<T>& Describe<T>::method(const char* name, void (T::*fn)(A...)) {
    info_.methods.push_back({name, sizeof...(A), [fn, name](T& obj, const Json& args, const LoadContext& ctx) {
                                 if (!args.is_array() || args.size() != sizeof...(A))
                                     ctx.fail(name, "expects " + std::to_string(sizeof...(A)) + " argument(s)");
                                 std::size_t i = 0;
                                 std::tuple<std::decay_t<A>...> values;
                                 std::apply([&](auto&... v) { ((FieldCodec<std::decay_t<decltype(v)>>::read(args[i++], v, ctx, name)), ...); },
                                            values);
                                 std::apply([&](auto&... v) { (obj.*fn)(v...); }, values);
                             }});
    return *this;
}

// Reads a whole record object: every key must be a described field.
template <class T> void readRecord(const Json& j, T& out, const LoadContext& ctx, const std::string& field) {
    if (!j.is_object()) ctx.fail(field, "expects an object");
    const auto& info = RecordInfo<T>::get();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto* f = info.findField(it.key());
        if (!f) ctx.fail(field.empty() ? it.key() : field + "." + it.key(), "unknown field");
        f->read(out, it.value(), ctx);
    }
}

template <class T> Json writeRecord(const T& v) {
    Json out = Json::object();
    for (auto& f : RecordInfo<T>::get().fields) out[f.name] = f.write(v);
    return out;
}

// ---- codecs ----

template <> struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_boolean()) ctx.fail(f, "expects true or false");
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const Json& j, T& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_number_integer()) ctx.fail(f, "expects a whole number");
        v = j.get<T>();
    }
    static Json write(T v) { return v; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const Json& j, T& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_number_integer()) ctx.fail(f, "expects a whole number");
        v = static_cast<T>(j.get<int>());
    }
    static Json write(T v) { return static_cast<int>(v); }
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

// A reference to a component: the path of its object; the field's type picks the component.
template <class C> struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(const Json& j, C*& v, const LoadContext& ctx, const std::string& f) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) ctx.fail(f, "expects an object path");
        std::string path = j.get<std::string>();
        C** target = &v;
        ctx.later([target, path, ctx, f] {
            GameObject* o = ctx.resolveObject(path, f);
            *target = o->getComponent<C>();
            if (!*target) ctx.fail(f, "object \"" + path + "\" has no component of the field's class");
        });
    }
    static Json write(const C* v) { return v ? Json(v->gameObject().path()) : Json(); }
};

template <> struct FieldCodec<const Template*> {
    static void read(const Json& j, const Template*& v, const LoadContext& ctx, const std::string& f) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) ctx.fail(f, "expects a template name");
        v = ctx.resolveTemplate(j.get<std::string>(), f);
    }
    static Json write(const Template* v) { return v ? Json(v->name) : Json(); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, const LoadContext& ctx, const std::string& f) {
        if (!j.is_array()) ctx.fail(f, "expects an array");
        v.clear();
        v.resize(j.size());  // sized once, so deferred references keep valid addresses
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::read(j[i], v[i], ctx, f + "[" + std::to_string(i) + "]");
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

template <class T> struct HasDescribe {
    template <class U> static auto test(int) -> decltype(U::describe(std::declval<Describe<U>&>()), std::true_type{});
    template <class> static std::false_type test(...);
    static constexpr bool value = decltype(test<T>(0))::value;
};

// Plain records (a sound row, a shop item) that describe their own fields.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasDescribe<T>::value && !std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, T& v, const LoadContext& ctx, const std::string& f) { readRecord(j, v, ctx, f); }
    static Json write(const T& v) { return writeRecord(v); }
};
