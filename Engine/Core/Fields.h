/*
 * Turns authored JSON values into C++ fields, copies them between objects and writes them back
 * out. The field's type selects a FieldCodec, and the codecs of containers and records call those
 * of their elements, so nested values need no extra code. Bad input raises FieldError, to which
 * enclosing vectors and records add their index or field name. References are not stored at once:
 * the LoadContext receives a callback that fills the field later, so the field must stay in place
 * until then.
 */
#pragma once
// How each kind of authored value is read from JSON, copied into a copy and written out.
// Included by Type.h; a new kind of field adds a FieldCodec specialization here or beside its type.
#include <algorithm>
#include <array>
#include <concepts>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// What a field reader needs from the file being loaded.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Resolves a reference ({"ref": id, "component": type} or {"template": path}) once every object
    // of the file exists, and hands the object found (of the wanted type) to assign.
    virtual void DeferReference(const Json& value, const TypeInfo& wanted, std::function<void(Object*)> assign) = 0;
    // The packaged asset at path; throws FieldError when it is missing or of another type.
    virtual std::shared_ptr<Object> LoadAsset(const std::string& path, const TypeInfo& wanted) = 0;
};

// Maps objects of the original to their copies while a hierarchy is copied.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of original when it lies inside the copied hierarchy, otherwise original itself.
    virtual Object* Remap(Object* original) = 0;
};

// Writes references and assets out for state dumps.
class DumpContext {
public:
    virtual ~DumpContext() = default;
    virtual OrderedJson Reference(const Object* target) = 0;
    virtual OrderedJson AssetPath(const Object* asset) = 0;
};

template <class T>
struct FieldCodec;

