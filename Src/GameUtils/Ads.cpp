/*
 * Runs a video advertisement box that loads out of sight. RequestAd fetches an ad and OnAd
 * prepares its video; Show merely records a wish, which OnUpdate turns into Play once the video is
 * prepared. The _needRequesting flag paces the requests: RequestAd lowers it, while Play and
 * RetryLater raise it for the next one.
 */
#include "GameUtils/Ads.h"

#include "Engine/Device/Application.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/Video/VideoPlayer.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/UtilsAds.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(Ads)
void Ads::Reflect(Engine::TypeBuilder<Ads>& t) {
    t.Field("utilsAds", &Ads::utilsAds)
        .Field("videoPlayer", &Ads::videoPlayer)
        .Field("view", &Ads::view)
        .Field("nameGame", &Ads::nameGame)
        .Field("button", &Ads::button);
}

void Ads::OnCreate() {
    BaseManager::OnCreate();
    MoveOffScreen();
}

void Ads::OnStart() {
    BaseManager::OnStart();
    // The listeners hold a weak reference instead of this, and test it, since they may be called
    // after the box is destroyed.
    Engine::Ref<Ads> self(this);
    if (button)
        button->onClick.AddListener([self] {
            if (!self || !self->_ad) return;
            if (self->utilsAds) self->utilsAds->ClickAd();
            Engine::Application::OpenURL(self->_ad->link);
        });
    if (KPMANAGER && KPMANAGER->inAppManager())
        KPMANAGER->inAppManager()->onPurchased().AddListener([self](const std::string& productId) {
            if (!self || !KPMANAGER || !KPMANAGER->kpConfig) return;
            if (productId == KPMANAGER->kpConfig->InAppRemoveAds) self->Hide();
        });
    if (videoPlayer)
        videoPlayer->errorReceived().AddListener([self](const std::string&) {
            // A refused video counts as a failed request: the box asks again later.
            if (self) self->RetryLater();
        });
    RequestAd();
}

void Ads::OnUpdate() {
    BaseManager::OnUpdate();
    if (_willShow && videoPlayer && videoPlayer->isPrepared()) Play();
    // The player's texture can change between frames, so the view is updated whenever the two
    // differ.
    if (button && button->gameObject().activeSelf() && view && videoPlayer && view->texture() != videoPlayer->texture())
        view->texture(videoPlayer->texture());
}

void Ads::Show() {
    // Without a data manager the ad is allowed.
    if (KPMANAGER && KPMANAGER->dataManager() && !KPMANAGER->dataManager()->GetAdsShow()) return;
    _willShow = true;
}

void Ads::Hide() {
    // Sends nothing unless Play or a failure has raised the flag, so hiding a box that was still
    // waiting to play keeps its prepared ad.
    if (button && button->gameObject().activeSelf()) RequestAd();
    _willShow = false;
    MoveOffScreen();
    if (videoPlayer) videoPlayer->Pause();  // no decoding for a box nobody sees
}

void Ads::RequestAd() {
    if (!_needRequesting) return;
    // Lowered before the answer arrives, so further calls do nothing while a request is pending or
    // its ad is unplayed.
    _needRequesting = false;
    if (!utilsAds) return;
    Engine::Ref<Ads> self(this);
    utilsAds->RequestAd([self](const std::optional<AdJson>& ad) {
        if (self) self->OnAd(ad);
    });
}

void Ads::OnAd(const std::optional<AdJson>& ad) {
    if (!ad) return RetryLater();
    // Kept because the click listener reads the link from it.
    _ad = ad;
    if (nameGame) nameGame->text(ad->name);
    if (videoPlayer) {
        videoPlayer->url(ad->video);
        videoPlayer->Prepare();
    }
}

void Ads::RetryLater() {
    _needRequesting = true;
    StartRoutine(RetryAfterDelay());
}

// If Hide sends a request during the wait, the flag is down while that one is pending and this
// call sends no second.
Engine::Routine Ads::RetryAfterDelay() {
    co_await Engine::WaitForSeconds{RETRY_DELAY};
    RequestAd();
}

void Ads::Play() {
    if (button) {
        auto* rect = button->gameObject().GetComponent<Engine::RectTransform>();
        if (rect) rect->anchoredPosition({0, 0});
        button->transform().localPosition({0, 0, 0});
    }
    _shown = true;
    if (utilsAds) utilsAds->DisplayAd();
    if (videoPlayer) videoPlayer->Play();
    // Lowering the wish stops OnUpdate from calling Play again on the next frame.
    _willShow = false;
    _needRequesting = true;
}

// Hides the box by position and leaves it active, so its active state does not tell whether it is
// in view.
void Ads::MoveOffScreen() {
    _shown = false;
    if (button) button->transform().localPosition({-10000, 0, 0});
}

}  // namespace Kappora::GameUtils
