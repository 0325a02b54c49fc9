// Looks at the advertisements and the consent dialog over the real main scene, rendered offscreen
// to PNG files beside the test: an interstitial, a rewarded advertisement, the banner and each page
// of the consent dialog, each checked for what must be on screen.
#include <gtest/gtest.h>

#include "Engine/Scene/Runtime.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/GdprManager.h"
#include "GameUtils/KPManager.h"
#include "Tests/Game/Content/SceneContent.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Kappora {
namespace {

using namespace Engine;

constexpr int W = 540, H = 1170;

class AdsPreview : public SceneContent::Fixture {
protected:
    void SetUp() override {
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
        ASSERT_NO_FATAL_FAILURE(Load());
        Wait(2);  // the SDK starts and loads its first advertisements
        ASSERT_TRUE(network().IsInitialized());
    }
    // Lets real time pass in a few long frames (the test network runs on real time).
    void Wait(int seconds) {
        for (int i = 0; i < seconds * 4; ++i) runtime.Step(0.25);
    }
    std::vector<uint8_t> Shoot(const std::string& name, int frames = 3) { return Testing::Shoot(runtime, *window, name, frames); }
    TestAdNetwork& network() { return runtime.Service<TestAdNetwork>(); }
    GameUtils::AdsManager& ads() { return *GameUtils::KPManager::instance->adsManager(); }
    GameUtils::GdprManager& gdpr() { return *GameUtils::KPManager::instance->gdprManager(); }

    Color At(const std::vector<uint8_t>& rgba, Vector2 screen) const { return Testing::PixelAt(rgba, W, H, {screen.x, screen.y, 0}); }
    static Vector2 CentreOf(const Component& c) { return c.gameObject().GetComponent<RectTransform>()->screenRect().center(); }
    static bool Near(Color a, Color b, float tolerance = 0.08f) { return Testing::Near(a, b, tolerance); }
    // The share of pixels close to a colour, on the whole screen or in a rect (pixels, bottom-left origin).
    static float Share(const std::vector<uint8_t>& rgba, Color c, Rect in = {0, 0, W, H}) {
        return Share(rgba, [c](Color p) { return Near(p, c); }, in);
    }
    template <class Test>
    static float Share(const std::vector<uint8_t>& rgba, Test test, Rect in = {0, 0, W, H}) {
        return Testing::ShareOf(rgba, W, H, in, test);
    }
    static Rect RectOf(const Component& c) { return c.gameObject().GetComponent<RectTransform>()->screenRect(); }

    std::unique_ptr<Window> window;
};

const Color Backdrop{0.09f, 0.1f, 0.22f, 1};
const Color Badge{1.0f, 0.82f, 0.2f, 1};

// A full-screen test advertisement covers the game: its dark backdrop fills most of the screen,
// the yellow "TEST AD" badge sits at the top, a countdown low down, and the close button comes
// after the minimum time.
TEST_F(AdsPreview, Interstitial) {
    ads().ShowInterstitial([] {});  // the first request only unlocks later ones
    ASSERT_TRUE(ads().ShowInterstitial([] {}, -1.0f, true));
    const auto early = Shoot("ads_interstitial_start");
    EXPECT_GT(Share(early, Backdrop), 0.4f) << "the game shows through";
    EXPECT_TRUE(Near(At(early, {W * 0.5f - 120, H - 260.0f * H / 2688}), Badge, 0.12f)) << "no TEST AD badge";
    EXPECT_EQ(network().closeButton(), nullptr);
    // The countdown, in the badge's yellow, low on the screen until the close button comes.
    const Rect countdown{W * 0.5f - 40, 520.0f * H / 2688 - 30, 80, 60};
    EXPECT_GT(Share(early, Badge, countdown), 0.015f) << "no countdown";
    Wait(3);
    const auto late = Shoot("ads_interstitial");
    ASSERT_NE(network().closeButton(), nullptr);
    EXPECT_LT(Share(late, Badge, countdown), 0.002f) << "the countdown stays once the advertisement can be closed";
    const Color close = At(late, CentreOf(*network().closeButton()) + Vector2{0, -30.0f * H / 2688});
    EXPECT_FALSE(Near(close, Backdrop)) << "the close button is not drawn";
}

// A rewarded one is marked the same way and counts down to its reward, over the level-complete
// screen's world frozen behind it.
TEST_F(AdsPreview, Rewarded) {
    ASSERT_TRUE(ads().ShowRewarded([](bool) {}));
    const auto rgba = Shoot("ads_rewarded", 30);
    EXPECT_GT(Share(rgba, Backdrop), 0.4f);
    EXPECT_GT(Share(rgba, {0.95f, 0.45f, 0.25f, 1}), 0.1f) << "no advertisement card";
    EXPECT_GT(Share(rgba, Badge), 0.005f) << "no badge or countdown";
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// The banner is a yellow strip across the bottom of the screen, above the game's screens.
TEST_F(AdsPreview, Banner) {
    ads().HideBanner(false);
    const auto rgba = Shoot("ads_banner");
    ASSERT_TRUE(network().bannerShown());
    for (const float x : {5.0f, W * 0.5f, W - 5.0f}) EXPECT_TRUE(Near(At(rgba, {x, 4}), Badge, 0.12f)) << x;
    EXPECT_FALSE(Near(At(rgba, {W * 0.5f, H * 0.5f}), Badge)) << "only a strip";
}

// Each page of the consent dialog: the cream board in the middle, the page's buttons on it, the
// fifteen partner buttons on page 2 and the two toggles on page 3.
TEST_F(AdsPreview, ConsentPages) {
    ads().DisplayGDPR();
    ASSERT_TRUE(gdpr().canvas->activeSelf()) << "consent applies on the test network";
    const Color cream{1.0f, 0.945f, 0.84f, 1};
    const Color green{0.36f, 0.77f, 0.42f, 1};
    const auto blue = [](Color c) { return c.b > c.r + 0.3f && c.b > c.g + 0.1f; };
    const auto greenish = [](Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; };

    const auto page1 = Shoot("consent_page1");
    EXPECT_TRUE(Near(At(page1, {W * 0.5f, H * 0.62f}), cream, 0.1f)) << "no board";
    EXPECT_TRUE(Near(At(page1, CentreOf(*gdpr().bS1Accept) + Vector2{-100, 0}), green, 0.12f)) << "no accept button";
    gdpr().bS1No->Click();

    const auto page2 = Shoot("consent_page2");
    int partners = 0;
    for (const auto& row : gdpr().gridPrivacies->children())
        if (Share(page2, blue, RectOf(*row->GetComponent<Button>())) > 0.2f) ++partners;
    EXPECT_EQ(partners, 15);
    gdpr().bS2Next->Click();

    const auto page3 = Shoot("consent_page3");
    for (const Toggle* toggle : {gdpr().togAnalytics.get(), gdpr().togAds.get()})
        EXPECT_GT(Share(page3, greenish, RectOf(*toggle->graphic())), 0.05f) << toggle->gameObject().name() << ": no check mark";
    for (const auto& text : gdpr().texts) EXPECT_EQ(text->text().find("[GAME]"), std::string::npos) << text->text();
    EXPECT_TRUE(Near(At(page3, CentreOf(*gdpr().bS3Accept) + Vector2{-80, 0}), green, 0.12f));
}

}  // namespace
}  // namespace Kappora
