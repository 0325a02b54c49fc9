#pragma once
// Plain records to and from JSON text. A record is a struct declaring
//   static void Reflect(Engine::StructBuilder<S>& builder);
// (or any type with a FieldCodec: numbers, strings, vectors of records, std::optional...).
// Fields are written in their declared order; an absent std::optional is written as null.
#include <string>
#include <string_view>

#include "Engine/Core/JsonText.h"
#include "Engine/Core/Type.h"
#include "Engine/Data/OptionalField.h"
#include "Engine/Data/RecordContext.h"

namespace Engine {

// Compact JSON text; text that is not UTF-8 is written with replacement characters.
template <class S>
std::string ToJson(const S& record) {
    RecordContext context;
    return FieldCodec<S>::Write(record, context).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Reads text into out; fields missing from the text keep out's values. On a failure out is left
// as it was and error says what is wrong: the position of text that is not valid JSON, or the field (with its
// path through nested records) whose value has the wrong type. Never throws.
template <class S>
bool FromJson(std::string_view text, S& out, std::string* error) {
    const auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    Json j;
    std::string parseError;
    if (!ParseJsonText(text, j, &parseError)) return fail(parseError);
    try {
        RecordContext context;
        S parsed = out;
        FieldCodec<S>::Read(j, parsed, context);
        out = std::move(parsed);
        return true;
    } catch (const FieldError& e) {
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail(std::string("unreadable value: ") + e.what());
    }
}

}  // namespace Engine
