// The desktop test network's overlays over the main scene speak the player's language: the
// banner, the rewarded advertisement's title, countdown and close button, and the interstitial's
// skip button, in each of the six languages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPManager.h"
#include "Tests/Game/Content/SceneContent.h"

namespace Kappora {
namespace {

// Each round shows the banner, a rewarded advertisement and an interstitial in the current
// language, compares their visible texts with the strings I18nManager gives, then switches
// language. The helpers step the runtime by hand and collect the texts below an overlay's button.
// An advertisement is closed and given 0.7 s before the next one is requested, because the shared
// network shows them one after another.
class TestAdLabels : public SceneContent::Fixture {
protected:
    Engine::TestAdNetwork& network() { return runtime.Service<Engine::TestAdNetwork>(); }
    void Seconds(double seconds) {
        // Runs whole frames of 1/30 s, so a time between two frames is rounded up: 0.05 s takes
        // two steps.
        for (double t = 0; t < seconds; t += 1.0 / 30) runtime.Step(1.0 / 30);
    }
    static std::vector<std::string> Texts(const Engine::Button* root) {
        std::vector<std::string> out;
        // A missing overlay gives an empty list, so the comparison fails instead of dereferencing
        // null.
        if (root)
            for (const auto* text : root->gameObject().GetComponentsInChildren<Engine::Text>()) out.push_back(text->text());
        return out;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& what) {
        for (const std::string& t : texts)
            if (t.find(what) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TestAdLabels, TheOverlaysSpeakThePlayersLanguage) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Seconds(2);  // the SDK starts and loads
    auto& ads = *GameUtils::KPManager::instance->adsManager();
    auto& i18n = *GameUtils::KPManager::instance->i18nManager();
    ads.ShowInterstitial([] {});  // the first request only unlocks later ones
    std::set<std::string> languages, titles;
    // The insert fails once a language comes round again, which ends the loop; the limit of 8
    // stops it if the languages never repeat.
    for (int round = 0; round < 8 && languages.insert(i18n.GetLanguage()).second; ++round) {
        SCOPED_TRACE(i18n.GetLanguage());
        // The argument means hidden, so false shows the banner.
        ads.HideBanner(false);
        EXPECT_EQ(Texts(network().bannerButton()), std::vector<std::string>{i18n.GetString("TESTAD_BANNER")});
        ads.HideBanner(true);

        ASSERT_TRUE(ads.ShowRewarded([](bool) {}));
        Seconds(0.1);
        const auto watching = Texts(network().fullscreenBody());
        EXPECT_TRUE(Has(watching, i18n.GetString("TESTAD_REWARDED")));
        EXPECT_TRUE(Has(watching, i18n.GetString("TESTAD_NOTICE")));
        EXPECT_TRUE(Has(watching, i18n.GetString("TESTAD_NO_REWARD")));
        titles.insert(i18n.GetString("TESTAD_REWARDED"));
        Seconds(6.1);
        ASSERT_NE(network().closeButton(), nullptr);
        EXPECT_TRUE(Has(Texts(network().fullscreenBody()), i18n.GetString("TESTAD_REWARD_EARNED")));
        EXPECT_EQ(Texts(network().closeButton()), std::vector<std::string>{i18n.GetString("TESTAD_CLOSE")});
        network().closeButton()->Click();
        Seconds(0.7);

        ASSERT_TRUE(ads.ShowInterstitial([] {}, -1.0f, true));
        Seconds(3.1);
        ASSERT_NE(network().closeButton(), nullptr);
        EXPECT_EQ(Texts(network().closeButton()), std::vector<std::string>{i18n.GetString("TESTAD_SKIP")});
        network().closeButton()->Click();
        Seconds(0.7);
        i18n.NextLanguages();
    }
    EXPECT_EQ(languages.size(), 6u);
    // The set drops duplicates: two languages sharing one title would leave five entries.
    EXPECT_EQ(titles.size(), 6u) << "a language shows another's title";
}

}  // namespace
}  // namespace Kappora
