#pragma once
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/System.h"

namespace Engine {

class GameObject;

// Tells the player on screen when the store cannot save (a full disk): a banner at the top of the
// screen appears the first time a commit fails and goes once saving works again. The store keeps
// trying at every frame that wrote; the player is told once per run of failures.
class SaveFailureNotice final : public System {
public:
    static constexpr const char* Message = "Your progress cannot be saved: the disk is full. Free some space; the game keeps trying.";

    void OnEndOfFrame() override;
    bool shown() const { return static_cast<bool>(_banner); }

private:
    void Show();
    Ref<GameObject> _banner;
};

}  // namespace Engine
