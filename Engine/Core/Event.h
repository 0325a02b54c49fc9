#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine {

using ListenerId = uint64_t;

// A typed event: listeners added and removed in code, invoked in the order added. A listener
// added or removed while the event runs takes effect from the next invocation.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = _listeners;
        for (const auto& entry : snapshot) entry.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    ListenerId _nextId = 0;
};

// A listener written in a scene: a target object or component and the name of one of its
// registered methods, with an optional authored argument.
struct AuthoredCall {
    Ref<Object> target;
    std::string method;
    Json argument;

    void Invoke() const;
};

// An event whose listeners come from the scene file ({"target": ref, "method": name, "argument": v}),
// run before the listeners added in code.
template <class... Args>
class AuthoredEvent : public Event<Args...> {
public:
    std::vector<AuthoredCall>& authoredCalls() { return _calls; }
    const std::vector<AuthoredCall>& authoredCalls() const { return _calls; }

    void Invoke(Args... args) const {
        for (const auto& call : _calls) call.Invoke();
        Event<Args...>::Invoke(args...);
    }

private:
    std::vector<AuthoredCall> _calls;
};

template <>
struct FieldCodec<AuthoredCall> {
    static void Read(const Json& v, AuthoredCall& out, LoadContext& context);
    static void Copy(const AuthoredCall& s, AuthoredCall& d, CopyContext& context);
    static OrderedJson Write(const AuthoredCall& v, DumpContext& context);
};

template <class... Args>
struct FieldCodec<AuthoredEvent<Args...>> {
    static void Read(const Json& v, AuthoredEvent<Args...>& out, LoadContext& context) {
        FieldCodec<std::vector<AuthoredCall>>::Read(v, out.authoredCalls(), context);
    }
    static void Copy(const AuthoredEvent<Args...>& s, AuthoredEvent<Args...>& d, CopyContext& context) {
        FieldCodec<std::vector<AuthoredCall>>::Copy(s.authoredCalls(), d.authoredCalls(), context);
    }
    static OrderedJson Write(const AuthoredEvent<Args...>& v, DumpContext& context) {
        return FieldCodec<std::vector<AuthoredCall>>::Write(v.authoredCalls(), context);
    }
};

}  // namespace Engine
