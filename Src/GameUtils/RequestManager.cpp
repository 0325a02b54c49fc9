/*
 * Sends requests to the backend and returns their answers through callbacks on the frame loop. The
 * base URLs and the development switch are static, so URLs can be built without an instance once
 * Configure has run. A sent request with a callback waits in a list that OnUpdate polls; one
 * without a callback is sent and not followed further. Identification values come from the other
 * services and fall back to simple defaults when those are absent.
 */
#include "GameUtils/RequestManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Device/AdvertisingIdentifier.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Scene/Runtime.h"
#include "GameUtils/ABTestingManager.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"

namespace Kappora::GameUtils {
namespace {

// Shared by the whole program and created on first use; an empty string means no override.
std::string& Override() {
    static std::string base;
    return base;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

ENGINE_REGISTER(RequestManager)
void RequestManager::Reflect(Engine::TypeBuilder<RequestManager>&) {}

void RequestManager::Configure(const KPConfig& config) {
    URL_PROD = config.RequestUrlProd;
    URL_DEV = config.RequestUrlDev;
    DEV_MODE = config.RequestDevMode;
    // Applied last, so an override wins over the settings no matter which of the two was set
    // first.
    if (!Override().empty()) URL_PROD = URL_DEV = Override();
}

void RequestManager::BackendOverride(std::string base) {
    Override() = std::move(base);
    if (!Override().empty()) URL_PROD = URL_DEV = Override();
}

const std::string& RequestManager::BackendOverride() { return Override(); }

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
    // The development base needs both the switch on and prod false; prod forces the production
    // base.
    const std::string& base = DEV_MODE && !prod ? URL_DEV : URL_PROD;
    // With a base ending in "/v" and the path "a/b", the URL ends in "/v6/a/b".
    return base + std::to_string(VERSION) + "/" + path;
}

std::string RequestManager::EncodeQueryValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // The unsigned type keeps bytes above 127 positive, so both table indexes stay within 0 to 15.
    // Byte 0xE9 gives 14 and 9, written "%E9"; a space, 0x20, becomes "%20".
    for (unsigned char c : value) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string RequestManager::GetUrl(const std::string& path, const std::string& gets) const {
    // Each text value is encoded here, but gets is appended as it is, so the caller must encode
    // the values inside it.
    return GetUrlEmpty(path) + "?" + "&game_key=" + EncodeQueryValue(GetGameKey()) + "&game_version=" + EncodeQueryValue(GetGameVersion()) +
           "&game_ab_testing=" + EncodeQueryValue(GetGameAbTesting()) + "&device_platform=" + std::to_string(GetDevicePlatform()) +
           "&device_key=" + EncodeQueryValue(GetDeviceKey()) + "&device_advertising_id=" + EncodeQueryValue(GetDeviceAdvertisingId()) +
           gets;
}

void RequestManager::OnCreate() {
    BaseManager::OnCreate();
    if (KPMANAGER && KPMANAGER->kpConfig) Configure(*KPMANAGER->kpConfig);
}

void RequestManager::OnStart() {
    BaseManager::OnStart();
    Engine::Ref<RequestManager> self(this);
    Engine::Runtime::Current().Service<Engine::AdvertisingIdentifier>().Request([self](const Engine::AdvertisingIdentifier::Answer& answer) {
        // The answer arrives through a callback, so the manager is tested again at that point. An
        // empty identifier is dropped and leaves the stored one as it was.
        if (!self || answer.identifier.empty()) return;
        if (self->KPMANAGER && self->KPMANAGER->dataManager()) self->KPMANAGER->dataManager()->SetAdvertisingId(answer.identifier);
    });
}

std::shared_ptr<Engine::HttpRequest> RequestManager::SendGet(const std::string& uri, OnComplete action) {
    auto request = Engine::HttpRequest::Get(uri);
    Engine::Runtime::Current().Service<Engine::HttpClient>().Send(request);
    // Tracking only adds to the list, so the callback does not run inside this call, even if the
    // request has already finished.
    Track(request, std::move(action));
    Engine::Log::Info("[REQUEST][GET] " + uri);
    return request;
}

std::shared_ptr<Engine::HttpRequest> RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete action) {
    auto request = Engine::HttpRequest::Create("POST", uri, data);
    request->SetRequestHeader("Content-Type", "application/json");
    Engine::Runtime::Current().Service<Engine::HttpClient>().Send(request);
    Track(request, std::move(action));
    // The body passes through the masking function before it is logged.
    Engine::Log::Info("[REQUEST][POST] " + uri + " = " + KPSecrets::MaskedForLog(data));
    return request;
}

void RequestManager::Track(const std::shared_ptr<Engine::HttpRequest>& request, OnComplete action) {
    if (action) _requests.emplace_back(request, std::move(action));
}

void RequestManager::OnUpdate() {
    BaseManager::OnUpdate();
    // Takes the first finished request in sending order. A slow request does not hold back later
    // ones, and three that finish together are handed over in three successive frames.
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        if (!it->first->isDone()) continue;
        // Out of the list before the callback runs: it may send the next request.
        auto [request, action] = std::move(*it);
        _requests.erase(it);
        if (request->isNetworkError() || request->isHttpError()) {
            // Network failures and HTTP error statuses look the same to the callback: no body.
            action(std::nullopt);
            Engine::Log::Warning("[REQUEST][HttpRequest][ERROR] " + request->url() + " " + request->error());
        } else {
            action(request->text());
        }
        // Stopping here is required: the erase has invalidated the iterator, and the callback may
        // have added to the list.
        return;
    }
}

std::string RequestManager::GetGameKey() const { return KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig->gameKpId : ""; }

std::string RequestManager::GetGameVersion() const { return Engine::Application::version(); }

std::string RequestManager::GetGameAbTesting() const {
    return KPMANAGER && KPMANAGER->abTestingManager() ? KPMANAGER->abTestingManager()->GetPlayerSample() : "";
}

std::string RequestManager::GetDeviceKey() const {
    // Without settings the device's own identifier is used, whereas the other lookups fall back to
    // an empty string.
    return KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig->deviceKey() : Engine::SystemInfo::deviceUniqueIdentifier();
}

std::string RequestManager::GetAdvertisingId() const {
    return KPMANAGER && KPMANAGER->dataManager() ? KPMANAGER->dataManager()->GetAdvertisingId() : "";
}

}  // namespace Kappora::GameUtils
