#pragma once
#include <string>

namespace Engine {

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// What the first attribution SDK starts with. The app token is a setting of the game, handed
// through here and never written to a log.
struct AdjustConfig {
    std::string appToken;
    AdjustEnvironment environment = AdjustEnvironment::Production;
    bool allowSuppressLogLevel = false;
};

// The first attribution SDK: configured once, then started; it measures the install by itself.
class AdjustSdk {
public:
    virtual ~AdjustSdk() = default;
    virtual void SetLogLevel(AdjustLogLevel level) = 0;
    virtual void Start(const AdjustConfig& config) = 0;

    // The implementation installed last; when none is, a process-wide desktop one.
    static AdjustSdk& Current();
    // Installs an implementation (not owned), or the default back with nullptr.
    static void Current(AdjustSdk* sdk);
};

}  // namespace Engine
