#pragma once
#include <functional>
#include <vector>

#include "GameUtils/BaseManager.h"
#include "GameUtils/Privacy.h"

namespace Engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace Engine

namespace Kappora::GameUtils {

// The consent dialog: three pages to accept everything or choose whether analytics and
// personalised advertising may use the player's data, and buttons that open the partners'
// privacy policies. There is no way out without an answer; the answers go to the services data
// store and the closing callback.
class GdprManager : public BaseManager {
    ENGINE_OBJECT(GdprManager, BaseManager)

    GdprManager();

    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Engine::Button> pfBPrivacy;
    Engine::Ref<Engine::GameObject> gridPrivacies;
    Engine::Ref<Engine::GameObject> step1, step2, step3;
    Engine::Ref<Engine::Button> bS1Accept, bS1No;
    Engine::Ref<Engine::Button> bS2Accept, bS2Next;
    Engine::Ref<Engine::Button> bS3Accept, bS3Back;
    Engine::Ref<Engine::Toggle> togAnalytics, togAds;
    std::vector<Engine::Ref<Engine::Text>> texts;

    // The partners, in the dialog's order; links come from the settings at creation.
    std::vector<Privacy> privacies;

    // Opens page 1 with the toggles set from the stored answers; action runs when the dialog
    // closes with an answer.
    void Show(std::function<void()> action);

protected:
    void OnCreate() override;

private:
    void Accept();
    void SaveChoice();
    void InitPrivacies();
    void ReplaceGameName();
    void ShowStep(const Engine::Ref<Engine::GameObject>& step);
    void ShowStep2() { ShowStep(step2); }
    void ShowStep3() { ShowStep(step3); }
    void HideAllSteps();
    void Close();

    std::function<void()> _action;
};

}  // namespace Kappora::GameUtils
