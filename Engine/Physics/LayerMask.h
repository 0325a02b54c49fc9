#pragma once
#include <initializer_list>

#include "Engine/Core/Type.h"

namespace Engine {

// A set of layers (0 to 31) as a bit mask: bit n set means layer n is included. Authored as a
// whole number (the bits) or as an array of layer numbers, [8, 9].
struct LayerMask {
    int value = 0;

    static constexpr int Everything = ~0;
    static constexpr int Nothing = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    // The mask of the given layers; a number outside 0 to 31 is logged and left out.
    static int GetMask(std::initializer_list<int> layers);
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

template <>
struct FieldCodec<LayerMask> {
    static void Read(const Json& v, LayerMask& out, LoadContext&);
    static void Copy(const LayerMask& s, LayerMask& d, CopyContext&) { d = s; }
    static OrderedJson Write(const LayerMask& v, DumpContext&) { return v.value; }
};

}  // namespace Engine
