/*
 * Finds component classes by name or by type, and reaches their fields and methods through each
 * class's table. A call looks up the method's entry, checks the arguments, then hands the entry a
 * JsonCall, which turns JSON into typed values and the result back into JSON.
 */
#include "platform/Registry.h"

#include "platform/Fields.h"

namespace {

// Arguments read from a JSON array, the result written back as JSON.
class JsonCall final : public MethodCall {
public:
    // Keeps references, so the arguments, context and method name must outlive this object;
    // ClassInfo::call holds it on its own stack.
    JsonCall(const Json& args, const LoadContext& ctx, const std::string& method) : args_(args), ctx_(ctx), method_(method) {}
    void argument(std::size_t index, void* value, const FieldType& type) override {
        readValue(args_[index], value, type, ctx_, method_);
    }
    void result(const void* value, const FieldType& type) override { result_ = writeValue(value, type); }
    Json take() { return std::move(result_); }

private:
    const Json& args_;
    const LoadContext& ctx_;
    const std::string& method_;
    Json result_;
};

}  // namespace

bool ClassInfo::hasField(const std::string& field) const { return table->findField(field) != nullptr; }

void ClassInfo::readField(Component& c, const std::string& field, const Json& value, const LoadContext& ctx) const {
    const FieldEntry* f = table->findField(field);
    // The failure has to leave by an exception, as the entry is dereferenced next.
    if (!f) ctx.fail(field, "unknown field");
    readEntry(value, self(c), *f, ctx, field);
}

Json ClassInfo::writeField(const Component& c, const std::string& field) const {
    const FieldEntry* f = table->findField(field);
    // self() takes a mutable component, so const is cast away to get the field's address; the
    // value is then read, not changed.
    return f ? writeValue(f->address(self(const_cast<Component&>(c))), *f->type) : Json();
}

bool ClassInfo::hasMethod(const std::string& method) const { return table->findMethod(method) != nullptr; }

Json ClassInfo::call(Component& c, const std::string& method, const Json& args, const LoadContext& ctx) const {
    const MethodEntry* m = table->findMethod(method);
    if (!m) ctx.fail(method, "unknown operation");
    // The count is settled here so that argument() can index the array directly.
    if (!args.is_array() || args.size() != m->arity)
        ctx.fail(method, "expects " + std::to_string(m->arity) + " argument(s)");
    JsonCall call(args, ctx, method);
    m->invoke(self(c), call);
    return call.take();
}

const ClassInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}
