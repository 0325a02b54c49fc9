#pragma once
#include <optional>

#include "Engine/Scene/Routine.h"
#include "GameUtils/AdJson.h"
#include "GameUtils/BaseManager.h"

namespace Engine {
class Button;
class RawImage;
class Text;
class VideoPlayer;
}  // namespace Engine

namespace Kappora::GameUtils {

class UtilsAds;

// The cross-promotion box: a button playing a video advertisement for another of the maker's
// games. It fetches and prepares an advertisement from the start, appears on Show once the video
// is prepared (reporting the display), opens the store link on a click (reporting the click), and
// leaves the screen on Hide or on the remove-ads purchase, fetching the next advertisement.
// A failed request, an unreadable answer or a refused video is tried again 5 s of game time later.
class Ads : public BaseManager {
    ENGINE_OBJECT(Ads, BaseManager)

    static constexpr float RETRY_DELAY = 5.0f;

    Engine::Ref<UtilsAds> utilsAds;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::RawImage> view;
    Engine::Ref<Engine::Text> nameGame;
    Engine::Ref<Engine::Button> button;

    const std::optional<AdJson>& ad() const { return _ad; }

    // Puts the box on screen as soon as its video is prepared, while advertisements are shown.
    void Show();
    void Hide();
    void RequestAd();
    // The box is on screen.
    bool isShown() const { return _shown; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Play();
    void MoveOffScreen();
    void OnAd(const std::optional<AdJson>& ad);
    void RetryLater();
    Engine::Routine RetryAfterDelay();

    std::optional<AdJson> _ad;
    bool _willShow = false;
    bool _needRequesting = true;
    bool _shown = false;
};

}  // namespace Kappora::GameUtils
