#pragma once
#include <optional>

#include "Engine/Sdk/AdjustSdk.h"

namespace Engine {

// The desktop has no attribution network: the SDK keeps what it was started with, so tests can
// read it, and measures nothing.
class DesktopAdjust final : public AdjustSdk {
public:
    void SetLogLevel(AdjustLogLevel level) override { _logLevel = level; }
    void Start(const AdjustConfig& config) override {
        _config = config;
        ++_starts;
    }

    const std::optional<AdjustConfig>& config() const { return _config; }
    std::optional<AdjustLogLevel> logLevel() const { return _logLevel; }
    int starts() const { return _starts; }

private:
    std::optional<AdjustConfig> _config;
    std::optional<AdjustLogLevel> _logLevel;
    int _starts = 0;
};

}  // namespace Engine
