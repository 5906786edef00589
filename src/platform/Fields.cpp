/*
 * Converts described fields to and from JSON by walking their FieldType. readRecord looks up each
 * key in the record's table and hands it to readEntry, which reads the value and then applies the
 * field's check; readValue and writeValue recurse through lists and records. References to
 * components are resolved later through the context, because their objects may not exist yet while
 * the JSON is being read.
 */
#include "platform/Fields.h"

#include <stdexcept>

template <> const FieldType& fieldType<bool>() { return codecFieldType<bool>(); }
template <> const FieldType& fieldType<float>() { return codecFieldType<float>(); }
template <> const FieldType& fieldType<std::string>() { return codecFieldType<std::string>(); }
template <> const FieldType& fieldType<Vec2>() { return codecFieldType<Vec2>(); }
template <> const FieldType& fieldType<Vec3>() { return codecFieldType<Vec3>(); }
template <> const FieldType& fieldType<Color>() { return codecFieldType<Color>(); }
template <> const FieldType& fieldType<GameObject*>() { return codecFieldType<GameObject*>(); }
template <> const FieldType& fieldType<const Template*>() { return codecFieldType<const Template*>(); }
template <> const FieldType& fieldType<Json>() { return codecFieldType<Json>(); }

const Json& JsonValue::get() const {
    // One shared empty array stands in for a value that was never set, so the returned reference
    // is valid either way and an unset value is written as [].
    static const Json empty = Json::array();
    return value_ ? *value_ : empty;
}

// Stores a fresh immutable copy and swaps the pointer, so whoever still shares the previous value
// is not affected.
void JsonValue::set(const Json& value) { value_ = std::make_shared<const Json>(value); }

template <> struct FieldCodec<JsonValue> {
    static void read(const Json& j, JsonValue& v, const LoadContext&, const std::string&) { v.set(j); }
    static Json write(const JsonValue& v) { return v.get(); }
};
template <> const FieldType& fieldType<JsonValue>() { return codecFieldType<JsonValue>(); }

void readValue(const Json& j, void* value, const FieldType& type, const LoadContext& ctx, const std::string& field) {
    using Kind = FieldType::Kind;
    switch (type.kind) {
    case Kind::value:
        type.read(j, value, ctx, field);
        return;
    case Kind::integer:
        // The test is on how the number is written: 3 passes, while 3.0 is a floating-point value
        // in JSON and is refused.
        if (!j.is_number_integer()) ctx.fail(field, "expects a whole number");
        type.setInt(value, j.get<long long>());
        return;
    case Kind::list: {
        if (!j.is_array()) ctx.fail(field, "expects an array");
        // The list takes its full size before any element is read, because elements may leave
        // deferred work that keeps their addresses; resizing afterwards could move them. Earlier
        // contents are overwritten in place, and an empty array leaves an empty list.
        type.resize(value, j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            readValue(j[i], type.at(value, i), *type.element, ctx, field + "[" + std::to_string(i) + "]");
        return;
    }
    case Kind::record:
        readRecord(j, value, type.table(), ctx, field);
        return;
    case Kind::recordPointer:
        ctx.fail(field, "points to a record held elsewhere and cannot be set; set the fields of that record");
    case Kind::component: {
        if (j.is_null()) {
            type.setComponent(value, nullptr);
            return;
        }
        if (!j.is_string()) ctx.fail(field, "expects an object path");
        std::string path = j.get<std::string>();
        const FieldType* t = &type;
        // The context, path and field name are captured by copy, since this call has returned by
        // the time the work runs. The value and its type are captured by address, so the record
        // must stay where it is until then.
        ctx.later([value, t, path, ctx, field] {
            GameObject* o = ctx.resolveObject(path, field);
            if (!o) return;
            Component* c = t->pick(*o);
            t->setComponent(value, c);
            if (!c) ctx.fail(field, "object \"" + path + "\" has no component of the field's class");
        });
        return;
    }
    }
}

Json writeValue(const void* value, const FieldType& type) {
    using Kind = FieldType::Kind;
    switch (type.kind) {
    case Kind::value:
        return type.write(value);
    case Kind::integer:
        return type.getInt(value);
    case Kind::list: {
        Json out = Json::array();
        // The accessor takes a mutable pointer, so const is cast away here.
        void* list = const_cast<void*>(value);  // at() reads only
        for (std::size_t i = 0, n = type.size(value); i < n; ++i) out.push_back(writeValue(type.at(list, i), *type.element));
        return out;
    }
    case Kind::record:
        return writeRecord(value, type.table());
    case Kind::recordPointer: {
        const void* record = type.deref(value);
        // A null record pointer is written as null. This output is one-way: readValue refuses a
        // field of this kind.
        return record ? writeRecord(record, type.table()) : Json();
    }
    case Kind::component: {
        const Component* c = type.getComponent(value);
        return c ? Json(c->gameObject().path()) : Json();
    }
    }
    return Json();
}

void checkEntry(const void* value, const FieldEntry& entry, const LoadContext& ctx, const std::string& field) {
    if (!entry.check) return;
    try {
        entry.check(value);
    } catch (const std::invalid_argument& e) {
        // A check knows only the value, so its message is passed on with the field's name;
        // exceptions of other types go through unchanged.
        ctx.fail(field, e.what());
    }
}

void readEntry(const Json& j, void* record, const FieldEntry& entry, const LoadContext& ctx, const std::string& field) {
    void* value = entry.address(record);
    readValue(j, value, *entry.type, ctx, field);
    checkEntry(value, entry, ctx, field);
}

void readRecord(const Json& j, void* record, const RecordTable& table, const LoadContext& ctx, const std::string& field) {
    if (!j.is_object()) ctx.fail(field, "expects an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldEntry* f = table.findField(it.key());
        // Names grow with the nesting for use in messages: key "x" inside "items[2]" becomes
        // "items[2].x", while at the top level the key stands alone.
        const std::string name = field.empty() ? it.key() : field + "." + it.key();
        if (!f) ctx.fail(name, "unknown field");
        readEntry(it.value(), record, *f, ctx, name);
    }
}

Json writeRecord(const void* record, const RecordTable& table) {
    Json out = Json::object();
    void* r = const_cast<void*>(record);  // the addresses are only read
    // Every field in the table is written, including those still at their defaults.
    for (const FieldEntry& f : table.fields) out[f.name] = writeValue(f.address(r), *f.type);
    return out;
}
