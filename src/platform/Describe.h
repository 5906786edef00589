#pragma once
// Describing fields once, for content files and the scenario runner, without the JSON library.
//
// A component or a plain record lists its designer-visible fields and its callable operations
// in one static function, usually defined in its .cpp file:
//
//   void Gold::describe(Describe<Gold>& d) { d.field("amountOfGold", &Gold::amountOfGold); }
//
// A field of a base class is named the same way (`d.field("isTrigger", &Collider::isTrigger)`).
// An operation may return a bool, a number or a text; scenarios print it.
//
// The description is a table of field names, their addresses and their types (`FieldType`).
// Reading and writing values is the loader's job (platform/Fields.h): gameplay never names it.
// References to scene objects, components and templates are read as plain strings (an object
// path, a template name) and resolved once every object of the scene or clone exists.

#include "platform/GameObject.h"
#include "platform/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using Json = nlohmann::json;

// A content file that cannot be used; the message names the file, object and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadContext;
struct Template;
struct RecordTable;

// How the values of one C++ type are read from content, written back and walked into.
struct FieldType {
    enum class Kind {
        value,          // read and written by the platform's codec for the type
        integer,        // whole numbers and enumerations
        list,           // std::vector of an element type
        record,         // a plain record with its own description
        recordPointer,  // a pointer to such a record: written, walked into, never read
        component,      // a pointer to a component, read as its object's path
    };
    Kind kind = Kind::value;
    // value
    void (*read)(const Json&, void* value, const LoadContext&, const std::string& field) = nullptr;
    Json (*write)(const void* value) = nullptr;
    // integer
    long long (*getInt)(const void* value) = nullptr;
    void (*setInt)(void* value, long long) = nullptr;
    // list
    const FieldType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t) = nullptr;  // sized once, so deferred references stay valid
    void* (*at)(void* list, std::size_t) = nullptr;
    // record and recordPointer
    const RecordTable& (*table)() = nullptr;
    void* (*deref)(const void* pointer) = nullptr;  // recordPointer: the record, or null
    // component
    Component* (*pick)(GameObject&) = nullptr;  // the component of the field's class on an object
    Component* (*getComponent)(const void* field) = nullptr;
    void (*setComponent)(void* field, Component*) = nullptr;
};

template <class T, class = void> struct FieldTypeOf;

// The type of a described field. The platform's own value types (bool, float, std::string,
// Vec2, Vec3, Color, GameObject*, const Template*, Json, and AudioClip or Fraction in their
// headers) are declared below; integers, enumerations, lists, records and component pointers
// are made here.
template <class T> const FieldType& fieldType() { return FieldTypeOf<T>::get(); }

template <> const FieldType& fieldType<bool>();
template <> const FieldType& fieldType<float>();
template <> const FieldType& fieldType<std::string>();
template <> const FieldType& fieldType<Vec2>();
template <> const FieldType& fieldType<Vec3>();
template <> const FieldType& fieldType<Color>();
template <> const FieldType& fieldType<GameObject*>();
template <> const FieldType& fieldType<const Template*>();
template <> const FieldType& fieldType<Json>();

// A JSON value kept as the content gave it (a button call's arguments), read by platform code.
class JsonValue {
public:
    const Json& get() const;  // an empty array until set
    void set(const Json& value);

private:
    std::shared_ptr<const Json> value_;
};
template <> const FieldType& fieldType<JsonValue>();

// A call of a described operation: the caller supplies the arguments and takes the result.
class MethodCall {
public:
    virtual void argument(std::size_t index, void* value, const FieldType& type) = 0;
    virtual void result(const void* value, const FieldType& type) = 0;

protected:
    ~MethodCall() = default;
};

struct FieldEntry {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* record)> address;  // of the field inside the record
    // Refuses a value that reads but cannot be used (an unknown shape name): throws
    // std::invalid_argument saying why; null when any value of the type will do.
    std::function<void(const void* value)> check;
};

struct MethodEntry {
    std::string name;
    std::size_t arity = 0;
    std::function<void(void* record, MethodCall&)> invoke;
};

struct RecordTable {
    std::vector<FieldEntry> fields;
    std::vector<MethodEntry> methods;

