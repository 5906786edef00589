#pragma once
// The classes that content files can name: each component class registers under its exact
// class name with the description of its fields and operations.

#include "platform/Describe.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    void* (*self)(Component&) = nullptr;  // the component as its own class, where its fields are
    const RecordTable* table = nullptr;

    bool hasField(const std::string& field) const;
    // Reads a field from JSON as a content file would; an unknown field is a ContentError.
    void readField(Component& c, const std::string& field, const Json& value, const LoadContext& ctx) const;
    Json writeField(const Component& c, const std::string& field) const;  // null Json if unknown
    bool hasMethod(const std::string& method) const;
    // Calls an operation with arguments from JSON; returns what it returns, null for nothing.
    Json call(Component& c, const std::string& method, const Json& args, const LoadContext& ctx) const;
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
    info->self = [](Component& c) -> void* { return static_cast<C*>(&c); };
    info->table = &recordTable<C>();
    byType_[std::type_index(typeid(C))] = info.get();
    byName_[name] = std::move(info);
}
