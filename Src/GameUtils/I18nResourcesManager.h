#pragma once
#include <map>
#include <memory>
#include <string>

#include "Engine/Render/Sprite.h"
#include "Framework/AResourcesManager.h"

namespace Kappora::GameUtils {

// The services' translations: every text file of "I18n" is a language (its name the code, its
// text a JSON object of key -> text), completed by the same language's file in "I18nBase" for
// the keys the game's file lacks. A language without a game file is not loaded.
class I18nResourcesManager : public AResourcesManager {
    ENGINE_OBJECT(I18nResourcesManager, AResourcesManager)

    inline static const std::string FOLDER = "I18n";
    inline static const std::string BASE_FOLDER = "I18nBase/";
    inline static const std::string SPRITES_FOLDER = "Sprites/I18n/";

    using Strings = std::map<std::string, std::string>;

    // Language code -> (key -> text), codes in sorted order.
    const std::map<std::string, Strings>& i18ns();
    // The language's texts, or nullptr when it is not loaded.
    const Strings* GetStrings(const std::string& lang);
    // The text, or key itself when the language or the key is missing.
    std::string GetString(const std::string& key, const std::string& lang);
    // The flag image "Sprites/I18n/" + lang, or nullptr.
    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& lang);

    // Reads one translation file: true with texts filled; false with error naming file and key.
    static bool ParseStrings(const std::string& json, const std::string& file, Strings& texts, std::string& error);

protected:
    void OnCreate() override;

private:
    // Loads the folders once; the first reader loads them when it comes before the creation step.
    void EnsureLoaded();

    bool _loaded = false;
    std::map<std::string, Strings> _i18ns;
};

}  // namespace Kappora::GameUtils
