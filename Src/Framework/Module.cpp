/*
 * Passes typed reads and writes straight to the engine's Prefs under the name given. Modules
 * therefore share one key space: two that use the same name read and overwrite the same entry.
 * Renaming a key leaves the value saved under the old name unread.
 */
#include "Framework/Module.h"

#include "Engine/Data/Prefs.h"

namespace Kappora {

ENGINE_REGISTER(Module)
void Module::Reflect(Engine::TypeBuilder<Module>&) {}

int Module::GetInt(const std::string& name, int defaultValue) { return Engine::Prefs::GetInt(name, defaultValue); }
void Module::SetInt(const std::string& name, int value) { Engine::Prefs::SetInt(name, value); }
float Module::GetFloat(const std::string& name, float defaultValue) { return Engine::Prefs::GetFloat(name, defaultValue); }
void Module::SetFloat(const std::string& name, float value) { Engine::Prefs::SetFloat(name, value); }
std::string Module::GetString(const std::string& name, const std::string& defaultValue) {
    return Engine::Prefs::GetString(name, defaultValue);
}
void Module::SetString(const std::string& name, const std::string& value) { Engine::Prefs::SetString(name, value); }

}  // namespace Kappora
