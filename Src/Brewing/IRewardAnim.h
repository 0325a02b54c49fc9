#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Keeps a button wobbling (a rotation shake and a scale punch, both endless) to draw the eye.
class IRewardAnim : public KPBehaviour {
    ENGINE_OBJECT(IRewardAnim, KPBehaviour)

protected:
    void OnStart() override;
};

}  // namespace Kappora
