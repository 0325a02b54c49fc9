// The consent dialog of the main scene: the eighteen partners with their settings' links, fifteen
// of them as buttons, and the product name in place of "[GAME]" on every page in every language.
#include <gtest/gtest.h>

#include "Engine/Device/Application.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/GdprManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPManager.h"
#include "Tests/Game/Content/SceneContent.h"

namespace Kappora {
namespace {

// Checks the consent dialog through the running main scene. The fixture reaches the manager
// through the KPManager singleton, so a test must call Load before it uses gdpr or Labels. One
// test compares the manager's partner list with a fixed table and then with the rows built in the
// grid. The other clicks through the dialog once per language and reads its labels at each stage.
class ConsentContent : public SceneContent::Fixture {
protected:
    GameUtils::GdprManager& gdpr() { return *GameUtils::KPManager::instance->gdprManager(); }
    // Every label of the dialog, shown or not.
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const auto* text : gdpr().canvas->GetComponentsInChildren<Engine::Text>(true)) labels.push_back(text->text());
        return labels;
    }
};

TEST_F(ConsentContent, EighteenPartnersWithTheirLinksAndFifteenButtons) {
    // A fatal assertion inside Load only returns from Load, so this wrapper is what stops the test
    // before it touches the managers.
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(1);
    const auto& config = *GameUtils::KPManager::instance->kpConfig;
    const std::vector<std::pair<std::string, bool>> expected = {
        {"AdColony", true}, {"Amazon", false},    {"AppLovin", true},  {"Facebook", true},   {"Fyber", true},   {"Google", true},
        {"InMobi", true},   {"IronSource", true}, {"Line", true},      {"Mintegral", true},  {"MyTarget", true}, {"ByteDance", true},
        {"Smaato", false},  {"TapJoy", false},    {"Tenjin", true},    {"TikTok", true},     {config.PrivacyOtherNetwork, true},
        {"Vungle", true}};
    ASSERT_FALSE(config.PrivacyOtherNetwork.empty()) << "the further network's label is a setting";
    // Must be fatal, because the loop below indexes privacies by the table's size.
    ASSERT_EQ(gdpr().privacies.size(), expected.size());
    std::vector<std::string> buttons;
    for (size_t i = 0; i < expected.size(); ++i) {
        const GameUtils::Privacy& p = gdpr().privacies[i];
        EXPECT_EQ(p.label, expected[i].first) << "row " << i + 1;
        EXPECT_EQ(p.display, expected[i].second) << p.label;
        EXPECT_TRUE(p.link.starts_with("https://")) << p.label << ": no privacy link in the settings";
        // Three of the eighteen entries are false (Amazon, Smaato and TapJoy), which leaves the
        // fifteen names expected below.
        if (p.display) buttons.push_back(p.label);
    }
    std::vector<std::string> rows;
    for (const auto& row : gdpr().gridPrivacies->children())
        if (row->activeSelf() && row->GetComponent<Engine::Button>()) rows.push_back(row->GetComponentInChildren<Engine::Text>(true)->text());
    // Comparing the vectors checks order as well as content: the buttons must follow the partner
    // list.
    EXPECT_EQ(rows, buttons);
    EXPECT_EQ(rows.size(), 15u);
}

TEST_F(ConsentContent, TheProductNameStandsForGameOnEveryPageInEveryLanguage) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // 150 steps of 1/30 second make five simulated seconds.
    for (int i = 0; i < 150; ++i) runtime.Step(1.0 / 30);  // the SDK starts and reports that consent applies
    auto& ads = *GameUtils::KPManager::instance->adsManager();
    auto& i18n = *GameUtils::KPManager::instance->i18nManager();
    const std::string product = Engine::Application::productName();
    ASSERT_FALSE(product.empty());
    std::set<std::string> languages;
    // Ends when a language comes round again, since insert then reports false. With six languages
    // the seventh check stops it; the cap of 8 ends a cycle that never repeats, yet leaves room to
    // notice a seventh language.
    for (int round = 0; round < 8 && languages.insert(i18n.GetLanguage()).second; ++round) {
        SCOPED_TRACE(i18n.GetLanguage());
        ads.DisplayGDPR();
        ASSERT_TRUE(gdpr().canvas->activeSelf());
        int named = 0;
        // Labels are read before each click, so the null entry gives the last page its reading
        // without a click.
        for (Engine::Button* way : {gdpr().bS1No.get(), gdpr().bS2Next.get(), static_cast<Engine::Button*>(nullptr)}) {
            Frames(1);
            for (const std::string& label : Labels()) {
                EXPECT_EQ(label.find("[GAME]"), std::string::npos) << label;
                if (label.find(product) != std::string::npos) ++named;
            }
            if (way) way->Click();
        }
        EXPECT_GT(named, 0) << "the product name appears nowhere";
        // Accepts before switching language, so that each round opens the dialog anew.
        gdpr().bS3Accept->Click();
        i18n.NextLanguages();
        Frames(1);
    }
    EXPECT_EQ(languages.size(), 6u);
}

}  // namespace
}  // namespace Kappora
