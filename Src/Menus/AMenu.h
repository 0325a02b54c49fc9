#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Base of every screen: a behaviour on the root of the screen's object that shows the screen by
// activating that object and hides it by deactivating it. Only derived menus are placed.
class AMenu : public KPBehaviour {
    ENGINE_OBJECT(AMenu, KPBehaviour)

    virtual void Display();
    virtual void Hide();
};

}  // namespace Kappora
