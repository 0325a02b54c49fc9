#pragma once
#include <vector>

#include "Engine/Sdk/Haptics.h"

namespace Engine {

// The desktop has no haptics engine: the patterns asked for are recorded in order, so tests and
// the state dump can read what a phone would have played. Nothing is felt.
class DesktopHaptics final : public Haptics {
public:
    void Play(HapticPattern pattern) override { _played.push_back(pattern); }

    const std::vector<HapticPattern>& played() const { return _played; }
    void Clear() { _played.clear(); }

private:
    std::vector<HapticPattern> _played;
};

}  // namespace Engine
