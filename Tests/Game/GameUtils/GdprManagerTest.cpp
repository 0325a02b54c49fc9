// The consent dialog: its pages and the way through them, the toggles from the stored answers,
// the partner buttons and the product name in its texts.
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Tests/Game/GameUtils/AdsFixture.h"

namespace Kappora::Testing {
namespace {

// Drives the dialog by clicking its own buttons, and reads the outcome from the active page, the
// stored answers in data() and the close callback.
class GdprManagerTest : public AdsFixture {
protected:
    // Which page is up: 1, 2, 3, or 0 when the dialog is closed.
    int Page() {
        GameUtils::GdprManager& g = gdpr();
        if (!Shown(g.canvas.get())) return 0;
        // Counting the active pages catches two pages left up together, which the chain of
        // conditions below would hide by returning the first match.
        const int shown = (g.step1->activeSelf() ? 1 : 0) + (g.step2->activeSelf() ? 1 : 0) + (g.step3->activeSelf() ? 1 : 0);
        EXPECT_EQ(shown, 1) << "one page at a time";
        return g.step1->activeSelf() ? 1 : g.step2->activeSelf() ? 2 : 3;
    }
};

TEST_F(GdprManagerTest, NavigationHasNoWayOutWithoutAnAnswer) {
    Start();
    EXPECT_EQ(Page(), 0) << "hidden until asked";
    int closes = 0;
    gdpr().Show([&] { ++closes; });
    EXPECT_EQ(Page(), 1);
    gdpr().bS1No->Click();
    EXPECT_EQ(Page(), 2) << "no leads to the choices, not to a refusal";
    gdpr().bS2Next->Click();
    EXPECT_EQ(Page(), 3);
    gdpr().bS3Back->Click();
    EXPECT_EQ(Page(), 2);
    // Moving between the pages must not run the callback; it runs once, when an accept button
    // closes the dialog.
    EXPECT_EQ(closes, 0);
    gdpr().bS2Accept->Click();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(GdprManagerTest, TheTogglesComeUpFromTheStoredAnswersAndAcceptAllOverridesThem) {
    Start();
    // The answers are stored after Start, so the toggles have to be filled from data() when the
    // dialog is shown, not once at startup.
    data().SetGdprAnalytics(false);
    data().SetGdprAds(true);
    gdpr().Show([] {});
    gdpr().bS1No->Click();
    gdpr().bS2Next->Click();
    EXPECT_FALSE(gdpr().togAnalytics->isOn());
    EXPECT_TRUE(gdpr().togAds->isOn());
    // Only the ads toggle is changed. Accepting on page 3 stores both toggles as they stand, here
    // false and false.
    gdpr().togAds->isOn(false);
    gdpr().bS3Accept->Click();
    EXPECT_FALSE(data().GetGdprAnalytics());
    EXPECT_FALSE(data().GetGdprAds());

    gdpr().Show([] {});
    // Accepting on page 1 stores true for both, although the answers just saved were false.
    gdpr().bS1Accept->Click();
    EXPECT_TRUE(data().GetGdprAnalytics());
    EXPECT_TRUE(data().GetGdprAds());
}

TEST_F(GdprManagerTest, FifteenPartnersGetAButtonThatOpensTheirPrivacyPolicy) {
    LinkRecorder links;
    Start();
    std::vector<std::string> labels;
    Engine::Button* appLovin = nullptr;
    // The rows are read before Show, so they are built at startup and not on the first opening.
    for (const auto& row : gdpr().gridPrivacies->children()) {
        const auto* text = row->GetComponentInChildren<Engine::Text>(true);
        ASSERT_TRUE(text);
        labels.push_back(text->text());
        if (text->text() == "AppLovin") appLovin = row->GetComponent<Engine::Button>();
    }
    // Comparing whole vectors fixes the order as well as the names. The order is not alphabetical
    // by label: ByteDance follows MyTarget. A template left among the rows would show up as a
    // sixteenth entry.
    EXPECT_EQ(labels, (std::vector<std::string>{"AdColony", "AppLovin", "Facebook", "Fyber", "Google", "InMobi", "IronSource", "Line",
                                                "Mintegral", "MyTarget", "ByteDance", "Tenjin", "TikTok", "Further", "Vungle"}));
    EXPECT_FALSE(gdpr().pfBPrivacy->gameObject().activeSelf()) << "the template itself stays hidden";
    ASSERT_TRUE(appLovin);
    gdpr().Show([] {});
    gdpr().bS1No->Click();
    appLovin->Click();
    EXPECT_EQ(links.Links(1), "https://applovin.example/privacy\n");
}

TEST_F(GdprManagerTest, TheProductNameStandsWhereverGameStood) {
    Start();
    // The expected title holds the name twice, so replacing only the first occurrence would fail.
    const auto& title = gdpr().texts.at(0);
    EXPECT_EQ(title->text(), "Potion Shop cares. Welcome to Potion Shop!");
}

}  // namespace
}  // namespace Kappora::Testing
