#pragma once
#include <string>

#include "Engine/UI/Text.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// A translated text label: the label's authored text is the key; the label shows the key's text
// in the player's language, and follows language changes while it lives.
class I18nElement : public BaseManager {
    ENGINE_OBJECT(I18nElement, BaseManager)

    void UpdateText();
    const std::string& key() const { return _key; }

protected:
    void OnCreate() override;
    void OnDestroyNotQuitting() override;

private:
    std::string _key;
    Engine::Ref<Engine::Text> _text;
};

}  // namespace Kappora::GameUtils
