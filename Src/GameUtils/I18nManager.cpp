/*
 * Connects the stored language code, the loaded translations and the labels on screen. At creation
 * a code is chosen from the device language if none is stored yet. Lookups then read the stored
 * code each time, so NextLanguages only has to store a new one, refresh the registered labels and
 * fire onChange.
 */
#include "GameUtils/I18nManager.h"

#include <algorithm>
#include <utility>

#include "Engine/Device/SystemInfo.h"
#include "GameUtils/I18nElement.h"
#include "GameUtils/I18nResourcesManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(I18nManager)
void I18nManager::Reflect(Engine::TypeBuilder<I18nManager>& t) {
    t.Field("i18NResourcesManager", &I18nManager::i18NResourcesManager);
}

namespace {
using L = Engine::SystemLanguage;
// Device language -> text code. Some languages share a neighbour's texts (Catalan and Basque read
// Spanish, Belarusian and Ukrainian Russian); the rest read English.
constexpr std::pair<L, const char*> Codes[] = {
    {L::Afrikaans, "AF"}, {L::Arabic, "AR"}, {L::Basque, "ES"}, {L::Belarusian, "RU"}, {L::Bulgarian, "BG"},
    {L::Catalan, "ES"}, {L::Chinese, "ZH"}, {L::ChineseSimplified, "ZH"}, {L::ChineseTraditional, "ZH"},
    {L::Czech, "CS"}, {L::Danish, "DA"}, {L::Dutch, "NL"}, {L::English, "EN"}, {L::Estonian, "ET"},
    {L::Faroese, "FO"}, {L::Finnish, "FI"}, {L::French, "FR"}, {L::German, "DE"}, {L::Greek, "EL"},
    {L::Hebrew, "IW"}, {L::Hungarian, "HU"}, {L::Icelandic, "IS"}, {L::Indonesian, "IN"}, {L::Italian, "IT"},
    {L::Japanese, "JA"}, {L::Korean, "KO"}, {L::Latvian, "LV"}, {L::Lithuanian, "LT"}, {L::Norwegian, "NO"},
    {L::Polish, "PL"}, {L::Portuguese, "PT"}, {L::Romanian, "RO"}, {L::Russian, "RU"}, {L::SerboCroatian, "SH"},
    {L::Slovak, "SK"}, {L::Slovenian, "SL"}, {L::Spanish, "ES"}, {L::Swedish, "SV"}, {L::Thai, "TH"},
    {L::Turkish, "TR"}, {L::Ukrainian, "RU"}, {L::Vietnamese, "VI"},
};
}  // namespace

std::string I18nManager::LanguageCode(Engine::SystemLanguage language) {
    for (const auto& [device, code] : Codes)
        if (device == language) return code;
    return DEFAULT_LANGUAGE;
}

void I18nManager::OnCreate() {
    BaseManager::OnCreate();
    InitLanguage();
}

void I18nManager::InitLanguage() {
    if (!KPMANAGER || !KPMANAGER->dataManager()) return;
    // A stored choice wins over the device language, so a language picked by the player survives
    // the next start.
    if (KPMANAGER->dataManager()->HasLanguage()) return;
    SetLanguage(LanguageCode(Engine::SystemInfo::systemLanguage()));
}

// Only stores the code; refreshing labels and telling listeners is left to NextLanguages.
void I18nManager::SetLanguage(const std::string& lang) {
    if (KPMANAGER && KPMANAGER->dataManager()) KPMANAGER->dataManager()->SetLanguage(lang);
}

std::string I18nManager::StoredLanguage() const {
    if (KPMANAGER && KPMANAGER->dataManager()) return KPMANAGER->dataManager()->GetLanguage();
    return DEFAULT_LANGUAGE;
}

// Checks that the language is loaded and falls back to DEFAULT_LANGUAGE, whereas GetString and
// GetCurrentStrite use the stored code as it is.
std::string I18nManager::GetLanguage() const {
    const std::string lang = StoredLanguage();
    if (i18NResourcesManager && i18NResourcesManager->GetStrings(lang)) return lang;
    return DEFAULT_LANGUAGE;
}

std::string I18nManager::GetString(const std::string& key) const {
    if (!i18NResourcesManager) return key;
    const std::string text = i18NResourcesManager->GetString(key, StoredLanguage());
    // An entry that exists but is empty shows its key, so a label does not go blank.
    return text.empty() ? key : text;
}

std::shared_ptr<Engine::Sprite> I18nManager::GetCurrentStrite() const {
    return i18NResourcesManager ? i18NResourcesManager->GetSprite(StoredLanguage()) : nullptr;
}

void I18nManager::NextLanguages() {
    if (!i18NResourcesManager) return;
    const auto& languages = i18NResourcesManager->i18ns();
    if (languages.empty()) return;
    const std::string stored = StoredLanguage();
    // Stays -1 when the stored language is not among the loaded ones, which makes the step below
    // land on the first.
    int position = -1;
    int index = 0;
    for (const auto& [code, texts] : languages) {
        if (code == stored) position = index;
        ++index;
    }
    // With DE, EN and FR loaded, FR is at 2 and (2 + 1) % 3 gives 0, so DE follows. An unloaded
    // language gives (-1 + 1) % 3, also DE.
    const int next = (position + 1) % static_cast<int>(languages.size());
    // Must come before the labels update, because UpdateText reads the stored language through
    // GetString.
    SetLanguage(std::next(languages.begin(), next)->first);
    // Texts may unregister while updating (a label destroyed by a listener); walk a copy.
    const auto elements = _elements;
    // A label destroyed during the walk leaves an empty reference in the copy, hence the test.
    for (const auto& element : elements)
        if (element) element->UpdateText();
    // Fired after the labels have their new texts: the consent dialog's listener replaces "[GAME]"
    // in them, and an earlier call would be overwritten.
    onChange.Invoke();
}

void I18nManager::AddElement(I18nElement* element) {
    if (!element) return;
    // Clears references to labels that are gone, so the list does not grow with dead entries. The
    // search below keeps a label from being registered twice.
    std::erase_if(_elements, [](const Engine::Ref<I18nElement>& e) { return !e; });
    if (std::find(_elements.begin(), _elements.end(), element) == _elements.end()) _elements.emplace_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
    // Empty references are dropped along with the given label.
    std::erase_if(_elements, [element](const Engine::Ref<I18nElement>& e) { return !e || e.stale() == element; });
}

}  // namespace Kappora::GameUtils
