/*
 * Runs method calls written in scene data and converts them to and from JSON. Loading checks the
 * method and its argument once the target is known. Invoke looks the method up again by name on
 * the target's actual type.
 */
#include "Engine/Core/Event.h"

#include "Engine/Core/Log.h"

namespace Engine {

void AuthoredCall::Invoke() const {
    Object* object = target.get();
    if (!object) return;
    const MethodInfo* found = object->type().FindMethod(method);
    if (!found) {
        Log::Error("event target " + object->name() + " has no method " + method);
        return;
    }
    found->invoke(*object, argument);
}

void FieldCodec<AuthoredCall>::Read(const Json& v, AuthoredCall& out, LoadContext& context) {
    if (!v.is_object() || !v.contains("target") || !v.contains("method") || !v["method"].is_string())
        throw FieldError("expected an event listener {\"target\": ref, \"method\": name}");
    out.method = v["method"].get<std::string>();
    out.argument = v.value("argument", Json());
    const std::string method = out.method;
    // The callback keeps a reference to out, so out must stay at the same address until it has
    // run. A null object skips both checks and leaves the call without a target, which Invoke
    // ignores.
    context.DeferReference(v["target"], Object::StaticType(), [&out, method](Object* found) {
        const MethodInfo* info = found ? found->type().FindMethod(method) : nullptr;
        if (found && !info) throw FieldError("the event target " + found->type().name() + " has no method \"" + method + "\"");
        if (info && info->check)
            if (const std::string why = info->check(out.argument); !why.empty())
                throw FieldError("argument: " + method + " of " + found->type().name() + ": " + why);
        out.target = Ref<Object>(found);
    });
}

void FieldCodec<AuthoredCall>::Copy(const AuthoredCall& s, AuthoredCall& d, CopyContext& context) {
    d.method = s.method;
    d.argument = s.argument;
    d.target = s.target ? Ref<Object>(context.Remap(s.target.get())) : Ref<Object>();
}

OrderedJson FieldCodec<AuthoredCall>::Write(const AuthoredCall& v, DumpContext& context) {
    OrderedJson o;
    o["target"] = v.target ? context.Reference(v.target.get()) : OrderedJson();
    o["method"] = v.method;
    // A null argument is left out, and Read turns the missing key back into null. The round trip
    // through text converts between the two JSON types.
    if (!v.argument.is_null()) o["argument"] = OrderedJson::parse(v.argument.dump());
    return o;
}

}  // namespace Engine
