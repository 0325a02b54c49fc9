#pragma once
#include <string>
#include <vector>

#include "Engine/Data/JsonRecord.h"

namespace Kappora {

// Arrays to and from bare JSON array text, through a {"data": [...]} wrapper record.
class JsonArrayWrapper {
public:
    template <class T>
    struct ObjectJson {
        std::vector<T> data;
        static void Reflect(Engine::StructBuilder<ObjectJson>& b) { b.Field("data", &ObjectJson::data); }
    };

    template <class T>
    static std::string ToJson(const std::vector<T>& data) {
        const std::string wrapped = Engine::ToJson(ObjectJson<T>{data});  // {"data":[...]}
        return wrapped.substr(8, wrapped.size() - 9);
    }

    // The array of str; empty when str is not an array of T.
    template <class T>
    static std::vector<T> FromJson(const std::string& str) {
        ObjectJson<T> wrapper;
        if (!Engine::FromJson("{\"data\":" + str + "}", wrapper, nullptr)) return {};
        return wrapper.data;
    }
};

}  // namespace Kappora
