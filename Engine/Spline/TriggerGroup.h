#pragma once
#include <string>
#include <vector>

#include "Engine/Spline/SplineTrigger.h"

namespace Engine {

// A named list of triggers on a path; each follower listens to one group at a time.
struct TriggerGroup {
    std::string name;
    std::vector<SplineTrigger> triggers;

    static void Reflect(StructBuilder<TriggerGroup>& builder);
};

}  // namespace Engine
