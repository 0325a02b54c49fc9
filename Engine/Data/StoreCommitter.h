#pragma once
#include "Engine/Scene/System.h"

namespace Engine {

// Commits the current store at the end of every frame that wrote to it, and saves it (commit and
// checkpoint) when the game pauses and when it quits. Obtained with Runtime::Current().Service<StoreCommitter>().
class StoreCommitter final : public System {
public:
    void OnEndOfFrame() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
};

}  // namespace Engine
