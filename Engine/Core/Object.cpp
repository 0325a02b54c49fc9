/*
 * Gives each object a process-wide increasing id, starting at 1, and a lifeline shared with its
 * handles.
 */
#include "Engine/Core/Object.h"

#include "Engine/Core/Type.h"

namespace Engine {
namespace {
uint64_t NextInstanceId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _lifeline(std::make_shared<Lifeline>()) {
    _lifeline->object = this;
}

Object::~Object() { ReleaseLifeline(); }

void Object::ReleaseLifeline() {
    // Only the pointer is cleared; the lifeline itself lasts while a handle still holds it.
    if (_lifeline) _lifeline->object = nullptr;
}

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = TypeRegistry::Define<Object>("Object", nullptr, &Object::Reflect);
    return info;
}

void Object::Reflect(TypeBuilder<Object>&) {}

}  // namespace Engine
