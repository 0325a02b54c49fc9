#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Engine/Sdk/TenjinSdk.h"
#include "GameUtils/MmpBaseManager.h"
#include "GameUtils/TenjinData.h"

namespace Kappora::GameUtils {

// Starts the second attribution SDK once, with the API key setting, and keeps the install's
// attribution record from its deferred deep-link answer for every session report.
class TenjinManager : public MmpBaseManager {
    ENGINE_OBJECT(TenjinManager, MmpBaseManager)

    using SdkFactory = std::function<std::unique_ptr<Engine::TenjinSdk>(const std::string& apiKey)>;

    // The API key, from the build's secrets (KPSecrets) when the SDK first starts. Never logged.
    static std::string API_KEY;

    TenjinData tenjinData;

    // Gets the SDK instance for API_KEY, connects it and asks for the deferred deep link; only the
    // first call does anything.
    void Init() override;
    void SendEvent(const std::string& eventName) override;
    void SetConsent(bool consent) override;
    // Copies the answer's known keys into tenjinData; absent keys leave their fields as they were.
    void DeferredDeeplinkCallback(const Engine::DeeplinkData& data);

    Engine::TenjinSdk* sdk() const { return _tenjin.get(); }

    // How an SDK instance is made: on the desktop, one answering with the settings asset's
    // deep-link data. Tests replace it; nullptr puts the default back.
    static void sdkFactory(SdkFactory factory);

protected:
    void OnPause(bool paused) override;

private:
    static SdkFactory& Factory();

    std::unique_ptr<Engine::TenjinSdk> _tenjin;
};

}  // namespace Kappora::GameUtils
