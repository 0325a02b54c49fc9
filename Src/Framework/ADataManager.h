#pragma once
#include <string>

#include "Framework/KPBehaviour.h"

namespace Kappora {

// Named, versioned entries of the persistent store: a key K is stored as prefix + K + version.
class ADataManager : public KPBehaviour {
    ENGINE_OBJECT(ADataManager, KPBehaviour)

    explicit ADataManager(std::string prefix = "", int version = 1) : _version(version), _prefix(std::move(prefix)) {}

    std::string GetKey(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    // Empties the whole store (every manager's entries and raw keys) only when forced.
    void DeleteAll(bool forceDeletion = false);
    void DeleteKey(const std::string& key);
    void ForceSave();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    void SetBool(const std::string& key, bool value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    // JSON texts: an object, and an array in the {"data": [...]} wrapper's bare form.
    std::string GetObject(const std::string& key, const std::string& defaultValue = "{}") const;
    void SetObject(const std::string& key, const std::string& json);
    std::string GetArray(const std::string& key, const std::string& defaultValue = "[]") const;
    void SetArray(const std::string& key, const std::string& json);

private:
    int _version;
    std::string _prefix;
};

}  // namespace Kappora
