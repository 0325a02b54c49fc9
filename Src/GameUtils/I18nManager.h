#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Device/SystemLanguage.h"
#include "Engine/Render/Sprite.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

class I18nElement;
class I18nResourcesManager;

// Translates the services' texts into the player's language: picks it from the device's language
// at the first launch, keeps it in the services' data store, and cycles through the loaded
// languages on request, updating every registered text.
class I18nManager : public BaseManager {
    ENGINE_OBJECT(I18nManager, BaseManager)

    inline static const std::string DEFAULT_LANGUAGE = "EN";

    Engine::Ref<I18nResourcesManager> i18NResourcesManager;
    Engine::Event<> onChange;  // after a language change

    // The text of key in the stored language; key itself when it has none or an empty one.
    std::string GetString(const std::string& key) const;
    // The stored language when it is loaded, otherwise "EN".
    std::string GetLanguage() const;
    // The flag of the stored language.
    std::shared_ptr<Engine::Sprite> GetCurrentStrite() const;
    // Stores the loaded language after the stored one (wrapping), updates every text, fires onChange.
    void NextLanguages();
    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);

    // The code a device language maps to; "EN" for a language without one.
    static std::string LanguageCode(Engine::SystemLanguage language);

protected:
    void OnCreate() override;

private:
    void SetLanguage(const std::string& lang);
    void InitLanguage();
    std::string StoredLanguage() const;

    std::vector<Engine::Ref<I18nElement>> _elements;
};

}  // namespace Kappora::GameUtils
