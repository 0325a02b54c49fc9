#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

// An empty behaviour kept for authored scenes that place it; it does nothing of its own.
class Shortcut : public KPBehaviour {
    ENGINE_OBJECT(Shortcut, KPBehaviour)
};

}  // namespace Kappora
