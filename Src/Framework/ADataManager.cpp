/*
 * Turns typed reads and writes into Engine::Prefs calls under a decorated key. The single-key
 * methods reach GetKey directly or through a sibling: booleans travel as ints, JSON objects and
 * arrays as strings. DeleteAll and ForceSave take no key and act on the whole store.
 */
#include "Framework/ADataManager.h"

#include "Engine/Data/Prefs.h"

namespace Kappora {

ENGINE_REGISTER(ADataManager)
void ADataManager::Reflect(Engine::TypeBuilder<ADataManager>&) {}

// With prefix "" and version 1, key LEVEL is stored as LEVEL1. A new prefix or version leaves the
// old entries in the store but out of reach, so reads fall back to their defaults.
std::string ADataManager::GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
bool ADataManager::HasKey(const std::string& key) const { return Engine::Prefs::HasKey(GetKey(key)); }

void ADataManager::DeleteAll(bool forceDeletion) {
    if (forceDeletion) Engine::Prefs::DeleteAll();
}

void ADataManager::DeleteKey(const std::string& key) { Engine::Prefs::DeleteKey(GetKey(key)); }
void ADataManager::ForceSave() { Engine::Prefs::Save(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) const { return Engine::Prefs::GetInt(GetKey(key), defaultValue); }
void ADataManager::SetInt(const std::string& key, int value) { Engine::Prefs::SetInt(GetKey(key), value); }

// Only a stored 1 reads as true; a stored 2 reads as false.
bool ADataManager::GetBool(const std::string& key, bool defaultValue) const { return GetInt(key, defaultValue ? 1 : 0) == 1; }
void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return Engine::Prefs::GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) { Engine::Prefs::SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& defaultValue) const {
    return Engine::Prefs::GetString(GetKey(key), defaultValue);
}
void ADataManager::SetString(const std::string& key, const std::string& value) { Engine::Prefs::SetString(GetKey(key), value); }

// The JSON travels as plain text: nothing here parses or checks it.
std::string ADataManager::GetObject(const std::string& key, const std::string& defaultValue) const { return GetString(key, defaultValue); }
void ADataManager::SetObject(const std::string& key, const std::string& json) { SetString(key, json); }
std::string ADataManager::GetArray(const std::string& key, const std::string& defaultValue) const { return GetString(key, defaultValue); }
void ADataManager::SetArray(const std::string& key, const std::string& json) { SetString(key, json); }

}  // namespace Kappora
