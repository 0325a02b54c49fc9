/*
 * Builds 32-bit layer masks from lists of layer numbers or from JSON; code that passes a bad layer
 * gets a log entry, while bad JSON throws.
 */
#include "Engine/Physics/LayerMask.h"

#include <string>

#include "Engine/Core/Log.h"

namespace Engine {

int LayerMask::GetMask(std::initializer_list<int> layers) {
    unsigned bits = 0;
    for (int layer : layers) {
        if (layer < 0 || layer > 31) {
            Log::Error("LayerMask: layer " + std::to_string(layer) + " is outside 0 to 31 and is left out");
            continue;
        }
        bits |= 1u << layer;
    }
    return static_cast<int>(bits);
}

void FieldCodec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext&) {
    if (v.is_number_integer()) {
        const long long bits = v.get<long long>();
        // Signed and unsigned spellings are both taken: -1 and 4294967295 each give a mask with
        // all 32 bits set.
        if (bits < -2147483648LL || bits > 4294967295LL) throw FieldError("a layer mask must fit in 32 bits");
        out.value = static_cast<int>(static_cast<unsigned>(bits & 0xffffffffLL));
        return;
    }
    if (!v.is_array()) throw FieldError("expected a layer mask: a whole number or an array of layers 0 to 31");
    unsigned bits = 0;
    for (const auto& layer : v) {
        if (!layer.is_number_integer() || layer < 0 || layer > 31)
            throw FieldError("expected layers from 0 to 31 in the layer mask");
        // Or-ing makes duplicates harmless; [8, 9] gives 256 + 512 = 768. The unsigned 1 keeps the
        // shift valid for layer 31.
        bits |= 1u << layer.get<int>();
    }
    out.value = static_cast<int>(bits);
}

}  // namespace Engine
