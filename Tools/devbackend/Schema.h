#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace DevBackend {

// The shape a JSON value must have: its type, and for objects the exact set of keys with the shape
// of each. Check names the first place where a value differs, as a path like "session.games[1].level".
class Schema {
public:
    enum class Kind { Int, Number, Bool, String, Object, Array, Counters };
    using Fields = std::vector<std::pair<std::string, Schema>>;

    static Schema Int();     // a whole JSON number that fits a 32-bit signed int
    static Schema Number();  // any JSON number
    static Schema Bool();
    static Schema String();               // a string or null (an absent string)
    static Schema Object(Fields fields);  // exactly these keys, in any order
    static Schema ArrayOf(Schema item);
    static Schema Counters();  // an object of names to Int counts, at least 0

    // A string that must also pass test; what says what it must be ("a GUID").
    Schema& Matching(std::function<bool(const std::string&)> test, std::string what);
    // A string that must be one of values.
    Schema& OneOf(std::vector<std::string> values);
    // Accepts null in place of the object.
    Schema& OrNull();
    // Refuses null for a string.
    Schema& Required();

    Kind kind() const { return _kind; }
    const Fields& fields() const { return _fields; }

    // "" when value has this shape, otherwise "<path>: <what is wrong>".
    std::string Check(const nlohmann::json& value, const std::string& path = "") const;

private:
    explicit Schema(Kind kind) : _kind(kind) {}

    Kind _kind;
    bool _nullable = false;
    Fields _fields;
    std::shared_ptr<Schema> _item;
    std::function<bool(const std::string&)> _test;
    std::string _what;
};

}  // namespace DevBackend
