#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class TypeInfo;
template <class T>
class TypeBuilder;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Lifeline {
    class Object* object = nullptr;
};

// Declares an engine type in its class body: its registered type info and its reflection hook.
// The matching ENGINE_REGISTER(Type) goes in the .cpp.
#define ENGINE_OBJECT(Type, Base)                                              \
public:                                                                        \
    using Super = Base;                                                        \
    static const ::Engine::TypeInfo& StaticType();                             \
    const ::Engine::TypeInfo& type() const override { return StaticType(); }   \
    static void Reflect(::Engine::TypeBuilder<Type>& builder);

// Base of everything the engine creates, names and destroys: scene objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& type() const { return StaticType(); }
    static void Reflect(TypeBuilder<Object>& builder);

    const std::string& name() const { return _name; }
    void name(std::string value) { _name = std::move(value); }
    uint64_t instanceId() const { return _instanceId; }
    const std::shared_ptr<Lifeline>& lifeline() const { return _lifeline; }

    template <class T>
    bool Is() const;

protected:
    // Marks the object destroyed for every handle before the memory goes.
    void ReleaseLifeline();

private:
    std::string _name;
    uint64_t _instanceId;
    std::shared_ptr<Lifeline> _lifeline;
};

// A weak handle. It tests empty once its object is destroyed, although it still remembers it
// (`stale()`), so two handles to one destroyed object still compare equal.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) _life = static_cast<const Object*>(object)->lifeline();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _life(other.lifeline()), _ptr(other.stale()) {}

    // The liveness test.
    explicit operator bool() const { return _life && _life->object; }
    bool alive() const { return static_cast<bool>(*this); }
    T* get() const { return alive() ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    T* stale() const { return _ptr; }
    const std::shared_ptr<Lifeline>& lifeline() const { return _life; }
    void reset() {
        _life.reset();
        _ptr = nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(_ptr) == static_cast<const void*>(other.stale());
    }
    bool operator==(const T* other) const { return _ptr == other; }
    bool operator==(std::nullptr_t) const { return !alive(); }

    // A handle of a derived type when the object is one, otherwise empty.
    template <class U>
    Ref<U> As() const {
        U* cast = dynamic_cast<U*>(get());
        return cast ? Ref<U>(cast) : Ref<U>();
    }

private:
    std::shared_ptr<Lifeline> _life;
    T* _ptr = nullptr;
};

template <class T>
bool Object::Is() const {
    return dynamic_cast<const T*>(this) != nullptr;
}

}  // namespace Engine
