#pragma once
#include <string>

#include "Engine/Data/Store.h"

namespace Engine {

// The game's door to the persistent store: every call acts on Store::Current(), which is the
// program's store once installed and a process-wide store in memory before that.
class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0) { return Store::Current().GetInt(key, defaultValue); }
    static void SetInt(const std::string& key, int value) { Store::Current().SetInt(key, value); }
    static float GetFloat(const std::string& key, float defaultValue = 0.f) { return Store::Current().GetFloat(key, defaultValue); }
    static void SetFloat(const std::string& key, float value) { Store::Current().SetFloat(key, value); }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return Store::Current().GetString(key, defaultValue);
    }
    static void SetString(const std::string& key, const std::string& value) { Store::Current().SetString(key, value); }
    static bool HasKey(const std::string& key) { return Store::Current().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store::Current().DeleteKey(key); }
    static void DeleteAll() { Store::Current().DeleteAll(); }
    static void Save() { Store::Current().Save(); }
};

}  // namespace Engine
