#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class LoadContext;
class CopyContext;
class DumpContext;

// A value that could not be read; the loader adds the file, object and field it came from.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One authored field: how to read it from JSON, copy it into a copy, and write it out.
struct FieldInfo {
    std::string name;
    std::function<void(Object&, const Json&, LoadContext&)> read;
    std::function<void(const Object& source, Object& target, CopyContext&)> copy;
    std::function<OrderedJson(const Object&, DumpContext&)> write;
};

// A method that authored events and animation clip events may call by name.
struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    // Calls the method; an argument it cannot take is logged and the call skipped.
    std::function<void(Object&, const Json& argument)> invoke;
    // Why the method cannot take argument; empty when it can.
    std::function<std::string(const Json& argument)> check;
};

// What the registry knows of one type: its name, base, factory, fields and methods.
class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base) : _name(std::move(name)), _base(base) {}

    const std::string& name() const { return _name; }
    const TypeInfo* base() const { return _base; }
    bool IsA(const TypeInfo& other) const;
    bool CanCreate() const { return static_cast<bool>(_factory); }
    std::unique_ptr<Object> Create() const { return _factory ? _factory() : nullptr; }

    // Fields of the whole base chain, the root's first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(const std::string& name) const;
    const MethodInfo* FindMethod(const std::string& name) const;

    void factory(std::function<std::unique_ptr<Object>()> make) { _factory = std::move(make); }
    void AddField(FieldInfo field) { _fields.push_back(std::move(field)); }
    void AddMethod(MethodInfo method) { _methods.push_back(std::move(method)); }

private:
    std::string _name;
    const TypeInfo* _base;
    std::function<std::unique_ptr<Object>()> _factory;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
};

// Every registered type by name.
class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();

    template <class T>
    static const TypeInfo& Define(const char* name, const TypeInfo* base, void (*reflect)(TypeBuilder<T>&));

private:
    static TypeInfo& Add(const char* name, const TypeInfo* base);
};

// Names of an enumeration's values, for reading and writing them by name.
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, E>>& Entries() {
        static std::vector<std::pair<std::string, E>> entries;
        return entries;
    }
};

}  // namespace Engine

#include "Engine/Core/Fields.h"

namespace Engine {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo field;
        field.name = name;
        field.read = [member](Object& object, const Json& value, LoadContext& context) {
            FieldCodec<M>::Read(value, static_cast<T&>(object).*member, context);
        };
        field.copy = [member](const Object& source, Object& target, CopyContext& context) {
            FieldCodec<M>::Copy(static_cast<const T&>(source).*member, static_cast<T&>(target).*member, context);
        };
        field.write = [member](const Object& object, DumpContext& context) {
            return FieldCodec<M>::Write(static_cast<const T&>(object).*member, context);
        };
        _info.AddField(std::move(field));
        return *this;
    }

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*method)()) {
        _info.AddMethod({std::move(name), false, [method](Object& object, const Json&) {
                             (static_cast<T&>(object).*method)();
                         }, {}});
        return *this;
    }

    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        const std::string methodName = name;
        _info.AddMethod({std::move(name), true,
                         [method, methodName](Object& object, const Json& argument) {
                             Arg value{};
                             std::string error;
                             if (!Detail::ConvertArgument(argument, value, &error)) {
                                 Detail::LogSkippedCall(object, methodName, error);
                                 return;
                             }
                             (static_cast<T&>(object).*method)(value);
                         },
                         [](const Json& argument) {
                             Arg value{};
                             std::string error;
                             Detail::ConvertArgument(argument, value, &error);
                             return error;
                         }});
        return *this;
    }

    template <class E>
    TypeBuilder& Enum(std::initializer_list<std::pair<std::string, E>> names) {
        auto& entries = EnumNames<E>::Entries();
        if (entries.empty()) entries.assign(names.begin(), names.end());
        return *this;
    }

private:
    TypeInfo& _info;
};

template <class T>
const TypeInfo& TypeRegistry::Define(const char* name, const TypeInfo* base, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo& info = Add(name, base);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.factory([] { return std::unique_ptr<Object>(new T()); });
    }
    TypeBuilder<T> builder(info);
    reflect(builder);
    return info;
}

}  // namespace Engine

// Registers a type declared with ENGINE_OBJECT; goes in its .cpp, in the type's namespace.
#define ENGINE_REGISTER(Type)                                                                         \
    const ::Engine::TypeInfo& Type::StaticType() {                                                    \
        static const ::Engine::TypeInfo& info =                                                       \
            ::Engine::TypeRegistry::Define<Type>(#Type, &Type::Super::StaticType(), &Type::Reflect); \
        return info;                                                                                  \
    }                                                                                                 \
    [[maybe_unused]] static const bool engineRegistered_##Type = (Type::StaticType(), true);
