/*
 * Reads event bindings from template JSON, re-points them after a copy and runs them by operation
 * name. Reading checks the type, operation and argument at once, but leaves the target empty until
 * the deferred work finds the object. At call time the type and operation are looked up again by
 * name, and the component is searched for on the target. A copied binding first refers to the
 * original target, and the remap step moves it to the copy.
 */
#include "platform/scene/Event.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

bool PersistentCall::Call() const {
    GameObject* o = target.Get();
    // An empty or vanished target ends the call quietly; the failures below are logged.
    if (!o) return false;
    const TypeInfo* type = TypeRegistry::Get().FindByName(this->type);
    if (!type) {
        Log::Error("event binding: unknown component type '" + this->type + "'");
        return false;
    }
    for (const auto& c : o->components()) {
        if (c->IsDestroyRequested() || !type->isInstance(*c)) continue;
        // The operation is looked up on the component's own type, which may be more specific than
        // the type named in the binding. The first live match decides: if it lacks the operation,
        // later components are not tried.
        const OperationInfo* op = c->Type().FindOperation(operation);
        if (!op) break;
        op->call(*c, argument);
        return true;
    }
    Log::Error("event binding: no " + this->type + "." + operation + " on '" + o->name + "'");
    return false;
}

namespace detail {

using nlohmann::json;

// The operation's declared kind decides what JSON is accepted, so the stored variant matches what
// the operation takes. For example, 3 is accepted for a float, while 3.0 is refused for an int. An
// operation without an argument refuses even an explicit null.
static Result<void> ReadArgument(const json& j, ArgKind expected, Argument& out, FieldContext& ctx) {
    switch (expected) {
        case ArgKind::None: return ctx.Fail("this operation takes no argument");
        case ArgKind::Float:
            if (!j.is_number()) return ctx.Fail("expected a number argument");
            out = j.get<float>();
            return {};
        case ArgKind::Int:
            if (!j.is_number_integer()) return ctx.Fail("expected an integer argument");
            out = j.get<int>();
            return {};
        case ArgKind::Bool:
            if (!j.is_boolean()) return ctx.Fail("expected true or false as argument");
            out = j.get<bool>();
            return {};
        case ArgKind::String:
            if (!j.is_string()) return ctx.Fail("expected a string argument");
            out = j.get<std::string>();
            return {};
    }
    return {};
}

Result<void> ReadPersistentCalls(const json& j, std::vector<PersistentCall>& out, FieldContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected an array of bindings");
    out.clear();
    // Sized once, before any element's address is taken: the deferred work below keeps pointers
    // into this vector, so it must not be resized or moved from until that work has run.
    out.resize(j.size());
    const std::string base = ctx.path;
    // The error is built first, while the path still names the faulty binding; then the caller's
    // path is restored.
    auto fail = [&](const std::string& what) {
        auto e = ctx.Fail(what);
        ctx.path = base;
        return e;
    };
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.path = base + "/" + std::to_string(i);
        const json& b = j[i];
        if (!b.is_object()) return fail("expected {\"target\", \"type\", \"operation\"(, \"argument\")}");
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "type" && it.key() != "operation" && it.key() != "argument")
                return fail("unknown binding key '" + it.key() + "'");
        if (!b.contains("target") || !b["target"].is_string()) return fail("binding needs a \"target\" path");
        if (!b.contains("type") || !b["type"].is_string()) return fail("binding needs a component \"type\"");
        if (!b.contains("operation") || !b["operation"].is_string()) return fail("binding needs an \"operation\"");
        PersistentCall& call = out[i];
        call.type = b["type"].get<std::string>();
        call.operation = b["operation"].get<std::string>();
        // Checking the names while reading lets a misspelt type or operation be reported with its
        // file and path, before any event is raised.
        const TypeInfo* type = TypeRegistry::Get().FindByName(call.type);
        if (!type) return fail("unknown component type '" + call.type + "'");
        const OperationInfo* op = type->FindOperation(call.operation);
        if (!op) return fail(call.type + " has no operation '" + call.operation + "'");
        if (b.contains("argument")) {
            ctx.path += "/argument";
            if (auto r = ReadArgument(b["argument"], op->arg, call.argument, ctx); !r) {
                ctx.path = base;
                return r;
            }
        } else if (op->arg != ArgKind::None) {
            // Leaving the argument out is accepted just for operations that take none; the stored
            // argument then stays empty.
            return fail(call.type + "." + call.operation + " needs a " + ArgKindName(op->arg) + " argument");
        }
        ctx.path = base + "/" + std::to_string(i) + "/target";
        const std::string targetPath = b["target"].get<std::string>();
        PersistentCall* slot = &call;
        // Captures are copies because the loop's locals are gone when this runs. The target may be
        // a later object in the same file, so it can't be looked up yet.
        ctx.Defer([slot, targetPath, type](FieldContext& c) -> Result<void> {
            GameObject* o = c.ResolveObject(targetPath);
            if (!o) return c.Fail("no object at '" + targetPath + "'");
            bool found = false;
            for (const auto& comp : o->components())
                if (type->isInstance(*comp)) found = true;
            if (!found) return c.Fail("object '" + targetPath + "' has no " + type->name);
            slot->target = Ref<GameObject>(o);
            return {};
        });
    }
    ctx.path = base;
    return {};
}

// A target inside the copied tree moves to its copy; one outside it is not in the map and keeps
// referring to the same object.
void RemapPersistentCalls(std::vector<PersistentCall>& calls, const RefRemap& remap) {
    for (auto& c : calls)
        if (Object* moved = remap.Find(c.target.Id())) c.target = Ref<GameObject>(static_cast<GameObject*>(moved));
}

}  // namespace detail
}  // namespace mn
