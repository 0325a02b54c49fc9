/*
 * Counts events by name in a vector of pairs, and teaches the engine's field system to read, copy
 * and write such a set as a JSON object. Add and Set search the vector from the front and append a
 * name they do not find, which keeps names unique and in order of arrival.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Type.h"

namespace Kappora::GameUtils {

// Named event counters, kept (and written as a JSON object) in the order the names first came.
class EventCounts {
public:
    void Add(const std::string& name) {
        for (auto& [key, count] : _counts)
            if (key == name) {
                ++count;
                return;
            }
        _counts.emplace_back(name, 1);
    }
    // A name never counted gives 0 and is not added.
    int Get(const std::string& name) const {
        for (const auto& [key, count] : _counts)
            if (key == name) return count;
        return 0;
    }
    void Set(const std::string& name, int value) {
        for (auto& [key, count] : _counts)
            if (key == name) {
                count = value;
                return;
            }
        _counts.emplace_back(name, value);
    }
    const std::vector<std::pair<std::string, int>>& entries() const { return _counts; }

private:
    std::vector<std::pair<std::string, int>> _counts;
};

}  // namespace Kappora::GameUtils

namespace Engine {

template <>
struct FieldCodec<Kappora::GameUtils::EventCounts> {
    static void Read(const Json& v, Kappora::GameUtils::EventCounts& out, LoadContext&) {
        if (!v.is_object()) throw FieldError("expected an object of counters");
        // Old counters are dropped before reading, so the result holds names from this object
        // only.
        out = {};
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Json& count = it.value();
            // The value must be a JSON integer: 3 passes, while 3.0, "3" and -1 are refused with
            // the counter's name in the message.
            if (!count.is_number_integer() || count < 0) throw FieldError(it.key() + ": expected a count from 0");
            try {
                out.Set(it.key(), Detail::Arithmetic<int>(count));
            } catch (const FieldError& e) {
                // The conversion's own error does not know the counter, so the name is put in
                // front.
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }
    static void Copy(const Kappora::GameUtils::EventCounts& s, Kappora::GameUtils::EventCounts& d, CopyContext&) { d = s; }
    static OrderedJson Write(const Kappora::GameUtils::EventCounts& v, DumpContext&) {
        OrderedJson o = OrderedJson::object();
        for (const auto& [name, count] : v.entries()) o[name] = count;
        return o;
    }
};

}  // namespace Engine
