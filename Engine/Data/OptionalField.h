/*
 * Handles the absent case itself and passes a present value to T's own codec, so T needs a codec
 * and a default constructor.
 */
#pragma once
// std::optional<T> as an authored or record field: JSON null when absent, T's form otherwise.
#include <optional>

#include "Engine/Core/Type.h"

namespace Engine {

template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& v, std::optional<T>& out, LoadContext& context) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        // Read into a fresh value, so a read that throws leaves out unchanged.
        T value{};
        FieldCodec<T>::Read(v, value, context);
        out = std::move(value);
    }
    static void Copy(const std::optional<T>& s, std::optional<T>& d, CopyContext& context) {
        if (!s) {
            d.reset();
            return;
        }
        // A value already in d is kept and copied onto, not rebuilt.
        if (!d) d.emplace();
        FieldCodec<T>::Copy(*s, *d, context);
    }
    static OrderedJson Write(const std::optional<T>& v, DumpContext& context) {
        return v ? FieldCodec<T>::Write(*v, context) : OrderedJson();
    }
};

}  // namespace Engine
