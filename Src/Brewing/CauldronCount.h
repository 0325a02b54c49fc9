#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Kappora {

class Cauldron;

// The small badge by the cauldron that counts the units thrown in since the last mix, with the
// picture of the last one, kept on screen beside the cauldron's rim wherever the view turns;
// hidden while nothing is in, while a mix runs and while the rim is out of sight. It pops when the
// count grows.
class CauldronCount : public KPBehaviour {
    ENGINE_OBJECT(CauldronCount, KPBehaviour)

    static constexpr float POP_TIME = 0.3f;

    Engine::Ref<Cauldron> cauldron;
    Engine::Ref<Engine::Transform> anchor;    // the point by the cauldron the badge sits at
    Engine::Ref<Engine::GameObject> badge;    // shown and hidden; placed on screen
    Engine::Ref<Engine::Text> tCount;
    Engine::Ref<Engine::Image> iLast;  // the last unit's picture

protected:
    void OnLateUpdate() override;

private:
    int _shown = 0;  // the count of the last frame, shown or not
};

}  // namespace Kappora