    const FieldEntry* findField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodEntry* findMethod(const std::string& n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

template <class T> class Describe {
public:
    explicit Describe(RecordTable& table) : table_(table) {}

    // A field of T or of one of its base classes.
    template <class F, class M> Describe& field(const char* name, F M::*member);
    // A field whose value must also pass `check` when it is read: check throws
    // std::invalid_argument saying what is wrong, and the loader names the file and the field.
    template <class F, class M> Describe& field(const char* name, F M::*member, void (*check)(const F&));
    // An operation a UI button or a scenario may call by name; arguments come from JSON.
    template <class R, class... A> Describe& method(const char* name, R (T::*fn)(A...));
    template <class R, class... A> Describe& method(const char* name, R (T::*fn)(A...) const);

private:
    template <class R, class Fn, class... A> Describe& addMethod(const char* name, Fn fn);
    RecordTable& table_;
};

// The description of T, made once from T::describe.
template <class T> const RecordTable& recordTable() {
    static const RecordTable table = [] {
        RecordTable r;
        Describe<T> d(r);
        T::describe(d);
        return r;
    }();
    return table;
}

template <class T>
template <class F, class M>
Describe<T>& Describe<T>::field(const char* name, F M::*member) {
    static_assert(std::is_base_of_v<M, T>, "a field of the described class or of one of its bases");
    table_.fields.push_back({name, &fieldType<F>(),
                             [member](void* record) -> void* { return &(static_cast<T*>(record)->*member); },
                             nullptr});
    return *this;
}

template <class T>
template <class F, class M>
Describe<T>& Describe<T>::field(const char* name, F M::*member, void (*check)(const F&)) {
    field(name, member);
    table_.fields.back().check = [check](const void* v) { check(*static_cast<const F*>(v)); };
    return *this;
}

template <class T>
template <class R, class Fn, class... A>
Describe<T>& Describe<T>::addMethod(const char* name, Fn fn) {
    table_.methods.push_back({name, sizeof...(A), [fn](void* record, MethodCall& call) {
                                  std::tuple<std::decay_t<A>...> values;
                                  std::size_t i = 0;
                                  std::apply([&](auto&... v) { (call.argument(i++, &v, fieldType<std::decay_t<decltype(v)>>()), ...); },
                                             values);
                                  T& self = *static_cast<T*>(record);
                                  if constexpr (std::is_void_v<R>) {
                                      std::apply([&](auto&... v) { (self.*fn)(v...); }, values);
                                  } else {
                                      const std::decay_t<R> out = std::apply([&](auto&... v) { return (self.*fn)(v...); }, values);
                                      call.result(&out, fieldType<std::decay_t<R>>());
                                  }
                              }});
    return *this;
}

template <class T>
template <class R, class... A>
Describe<T>& Describe<T>::method(const char* name, R (T::*fn)(A...)) {
    return addMethod<R, decltype(fn), A...>(name, fn);
}

template <class T>
template <class R, class... A>
Describe<T>& Describe<T>::method(const char* name, R (T::*fn)(A...) const) {
    return addMethod<R, decltype(fn), A...>(name, fn);
}

// ---- the types made here ----

template <class T> struct HasDescribe {
    template <class U> static auto test(int) -> decltype(U::describe(std::declval<Describe<U>&>()), std::true_type{});
    template <class> static std::false_type test(...);
    static constexpr bool value = decltype(test<T>(0))::value;
};

template <class T>
struct FieldTypeOf<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t;
            t.kind = FieldType::Kind::integer;
            t.getInt = [](const void* v) { return static_cast<long long>(*static_cast<const T*>(v)); };
            t.setInt = [](void* v, long long n) { *static_cast<T*>(v) = static_cast<T>(n); };
            return t;
        }();
        return type;
    }
};

template <class T> struct FieldTypeOf<std::vector<T>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t;
            t.kind = FieldType::Kind::list;
            t.element = &fieldType<T>();
            t.size = [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); };
            t.resize = [](void* l, std::size_t n) {
                auto& v = *static_cast<std::vector<T>*>(l);
                v.clear();
                v.resize(n);
            };
            t.at = [](void* l, std::size_t i) -> void* { return &(*static_cast<std::vector<T>*>(l))[i]; };
            return t;
        }();
        return type;
    }
};

// Plain records (a sound row, a shop item) that describe their own fields.
template <class T> struct FieldTypeOf<T, std::enable_if_t<HasDescribe<T>::value && !std::is_base_of_v<Component, T>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t;
            t.kind = FieldType::Kind::record;
            t.table = &recordTable<T>;
            return t;
        }();
        return type;
    }
};

// A pointer to a described record held elsewhere (the equipped ball in the inventory's list).
template <class T> struct FieldTypeOf<T*, std::enable_if_t<HasDescribe<T>::value && !std::is_base_of_v<Component, T>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t;
            t.kind = FieldType::Kind::recordPointer;
            t.table = &recordTable<T>;
            t.deref = [](const void* p) -> void* { return *static_cast<T* const*>(p); };
            return t;
        }();
        return type;
    }
};

// A reference to a component: the path of its object; the field's class picks the component.
template <class C> struct FieldTypeOf<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t;
            t.kind = FieldType::Kind::component;
            t.pick = [](GameObject& o) -> Component* { return o.getComponent<C>(); };
            t.getComponent = [](const void* f) -> Component* { return *static_cast<C* const*>(f); };
            t.setComponent = [](void* f, Component* c) { *static_cast<C**>(f) = static_cast<C*>(c); };
            return t;
        }();
        return type;
    }
};
