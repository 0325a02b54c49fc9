/*
 * Turns a label's authored text into a translation key and shows the translation in its place.
 * OnCreate registers the label with the language manager, which calls UpdateText when the language
 * changes.
 */
#include "GameUtils/I18nElement.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(I18nElement)
void I18nElement::Reflect(Engine::TypeBuilder<I18nElement>&) {}

void I18nElement::OnCreate() {
    BaseManager::OnCreate();
    _text = Engine::Ref<Engine::Text>(gameObject().GetComponent<Engine::Text>());
    if (!_text) {
        Engine::Log::Error("[I18N] " + gameObject().path() + ": I18nElement needs a Text on the same object");
        return;
    }
    // Must be read before UpdateText, which overwrites the label; afterwards the key exists only
    // here.
    _key = _text->text();
    UpdateText();
    if (KPMANAGER && KPMANAGER->i18nManager()) KPMANAGER->i18nManager()->AddElement(this);
}

void I18nElement::UpdateText() {
    if (!_text) return;
    // Without a language manager the label shows its key.
    const bool translated = KPMANAGER && KPMANAGER->i18nManager();
    _text->text(translated ? KPMANAGER->i18nManager()->GetString(_key) : _key);
}

void I18nElement::OnDestroyNotQuitting() {
    if (KPMANAGER && KPMANAGER->i18nManager()) KPMANAGER->i18nManager()->DelElement(this);
}

}  // namespace Kappora::GameUtils
