#pragma once
// The classes that content files can name: each component class registers under its exact
// class name with the description of its fields and operations.

#include "platform/Fields.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, const std::string& field, const Json&, const LoadContext&)> readField;
    std::function<bool(const std::string& field)> hasField;
    std::function<Json(const Component&, const std::string& field)> writeField;  // null Json if unknown
    std::function<bool(const std::string& method)> hasMethod;
    std::function<void(Component&, const std::string& method, const Json& args, const LoadContext&)> call;
};

class Registry {
public:
    template <class C> void add(const std::string& name);

    const ClassInfo* find(const std::string& name) const;
    const ClassInfo* find(std::type_index type) const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>> byName_;
    std::unordered_map<std::type_index, const ClassInfo*> byType_;
};

template <class C> void Registry::add(const std::string& name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::make_unique<C>(); };
    info->readField = [](Component& c, const std::string& field, const Json& j, const LoadContext& ctx) {
        const auto* f = RecordInfo<C>::get().findField(field);
        if (!f) ctx.fail(field, "unknown field");
        f->read(static_cast<C&>(c), j, ctx);
    };
    info->hasField = [](const std::string& field) { return RecordInfo<C>::get().findField(field) != nullptr; };
    info->writeField = [](const Component& c, const std::string& field) {
        const auto* f = RecordInfo<C>::get().findField(field);
        return f ? f->write(static_cast<const C&>(c)) : Json();
    };
    info->hasMethod = [](const std::string& m) { return RecordInfo<C>::get().findMethod(m) != nullptr; };
    info->call = [](Component& c, const std::string& m, const Json& args, const LoadContext& ctx) {
        const auto* op = RecordInfo<C>::get().findMethod(m);
        if (!op) ctx.fail(m, "unknown operation");
        op->call(static_cast<C&>(c), args, ctx);
    };
    byType_[std::type_index(typeid(C))] = info.get();
    byName_[name] = std::move(info);
}
