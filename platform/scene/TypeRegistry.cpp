/*
 * Stores component type descriptions by C++ type and by name, and answers look-ups along the chain
 * of base types. The type map owns each entry; the name map only points into it.
 */
#include "platform/scene/TypeRegistry.h"

namespace mn {

TypeRegistry& TypeRegistry::Get() {
    // Built on first call, so start-up registrations in other source files can use it in any
    // order.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Insert(std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->type = type;
    info->index = _nextIndex++;
    // The entry lives on the heap, so this reference survives rehashing.
    TypeInfo& ref = *info;
    _byType.emplace(type, std::move(info));
    return ref;
}

void TypeRegistry::Name(TypeInfo& info, const std::string& name) {
    if (!info.name.empty()) _byName.erase(info.name);
    info.name = name;
    _byName[name] = &info;
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : _byName) out.push_back(info);
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::Every() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [type, info] : _byType) out.push_back(info.get());
    return out;
}

void* TypeInfo::Found(size_t query, const Component& c, void* found) const {
    if (_casts.size() <= query) _casts.resize(query + 1, kUnknown);
    // Stores the distance from the component to its T part, which CastAt later adds to other
    // instances of the same exact type.
    _casts[query] =
        found ? static_cast<int32_t>(static_cast<const char*>(found) - reinterpret_cast<const char*>(&c)) : kNotA;
    return found;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    // The derived type is searched first, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& operationName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->operations)
            if (op.name == operationName) return &op;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
    if (base) base->ForEachField(visit);
    for (const auto& f : fields) visit(f);
}

MN_REGISTER_TYPE(Transform) {}

}  // namespace mn
