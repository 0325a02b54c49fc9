/*
 * Keeps the process-wide table of reflected types and answers questions about them. Each TypeInfo
 * points to its base, so the queries walk that chain from the type itself up to the root.
 * TypeRegistry::Define calls Add first and fills in the factory, fields and methods afterwards, so
 * a type can be found by name before its description is complete.
 */
#include "Engine/Core/Type.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace Engine {
namespace {
std::map<std::string, std::unique_ptr<TypeInfo>>& Types() {
    // Built on first use, so a type registered during static initialization finds a constructed
    // map whatever order the source files are initialized in.
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;
    return types;
}
}  // namespace

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->_base) chain.push_back(t);
    std::vector<const FieldInfo*> fields;
    // The pointers lead into each type's own vector, so a later AddField on that type can leave
    // them dangling.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& field : (*it)->_fields) fields.push_back(&field);
    return fields;
}

const FieldInfo* TypeInfo::FindField(const std::string& name) const {
    // The nearest type wins: a field hides one of the same name in a base, though AllFields
    // returns both.
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const auto& field : t->_fields)
            if (field.name == name) return &field;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const auto& method : t->_methods)
            if (method.name == name) return &method;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& [name, info] : Types()) all.push_back(info.get());
    return all;
}

TypeInfo& TypeRegistry::Add(const char* name, const TypeInfo* base) {
    auto& slot = Types()[name];
    if (slot) throw std::logic_error(std::string("type registered twice: ") + name);
    slot = std::make_unique<TypeInfo>(name, base);
    return *slot;
}

}  // namespace Engine

namespace Engine::Detail {

void LogSkippedCall(const Object& object, const std::string& method, const std::string& error) {
    Log::Error("the call of " + method + " on " + object.name() + " is skipped: its argument " + error);
}

}  // namespace Engine::Detail
