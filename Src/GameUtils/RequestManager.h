#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Net/HttpRequest.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

class KPConfig;

// The services' door to the maker's backend: builds backend URLs with the identification query,
// sends GET and JSON POST requests, and hands each tracked answer to its callback in a later
// frame, one per frame. Asks the platform once for the advertising identifier.
class RequestManager : public BaseManager {
    ENGINE_OBJECT(RequestManager, BaseManager)

    // The body of the answer, or nothing when the request failed.
    using OnComplete = std::function<void(const std::optional<std::string>& body)>;
    enum class e_Platforms { None = 0, Ios = 1, Android = 2 };

    // Base URLs end in "/v": the API version and the path follow. Set from the settings asset
    // when the manager is created (or by Configure), unless the run overrides them.
    inline static std::string URL_PROD;
    inline static std::string URL_DEV;
    static constexpr int VERSION = 6;
    inline static bool DEV_MODE = false;

    // Takes the bases and the development switch from the settings; a run's override keeps both
    // bases.
    static void Configure(const KPConfig& config);
    // Replaces both bases for this run (the program's --backend); "" lifts the override.
    static void BackendOverride(std::string base);
    static const std::string& BackendOverride();

    static std::string GetUrlEmptyStatic(const std::string& path, bool prod = false);
    std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
    // The GET URL with the identification query ("?&game_key=...&device_advertising_id=...")
    // followed by gets (extra query text starting with "&", or "").
    std::string GetUrl(const std::string& path, const std::string& gets = "") const;
    // A query value with every byte outside RFC 3986's unreserved characters percent-encoded.
    static std::string EncodeQueryValue(const std::string& value);

    // Both return the request in flight (for callers that must know when it ends).
    std::shared_ptr<Engine::HttpRequest> SendGet(const std::string& uri, OnComplete action = {});
    std::shared_ptr<Engine::HttpRequest> SendPost(const std::string& uri, const std::string& data, OnComplete action = {});

    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    int GetDevicePlatform() const { return static_cast<int>(GetPlatform()); }
    std::string GetDeviceKey() const;
    std::string GetDeviceAdvertisingId() const { return GetAdvertisingId(); }

    size_t trackedCount() const { return _requests.size(); }

protected:
    void OnCreate() override;  // reads the bases from the settings
    void OnStart() override;   // asks for the advertising identifier
    void OnUpdate() override;  // hands over at most one finished request

private:
    e_Platforms GetPlatform() const { return e_Platforms::Android; }
    std::string GetAdvertisingId() const;
    void Track(const std::shared_ptr<Engine::HttpRequest>& request, OnComplete action);

    // In-flight requests with their callbacks, in the order they were sent.
    std::vector<std::pair<std::shared_ptr<Engine::HttpRequest>, OnComplete>> _requests;
};

}  // namespace Kappora::GameUtils
