/*
 * Loads the translation files into a map from language code to texts and answers lookups from it.
 * The lookups for texts go through EnsureLoaded, so they work whether or not OnCreate has run.
 * Each game file is parsed, completed from the base file of the same name and then stored; flags
 * are loaded separately by path.
 */
#include "GameUtils/I18nResourcesManager.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/JsonText.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/TextAsset.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(I18nResourcesManager)
void I18nResourcesManager::Reflect(Engine::TypeBuilder<I18nResourcesManager>&) {}

void I18nResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    EnsureLoaded();
}

bool I18nResourcesManager::ParseStrings(const std::string& json, const std::string& file, Strings& texts, std::string& error) {
    nlohmann::json parsed;
    std::string parseError;
    if (!Engine::ParseJsonText(json, parsed, &parseError)) {
        error = file + ": " + parseError;
        return false;
    }
    if (!parsed.is_object()) {
        error = file + ": expected an object of key -> text";
        return false;
    }
    // Entries are gathered in a local map and moved out at the end, so a failure halfway leaves
    // the caller's texts as they were.
    Strings read;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string()) {
            error = file + ": the text of \"" + key + "\" is not a string";
            return false;
        }
        read[key] = value.get<std::string>();
    }
    texts = std::move(read);
    return true;
}

void I18nResourcesManager::EnsureLoaded() {
    if (_loaded) return;
    // Set before the work starts, so the folders are read once even when no language loads.
    _loaded = true;
    auto& resources = Engine::Resources::Current();
    for (const auto& text : resources.LoadAll<Engine::TextAsset>(FOLDER)) {
        if (!text) continue;
        const std::string code = text->name();
        Strings texts;
        std::string error;
        // A broken file leaves its language out rather than showing half of it.
        if (!ParseStrings(text->text(), FOLDER + "/" + code, texts, error)) {
            Engine::Log::Error("[I18N] " + error);
            continue;
        }
        if (auto base = resources.Load<Engine::TextAsset>(BASE_FOLDER + code)) {
            Strings baseTexts;
            // Merge adds only the keys that texts lacks: a game file with ok "Go" and a base file
            // with ok "OK" and no "No" give ok "Go" and no "No". A broken base file is logged and
            // the game's own texts are still used.
            if (ParseStrings(base->text(), BASE_FOLDER + code, baseTexts, error)) texts.merge(baseTexts);  // keeps the game's texts
            else Engine::Log::Error("[I18N] " + error);
        }
        _i18ns[code] = std::move(texts);
    }
    Engine::Log::Info("[" + FOLDER + "] : " + std::to_string(_i18ns.size()) + " languages load !");
}

const std::map<std::string, I18nResourcesManager::Strings>& I18nResourcesManager::i18ns() {
    EnsureLoaded();
    return _i18ns;
}

// The pointer leads into the map, which is not changed after loading, so it stays valid as long as
// this manager lives.
const I18nResourcesManager::Strings* I18nResourcesManager::GetStrings(const std::string& lang) {
    EnsureLoaded();
    auto it = _i18ns.find(lang);
    return it == _i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) {
    const Strings* texts = GetStrings(lang);
    if (!texts) return key;
    auto it = texts->find(key);
    // An empty text is returned as it is; I18nManager::GetString is what swaps it for the key.
    return it == texts->end() ? key : it->second;
}

std::shared_ptr<Engine::Sprite> I18nResourcesManager::GetSprite(const std::string& lang) {
    return Load<Engine::Sprite>(SPRITES_FOLDER + lang);
}

}  // namespace Kappora::GameUtils