namespace Detail {
inline void ExpectArray(const Json& value, size_t minSize, size_t maxSize, const char* what) {
    if (!value.is_array() || value.size() < minSize || value.size() > maxSize)
        throw FieldError(std::string("expected ") + what);
}
// A JSON number as T, refused when T cannot hold it: integers out of T's range (no wrapping),
// floats beyond T's largest finite value (no infinity).
template <class T>
T Arithmetic(const Json& value) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
        const auto outOfRange = [] {
            return FieldError("expected a whole number from " + std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()));
        };
        if (!value.is_number()) throw FieldError("expected a number");
        // A number written with a fraction or exponent counts as floating point, so 3.0 is refused
        // just like 3.5.
        if (!value.is_number_integer()) throw FieldError("expected a whole number");
        // The JSON library stores parsed non-negative integers as unsigned and negative ones as
        // signed, hence the two paths. For a uint8_t, 255 fits and 300 is refused here instead of
        // wrapping to 44.
        if (value.is_number_unsigned()) {
            const uint64_t n = value.get<uint64_t>();
            if (n > static_cast<uint64_t>(Limits::max())) throw outOfRange();
            return static_cast<T>(n);
        }
        const int64_t n = value.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (n < static_cast<int64_t>(Limits::min()) || n > static_cast<int64_t>(Limits::max())) throw outOfRange();
        } else {
            // The sign is tested first: cast to unsigned, -1 would become the largest 64-bit value
            // and pass the limit of a uint64_t.
            if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(Limits::max())) throw outOfRange();
        }
        return static_cast<T>(n);
    } else {
        if (!value.is_number()) throw FieldError("expected a number");
        const double n = value.get<double>();
        // Compared as a double, before narrowing: 1e39 is finite as a double but beyond a float's
        // largest value of about 3.4e38.
        if (!std::isfinite(n) || std::abs(n) > static_cast<double>(Limits::max()))
            throw FieldError("the number " + value.dump() + " is out of range");
        return static_cast<T>(n);
    }
}
// An authored method argument as Arg: null gives Arg's default; a value of another type, or a
// number Arg cannot hold, gives false and the reason.
template <class Arg>
bool ConvertArgument(const Json& argument, Arg& value, std::string* error) {
    // Each branch assigns only after its conversion has succeeded, so a failure leaves value as it
    // was. Catching std::exception also covers the JSON library's own errors, which the last
    // branch can raise.
    try {
        if (argument.is_null()) value = Arg{};
        else if constexpr (std::is_same_v<Arg, bool>) {
            // This branch has to come before the arithmetic one, because bool is an arithmetic
            // type too and true would be refused there as not a number.
            if (!argument.is_boolean()) throw FieldError("expected true or false");
            value = argument.get<bool>();
        } else if constexpr (std::is_arithmetic_v<Arg>) {
            value = Arithmetic<Arg>(argument);
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            if (!argument.is_string()) throw FieldError("expected a string");
            value = argument.get<std::string>();
        } else {
            value = argument.get<Arg>();
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}
void LogSkippedCall(const Object& object, const std::string& method, const std::string& error);
inline float Number(const Json& value, const char* what) {
    if (!value.is_number()) throw FieldError(std::string("expected a number in ") + what);
    return Arithmetic<float>(value);
}
}  // namespace Detail

template <class T>
struct FieldCodec {
    // The condition depends on T, so it fails only when a field of a type without a codec is used,
    // not when the header is parsed.
    static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

template <>
struct FieldCodec<bool> {
    // Whole numbers also work as flags, 0 for false and others for true; 1.0 is a floating point
    // number and is refused.
    static void Read(const Json& v, bool& out, LoadContext&) {
        if (v.is_boolean()) out = v.get<bool>();
        else if (v.is_number_integer()) out = v != 0;
        else throw FieldError("expected true or false");
    }
    static void Copy(const bool& s, bool& d, CopyContext&) { d = s; }
    static OrderedJson Write(const bool& v, DumpContext&) { return v; }
};

template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static void Read(const Json& v, T& out, LoadContext&) {
        out = Detail::Arithmetic<T>(v);
    }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
    static OrderedJson Write(const T& v, DumpContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, LoadContext&) {
        if (v.is_null()) out.clear();
        else if (v.is_string()) out = v.get<std::string>();
        else throw FieldError("expected a string");
    }
    static void Copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
    static OrderedJson Write(const std::string& v, DumpContext&) { return v; }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Read(const Json& v, E& out, LoadContext&) {
        if (v.is_number_integer()) {
            const auto number = Detail::Arithmetic<std::underlying_type_t<E>>(v);
            const auto& entries = EnumNames<E>::Entries();
            // A number must match a listed value, unless the enumeration lists no names at all;
            // then a number that fits the underlying type is enough.
            const bool named = std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == static_cast<E>(number); });
            if (!named && !entries.empty()) throw FieldError("no enumeration value " + std::to_string(number));
            out = static_cast<E>(number);
            return;
        }
        if (!v.is_string()) throw FieldError("expected an enumeration name");
        const auto name = v.get<std::string>();
        for (const auto& [entry, value] : EnumNames<E>::Entries())
            if (entry == name) {
                out = value;
                return;
            }
        throw FieldError("unknown enumeration value \"" + name + "\"");
    }
    static void Copy(const E& s, E& d, CopyContext&) { d = s; }
    // When two names share a value the first one listed is written; a value without a name is
    // written as its number.
    static OrderedJson Write(const E& v, DumpContext&) {
        for (const auto& [entry, value] : EnumNames<E>::Entries())
            if (value == v) return entry;
        return static_cast<int>(v);
    }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& v, V& out, LoadContext&) {
        Detail::ExpectArray(v, N, N, N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 3 numbers" : "an array of 4 numbers");
        for (int i = 0; i < N; ++i) out[i] = Detail::Number(v[i], "a vector");
    }
    static void Copy(const V& s, V& d, CopyContext&) { d = s; }
    static OrderedJson Write(const V& v, DumpContext&) {
        OrderedJson a = OrderedJson::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// A rotation: three Euler angles in degrees, or four quaternion components x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& v, Quaternion& out, LoadContext&) {
        Detail::ExpectArray(v, 3, 4, "three Euler angles or a quaternion x, y, z, w");
        // The length decides the form. The JSON has w last while the constructor takes it first,
        // hence v[3] in front. Normalizing allows for authored values that are not of unit length:
        // 0, 0, 0, 2 becomes 0, 0, 0, 1.
        if (v.size() == 3) out = Math::Euler(Detail::Number(v[0], "a rotation"), Detail::Number(v[1], "a rotation"), Detail::Number(v[2], "a rotation"));
        else out = glm::normalize(Quaternion(Detail::Number(v[3], "a rotation"), Detail::Number(v[0], "a rotation"), Detail::Number(v[1], "a rotation"), Detail::Number(v[2], "a rotation")));
    }
    static void Copy(const Quaternion& s, Quaternion& d, CopyContext&) { d = s; }
    static OrderedJson Write(const Quaternion& q, DumpContext&) {
        const Vector3 e = Math::EulerAngles(q);
        return OrderedJson::array({e.x, e.y, e.z});
    }
};

// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& v, Color& out, LoadContext&) {
        if (v.is_string()) {
            const auto text = v.get<std::string>();
            unsigned r = 0, g = 0, b = 0, a = 255;
            // The length must be checked too, because sscanf ignores what follows its last match:
            // "#ff800080" would satisfy the first pattern and lose its alpha. "#ff8000" yields
            // 255, 128, 0 and keeps the preset alpha of 255, giving 1, about 0.5, 0 and 1.
            const bool ok = (text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                            (text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
            if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return;
        }
        Detail::ExpectArray(v, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
        out = {Detail::Number(v[0], "a colour"), Detail::Number(v[1], "a colour"), Detail::Number(v[2], "a colour"),
               v.size() == 4 ? Detail::Number(v[3], "a colour") : 1.0f};
    }
    static void Copy(const Color& s, Color& d, CopyContext&) { d = s; }
    static OrderedJson Write(const Color& c, DumpContext&) { return OrderedJson::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, LoadContext& context) {
        if (v.is_null()) {
            out.clear();
            return;
        }
        if (!v.is_array()) throw FieldError("expected an array");
        // Clearing before resizing makes the elements start from their defaults, so a record that
        // names only some of its fields keeps nothing from an earlier value. The full size is set
        // before the first element is read because an element's codec may defer a callback that
        // holds its address, and growing the vector later could move it.
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<T>::Read(v[i], out[i], context);
            } catch (const FieldError& e) {
                // Each level adds its own prefix as the error travels outwards, so a bad number
                // inside a list of records reads like "points: [2]: x: expected a number".
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& context) {
        d.resize(s.size());
        // Elements go through their codec instead of a plain vector assignment, so that references
        // inside them are remapped to the copied hierarchy.
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], context);
    }
    static OrderedJson Write(const std::vector<T>& v, DumpContext& context) {
        OrderedJson a = OrderedJson::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::Write(item, context));
        return a;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    // The type fixes the length, so null is refused here, unlike for a vector, as are shorter and
    // longer lists.
    static void Read(const Json& v, std::array<T, N>& out, LoadContext& context) {
        if (!v.is_array() || v.size() != N) throw FieldError("expected an array of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Read(v[i], out[i], context);
    }
    static void Copy(const std::array<T, N>& s, std::array<T, N>& d, CopyContext& context) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(s[i], d[i], context);
    }
    static OrderedJson Write(const std::array<T, N>& v, DumpContext& context) {
        OrderedJson a = OrderedJson::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::Write(item, context));
        return a;
    }
};

