/*
 * Keeps the player's level, name and characters as entries of the versioned store. Level changes
 * start from GetLevel, so they build on a corrected value.
 */
#include "Framework/DataManager.h"

#include <algorithm>
#include <limits>

#include "Engine/Core/Log.h"

namespace Kappora {

ENGINE_REGISTER(DataManager)
void DataManager::Reflect(Engine::TypeBuilder<DataManager>&) {}

int DataManager::GetLevel() const {
    const int stored = GetInt(LEVEL, DEFAULT_LEVEL);
    if (stored >= DEFAULT_LEVEL) return stored;
    // A stored level below the first (a damaged or edited store) plays from the first level.
    if (!_badLevelReported) Engine::Log::Warning("[DataManager] the stored level " + std::to_string(stored) + " is below 1; playing level 1");
    // Limits the warning to one per instance, since each read of a bad level comes through here;
    // the stored value itself is left alone.
    _badLevelReported = true;
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    const int current = GetLevel();
    // The largest int stays as it is, because adding 1 would overflow. A stored -5 counts as 1, so
    // this writes 2.
    const int level = current == std::numeric_limits<int>::max() ? current : current + 1;
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    const int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, level);
    return level;
}

std::string DataManager::GetPseudo() const { return GetString(PSEUDO, "Player"); }
void DataManager::SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
int DataManager::GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
void DataManager::SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
// Each character has its own entry: 3 uses NUMCHARACTER3, apart from the plain NUMCHARACTER that
// holds the chosen one.
void DataManager::UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }

bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

}  // namespace Kappora
