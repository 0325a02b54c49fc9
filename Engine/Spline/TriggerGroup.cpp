/*
 * Reflects a trigger group's name and trigger list as its fields.
 */
#include "Engine/Spline/TriggerGroup.h"

namespace Engine {

void TriggerGroup::Reflect(StructBuilder<TriggerGroup>& b) {
    b.Field("name", &TriggerGroup::name).Field("triggers", &TriggerGroup::triggers);
}

}  // namespace Engine
