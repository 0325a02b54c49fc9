/*
 * Registers the mask component and makes sure its object has a RectTransform from creation.
 */
#include "Engine/UI/RectMask.h"

#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(RectMask)

void RectMask::Reflect(TypeBuilder<RectMask>&) {}

void RectMask::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
}

}  // namespace Engine
