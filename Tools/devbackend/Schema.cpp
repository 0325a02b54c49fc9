/*
 * Builds descriptions of JSON shapes and compares values with them. The static functions create a
 * schema of one kind, and the modifiers change it in place and return it, so calls can be chained.
 * Check then walks the schema and the value together, extending the path at each step down, and
 * the first fault it meets is passed up unchanged. An empty string means no fault at every level.
 */
#include "Tools/devbackend/Schema.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace DevBackend {
namespace {

std::string TypeName(const nlohmann::json& value) {
    // Has to come before is_number, which is true for fractional numbers too.
    if (value.is_number_float()) return "a fractional number";
    if (value.is_number()) return "a whole number";
    if (value.is_null()) return "null";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_boolean()) return "true or false";
    return "a string";
}

std::string At(const std::string& path) { return path.empty() ? "document" : path; }

// Leaves out the dot at the top level, giving "session" first and "session.games" one step further
// down.
std::string Member(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Unsigned values are compared as unsigned, because one above the 64-bit signed range would turn
// negative in get<std::int64_t>. So 2147483647 fits, 2147483648 does not, and -2147483648 is
// accepted by the signed branch.
bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

}  // namespace

Schema Schema::Int() { return Schema(Kind::Int); }
Schema Schema::Number() { return Schema(Kind::Number); }
Schema Schema::Bool() { return Schema(Kind::Bool); }

// Strings are the one kind that starts out nullable; Required takes that back.
Schema Schema::String() {
    Schema schema(Kind::String);
    schema._nullable = true;
    return schema;
}

Schema Schema::Object(Fields fields) {
    Schema schema(Kind::Object);
    schema._fields = std::move(fields);
    return schema;
}

Schema Schema::ArrayOf(Schema item) {
    Schema schema(Kind::Array);
    // A schema cannot hold another one by value as a member, hence the pointer. Copies of an array
    // schema share the same item.
    schema._item = std::make_shared<Schema>(std::move(item));
    return schema;
}

Schema Schema::Counters() { return Schema(Kind::Counters); }

// The test is consulted for String schemas only. A second call, also through OneOf, replaces the
// first test.
Schema& Schema::Matching(std::function<bool(const std::string&)> test, std::string what) {
    _test = std::move(test);
    _what = std::move(what);
    return *this;
}

Schema& Schema::OneOf(std::vector<std::string> values) {
    std::string what = "one of";
    // For START and WIN this builds: one of "START", "WIN". The lambda below copies the list,
    // because it outlives this call.
    for (size_t i = 0; i < values.size(); ++i) what += (i ? ", \"" : " \"") + values[i] + "\"";
    return Matching(
        [values](const std::string& s) { return std::find(values.begin(), values.end(), s) != values.end(); }, what);
}

Schema& Schema::OrNull() {
    _nullable = true;
    return *this;
}

Schema& Schema::Required() {
    _nullable = false;
    return *this;
}

std::string Schema::Check(const nlohmann::json& value, const std::string& path) const {
    // Comes before the switch, so a nullable schema accepts null whatever its kind, and a Matching
    // test never sees a null.
    if (value.is_null() && _nullable) return "";
    switch (_kind) {
        case Kind::Int:
            // The JSON type decides, not the value: 3.0 is stored as a fractional number and is
            // refused.
            if (!value.is_number_integer() && !value.is_number_unsigned())
                return At(path) + ": expected a whole number, got " + TypeName(value);
            if (!FitsInt(value)) return At(path) + ": " + value.dump() + " does not fit a 32-bit int";
            return "";
        case Kind::Number:
            return value.is_number() ? "" : At(path) + ": expected a number, got " + TypeName(value);
        case Kind::Bool:
            return value.is_boolean() ? "" : At(path) + ": expected true or false, got " + TypeName(value);
        case Kind::String:
            if (!value.is_string()) return At(path) + ": expected a string, got " + TypeName(value);
            if (_test && !_test(value.get_ref<const std::string&>()))
                return At(path) + ": expected " + _what + ", got " + value.dump();
            return "";
        case Kind::Array: {
            if (!value.is_array()) return At(path) + ": expected an array, got " + TypeName(value);
            for (size_t i = 0; i < value.size(); ++i) {
                // The index goes straight after the path, so a fault in the second game reads
                // "session.games[1].level: ...". An empty array passes without a check.
                std::string fault = _item->Check(value[i], At(path) + "[" + std::to_string(i) + "]");
                if (!fault.empty()) return fault;
            }
            return "";
        }
        case Kind::Counters: {
            if (!value.is_object()) return At(path) + ": expected an object of counts, got " + TypeName(value);
            for (const auto& [name, count] : value.items()) {
                const std::string where = Member(path, name);
                // Int is checked first, so the get below reads a whole number that is known to be
                // in range. A null count is refused here.
                std::string fault = Int().Check(count, where);
                if (!fault.empty()) return fault;
                if (count.get<std::int64_t>() < 0) return where + ": a count cannot be negative";
            }
            return "";
        }
        case Kind::Object: {
            if (!value.is_object()) return At(path) + ": expected an object, got " + TypeName(value);
            std::set<std::string> known;
            // Runs in the order the fields were declared, so a missing or wrong key is reported
            // before an unknown one. Nullable does not excuse a missing key.
            for (const auto& [key, schema] : _fields) {
                known.insert(key);
                const auto found = value.find(key);
                if (found == value.end()) return Member(path, key) + ": missing";
                std::string fault = schema.Check(*found, Member(path, key));
                if (!fault.empty()) return fault;
            }
            for (const auto& [key, member] : value.items())
                if (!known.count(key)) return Member(path, key) + ": unknown key";
            return "";
        }
    }
    return At(path) + ": unknown shape";
}

}  // namespace DevBackend
