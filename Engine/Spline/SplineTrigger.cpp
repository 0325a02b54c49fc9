/*
 * Reads, copies and writes a trigger through one table of its reflected fields, so a field added
 * in Reflect reaches all three operations. Reading is strict about names and range, and reports
 * errors by throwing FieldError.
 */
#include "Engine/Spline/SplineTrigger.h"

#include <algorithm>

namespace Engine {

void SplineTrigger::Reflect(StructBuilder<SplineTrigger>& b) {
    b.Field("name", &SplineTrigger::name).Field("position", &SplineTrigger::position).Field("onCross", &SplineTrigger::onCross);
}

namespace {
const StructBuilder<SplineTrigger>& TriggerFields() {
    // Built on the first call and shared from then on, as the field list does not change.
    static const StructBuilder<SplineTrigger> builder = [] {
        StructBuilder<SplineTrigger> b;
        SplineTrigger::Reflect(b);
        return b;
    }();
    return builder;
}
}  // namespace

void FieldCodec<SplineTrigger>::Read(const Json& v, SplineTrigger& out, LoadContext& context) {
    if (!v.is_object()) throw FieldError("expected a trigger {\"name\", \"position\", \"onCross\"}");
    const auto& entries = TriggerFields().entries();
    for (auto it = v.begin(); it != v.end(); ++it) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == it.key(); });
        // A misspelled key stops the load here. A key that is absent is not an error: that field
        // of out keeps its value.
        if (found == entries.end()) throw FieldError("unknown field \"" + it.key() + "\"");
        try {
            found->read(out, it.value(), context);
        } catch (const FieldError& e) {
            // Prefixing the key at this level lets nested errors spell out the path to the bad
            // value.
            throw FieldError(it.key() + ": " + e.what());
        }
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(out.position >= 0.0 && out.position <= 1.0))
        throw FieldError("position: " + std::to_string(out.position) + " is outside the path (0 to 1)");
}

void FieldCodec<SplineTrigger>::Copy(const SplineTrigger& s, SplineTrigger& d, CopyContext& context) {
    for (const auto& e : TriggerFields().entries()) e.copy(s, d, context);
}

OrderedJson FieldCodec<SplineTrigger>::Write(const SplineTrigger& v, DumpContext& context) {
    OrderedJson o = OrderedJson::object();
    for (const auto& e : TriggerFields().entries()) o[e.name] = e.write(v, context);
    return o;
}

}  // namespace Engine
