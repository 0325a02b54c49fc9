#pragma once
#include <string>

#include "Framework/ADataManager.h"

namespace Kappora {

// The player's progress: the current level (from 1), the display name and the characters.
class DataManager : public ADataManager {
    ENGINE_OBJECT(DataManager, ADataManager)

    DataManager() : ADataManager("", 1) {}

    inline static const std::string PSEUDO = "PSEUDO";
    inline static const std::string LEVEL = "LEVEL";
    inline static const std::string NUMCHARACTER = "NUMCHARACTER";
    static constexpr int DEFAULT_LEVEL = 1;

    int GetLevel() const;
    int NextLevel();
    int PrevLevel();
    std::string GetPseudo() const;
    void SetPseudo(const std::string& pseudo);
    int GetNumCharacter() const;
    void SetNumCharacter(int num);
    void UnlockNumCharacter(int num);
    // Character 0 is always unlocked: every query first writes its entry.
    bool IsUnlockNumCharacter(int num);

private:
    mutable bool _badLevelReported = false;
};

}  // namespace Kappora
