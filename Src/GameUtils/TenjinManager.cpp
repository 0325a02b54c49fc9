/*
 * Creates the attribution SDK, connects it and copies its deferred deep-link answer into
 * tenjinData. Init does the work and may be called repeatedly, since OnPause also calls it on each
 * resume; an existing instance makes it return at once. Events and consent are passed on when an
 * instance exists and are otherwise dropped, not queued.
 */
#include "GameUtils/TenjinManager.h"

#include <algorithm>
#include <cctype>

#include "Engine/Data/Resources.h"
#include "Engine/Sdk/DesktopTenjin.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(TenjinManager)
void TenjinManager::Reflect(Engine::TypeBuilder<TenjinManager>&) {}

std::string TenjinManager::API_KEY;

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

TenjinManager::SdkFactory& TenjinManager::Factory() {
    // A function-local static is built on first use, so a factory can be set even during static
    // initialisation.
    static SdkFactory factory;
    return factory;
}

void TenjinManager::sdkFactory(SdkFactory factory) { Factory() = std::move(factory); }

void TenjinManager::Init() {
    if (_tenjin) return;
    const std::shared_ptr<KPConfig> config = KPMANAGER ? KPMANAGER->kpConfig : nullptr;
    // The key is started with whatever it is; a missing or malformed one is only pointed out, never shown.
    API_KEY = KPSecrets::TenjinApiKey(Engine::Resources::Current().root());
    // An empty std::function tests false and selects the desktop instance.
    if (const SdkFactory& factory = Factory()) {
        _tenjin = factory(API_KEY);
    } else {
        Engine::DeeplinkData answer;
        if (config)
            for (const auto& entry : config->TenjinDeeplinkAnswer) answer[entry.key] = entry.value;
        _tenjin = std::make_unique<Engine::DesktopTenjin>(API_KEY, std::move(answer));
    }
    // A factory may return null; _tenjin then stays empty and the next Init tries again.
    if (!_tenjin) return;
    _tenjin->Connect();
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // before use.
    _tenjin->GetDeferredDeeplink([self = Engine::Ref<TenjinManager>(this)](const Engine::DeeplinkData& data) {
        if (self) self->DeferredDeeplinkCallback(data);
    });
}

void TenjinManager::SendEvent(const std::string& eventName) {
    if (_tenjin) _tenjin->SendEvent(eventName);
}

void TenjinManager::SetConsent(bool consent) {
    if (!_tenjin) return;
    if (consent) _tenjin->OptIn();
    else _tenjin->OptOut();
}

void TenjinManager::OnPause(bool paused) {
    MmpBaseManager::OnPause(paused);
    if (!paused) Init();
}

void TenjinManager::DeferredDeeplinkCallback(const Engine::DeeplinkData& data) {
    tenjinData.is_init = true;
    // Pairing each key with a pointer to member lets one loop fill all the text fields; a new text
    // field needs a row here.
    const std::pair<const char*, std::optional<std::string> TenjinData::*> texts[] = {
        {"advertising_id", &TenjinData::advertising_id}, {"ad_network", &TenjinData::ad_network},
        {"campaign_id", &TenjinData::campaign_id},       {"campaign_name", &TenjinData::campaign_name},
        {"site_id", &TenjinData::site_id},               {"referrer", &TenjinData::referrer},
        {"deferred_deeplink_url", &TenjinData::deferred_deeplink_url}};
    for (const auto& [key, field] : texts)
        if (auto it = data.find(key); it != data.end()) tenjinData.*field = it->second;
    const std::pair<const char*, bool TenjinData::*> flags[] = {{"clicked_tenjin_link", &TenjinData::clicked_tenjin_link},
                                                                {"is_first_session", &TenjinData::is_first_session}};
    // Flags arrive as text and ignore case: "True" gives true, while "1" or an empty text gives
    // false.
    for (const auto& [key, field] : flags)
        if (auto it = data.find(key); it != data.end()) tenjinData.*field = Lower(it->second) == "true";
}

}  // namespace Kappora::GameUtils
