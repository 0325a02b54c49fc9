/*
 * Sends the advertisement request and its display and click events as GET calls, each behind the
 * HasBackendKey check. The three share EventUrl, which adds the identity of the stored
 * advertisement, if there is one.
 */
#include "GameUtils/UtilsAds.h"

#include "GameUtils/Ads.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RequestManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(UtilsAds)
void UtilsAds::Reflect(Engine::TypeBuilder<UtilsAds>&) {}

bool UtilsAds::HasBackendKey() const {
    return KPMANAGER && KPMANAGER->kpConfig && !KPMANAGER->kpConfig->gameKpId.empty() && KPMANAGER->requestManager();
}

// Call this only after HasBackendKey has returned true, because the manager and its request
// manager are dereferenced unchecked.
std::string UtilsAds::EventUrl(const std::string& event) const {
    std::string extra;
    if (CROSSPROMO && CROSSPROMO->ad()) {
        const AdJson& ad = *CROSSPROMO->ad();
        // The key comes from the backend's answer: encoded, so it cannot add query keys of its own.
        extra = "&ads_game_key=" + RequestManager::EncodeQueryValue(ad.game_key) + "&ads_game_id=" + std::to_string(ad.game_id) +
                "&ads_device_id=" + std::to_string(ad.device_id) + "&ads_video_id=" + std::to_string(ad.video_id);
    }
    return KPMANAGER->requestManager()->GetUrl("ads/" + event, extra);
}

void UtilsAds::RequestAd(OnComplete action) {
    // Without a key the action is never called, so a caller must not wait for it.
    if (!HasBackendKey()) return;
    KPMANAGER->requestManager()->SendGet(EventUrl("request"), [action](const std::optional<std::string>& body) {
        if (!action) return;
        // A failed request and an unreadable answer both reach the action as an empty optional.
        if (!body) return action(std::nullopt);
        action(JsonToObject<AdJson>(*body));
    });
}

void UtilsAds::DisplayAd() {
    if (HasBackendKey()) KPMANAGER->requestManager()->SendGet(EventUrl("display"));
}

void UtilsAds::ClickAd() {
    if (HasBackendKey()) KPMANAGER->requestManager()->SendGet(EventUrl("click"));
}

}  // namespace Kappora::GameUtils
