#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Makes the image on its object blink: fades out over `time` seconds and back, forever.
class IDanger : public KPBehaviour {
    ENGINE_OBJECT(IDanger, KPBehaviour)

    float time = 0.5f;

protected:
    void OnStart() override;
};

}  // namespace Kappora
