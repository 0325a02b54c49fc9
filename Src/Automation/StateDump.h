#pragma once
#include "Engine/Core/Type.h"

namespace Kappora {

// A JSON snapshot of the running game for --dump-state: the state machine, progress, coins,
// stocks, cauldron, customers, visible menus, the player's selection, the advertisement on
// screen, the settings panel with the player's switches and language, whether the device is
// online, the rate popup and the cross-promotion box. Reads only.
class StateDump {
public:
    static Engine::OrderedJson Capture();

    static const char* StateName(int state);
    static const char* EffectTypeName(int type);
    static const char* EffectStatusName(int status);
};

}  // namespace Kappora