// A reference to an object or component of the same file, or to a packaged template.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& v, Ref<T>& out, LoadContext& context) {
        out.reset();
        if (v.is_null()) return;
        if (!v.is_object() || !(v.contains("ref") || v.contains("template")))
            throw FieldError("expected a reference {\"ref\": id} or {\"template\": path}");
        // The callback writes through the address of out, which must not move or be destroyed
        // before the context runs it. An object that is not a T becomes an empty reference.
        context.DeferReference(v, T::StaticType(), [&out](Object* found) { out = Ref<T>(dynamic_cast<T*>(found)); });
    }
    // A reference into the copied hierarchy is redirected to the copy, while one that leads
    // outside keeps pointing at the original.
    static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext& context) {
        d = s ? Ref<T>(dynamic_cast<T*>(context.Remap(s.get()))) : Ref<T>();
    }
    static OrderedJson Write(const Ref<T>& v, DumpContext& context) { return v ? context.Reference(v.get()) : OrderedJson(); }
};

// An asset, by its path under the packaged resources.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& v, std::shared_ptr<T>& out, LoadContext& context) {
        out.reset();
        if (v.is_null()) return;
        if (!v.is_string()) throw FieldError("expected an asset path");
        out = std::dynamic_pointer_cast<T>(context.LoadAsset(v.get<std::string>(), T::StaticType()));
    }
    // Original and copy share one asset; only the pointer is duplicated.
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CopyContext&) { d = s; }
    static OrderedJson Write(const std::shared_ptr<T>& v, DumpContext& context) { return v ? context.AssetPath(v.get()) : OrderedJson(); }
};

// Plain records with authored fields: a struct declares
//   static void Reflect(Engine::StructBuilder<Self>& builder);
template <class S>
class StructBuilder {
public:
    // One authored field with its type erased. The closures hold just a member pointer and take
    // the object as a parameter, so a single list serves every S.
    struct Entry {
        std::string name;
        std::function<void(S&, const Json&, LoadContext&)> read;
        std::function<void(const S&, S&, CopyContext&)> copy;
        std::function<OrderedJson(const S&, DumpContext&)> write;
    };
    template <class M>
    StructBuilder& Field(std::string name, M S::*member) {
        _entries.push_back({std::move(name),
                            [member](S& s, const Json& v, LoadContext& c) { FieldCodec<M>::Read(v, s.*member, c); },
                            [member](const S& a, S& b, CopyContext& c) { FieldCodec<M>::Copy(a.*member, b.*member, c); },
                            [member](const S& s, DumpContext& c) { return FieldCodec<M>::Write(s.*member, c); }});
        return *this;
    }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

template <class S>
concept ReflectedStruct = requires(StructBuilder<S>& b) { S::Reflect(b); } && !std::is_base_of_v<Object, S>;

template <ReflectedStruct S>
struct FieldCodec<S> {
    // Built on first use and kept for the life of the program, so Reflect runs once per record
    // type.
    static const StructBuilder<S>& Fields() {
        static const StructBuilder<S> builder = [] {
            StructBuilder<S> b;
            S::Reflect(b);
            return b;
        }();
        return builder;
    }
    static void Read(const Json& v, S& out, LoadContext& context) {
        if (!v.is_object()) throw FieldError("expected an object");
        // Walks the keys present in the JSON, not the declared fields. A field left out keeps the
        // value it already had, and an undeclared key, such as a misspelt one, is an error. For a
        // record with x and y, {"y": 2} changes y alone.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const auto& entries = Fields().entries();
            auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == it.key(); });
            if (found == entries.end()) throw FieldError("unknown field \"" + it.key() + "\"");
            try {
                found->read(out, it.value(), context);
            } catch (const FieldError& e) {
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }
    // Covers the declared fields alone; members not passed to Field keep what d already held.
    static void Copy(const S& s, S& d, CopyContext& context) {
        for (const auto& e : Fields().entries()) e.copy(s, d, context);
    }
    // Visits the fields in the order Reflect declared them and writes them all, including those
    // still at their defaults.
    static OrderedJson Write(const S& s, DumpContext& context) {
        OrderedJson o = OrderedJson::object();
        for (const auto& e : Fields().entries()) o[e.name] = e.write(s, context);
        return o;
    }
};

}  // namespace Engine
