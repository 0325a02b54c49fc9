// Every screen of the main scene at the window sizes the game meets (468 x 1012, 540 x 1170 and
// 720 x 1400), the services' dialogs and the test advertisements in every language: no text shown
// runs out of its box, nor its lines over the banner or button it is written on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/Core/Screen.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/GdprManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SettingManager.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuTutorial.h"
#include "Menus/MenuWin.h"
#include "Tests/Game/Content/SceneContent.h"

namespace Kappora {
namespace {

using namespace Engine;

struct WindowSize {
    int width, height;
};

// Runs once for each window size. The checks share one loaded scene, so a block that opens a menu
// hides it again before the next block starts.
class SceneLayout : public SceneContent::Fixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        // The size is set before the scene loads, so code that reads Screen while loading already
        // gets the tested size.
        Screen::Size(GetParam().width, GetParam().height);
        // An ASSERT that fails inside Load only returns from Load; the wrapper ends SetUp as well,
        // and googletest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(Load());
        Frames(2);
    }
    // Runs two frames first, so that a change made just before the call has reached the layout
    // when the texts are measured. Each problem is a non-fatal failure, so one run lists them
    // together instead of stopping at the first.
    void ExpectFits(GameObject& root) {
        Frames(2);
        for (const std::string& problem : SceneContent::TextsOutOfTheirBoxes(root, GetParam().width, GetParam().height)) ADD_FAILURE() << problem;
    }
};

TEST_P(SceneLayout, NoTextLeavesItsBox) {
    Game& game = *KPBehaviour::GAME;
    {
        SCOPED_TRACE("in-game screen and tutorial");
        ExpectFits(game.menuGame->gameObject());
        ExpectFits(game.tutorial->gameObject());
    }
    {
        SCOPED_TRACE("ingredient card");
        for (const auto& item : ItemsHandler::GetItems()) {
            game.menuItemPicker->Setup(item);
            game.menuItemPicker->Display();
            ExpectFits(game.menuItemPicker->gameObject());
        }
        // Out of stock: the notice in place of the add button.
        const Ref<Item> item = ItemsHandler::GetItems().front();
        // The amount changes on the shared item, not on the card, so Setup has to run again
        // afterwards. The item stays at zero for the rest of the test.
        item->SetAmount(0);
        game.menuItemPicker->Setup(item);
        // Without this check the fit test below could pass on a card that does not show the
        // notice.
        ASSERT_TRUE(game.menuItemPicker->outOfStock && game.menuItemPicker->outOfStock->activeSelf());
        ExpectFits(game.menuItemPicker->gameObject());
        game.menuItemPicker->Hide();
    }
    {
        SCOPED_TRACE("shop");
        game.menuShop->Display();
        ExpectFits(game.menuShop->gameObject());
        game.menuShop->Hide();
    }
    {
        SCOPED_TRACE("level complete");
        KPBehaviour::PLAYER->caulron->points(3);
        game.menuComplete->Display();
        // Ninety frames pass before measuring, so a text that appears or grows after Display is
        // measured too.
        Frames(90);
        ExpectFits(game.menuComplete->gameObject());
        game.menuComplete->Hide();
    }
    // The vector borrows plain pointers from the game's own references; it only lets the three
    // menus share one loop.
    for (AMenu* menu : std::vector<AMenu*>{game.menuHome.get(), game.menuWin.get(), game.menuLose.get()}) {
        SCOPED_TRACE(menu->gameObject().name());
        menu->Display();
        ExpectFits(menu->gameObject());
        menu->Hide();
    }
    {
        auto& services = *GameUtils::KPManager::instance;
        GameUtils::SettingManager& settings = *services.settingManager();
        settings.Show();
        Frames(1);
        // One pass for each packaged language, measured before the switch. With the codes in the
        // order DE EN ES FR IT PT, a start at EN checks EN, ES, FR, IT, PT and DE, and the sixth
        // switch comes back to EN for the next loop. The panel stays open throughout, so it must
        // also take a language change while shown.
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("settings panel in " + services.i18nManager()->GetLanguage());
            ExpectFits(settings.gameObject());
            services.i18nManager()->NextLanguages();
        }
        settings.Hide();
        auto& popup = runtime.Service<DesktopRatePopup>();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("rate popup in " + services.i18nManager()->GetLanguage());
            // Unlike the panel, the popup is asked for again in each language and answered with
            // Later before the switch.
            services.rateManager()->Show(true);
            ASSERT_TRUE(popup.popup());
            ExpectFits(*popup.popup());
            popup.laterButton()->Click();
            services.i18nManager()->NextLanguages();
        }
    }
    {
        auto& services = *GameUtils::KPManager::instance;
        GameUtils::GdprManager& gdpr = *services.gdprManager();
        // Ninety steps of 1/30 s make 3 s of game time.
        for (int i = 0; i < 90; ++i) runtime.Step(1.0 / 30);  // the test network starts: consent applies
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("consent dialog in " + services.i18nManager()->GetLanguage());
            // The dialog is walked through by No, Next and Accept, and its canvas is measured
            // before each click, so the texts of each step are covered.
            services.adsManager()->DisplayGDPR();
            ExpectFits(*gdpr.canvas);
            gdpr.bS1No->Click();
            ExpectFits(*gdpr.canvas);
            gdpr.bS2Next->Click();
            ExpectFits(*gdpr.canvas);
            gdpr.bS3Accept->Click();
            services.i18nManager()->NextLanguages();
        }
    }
    {
        auto& services = *GameUtils::KPManager::instance;
        GameUtils::AdsManager& ads = *services.adsManager();
        auto& network = runtime.Service<TestAdNetwork>();
        // Rounds the time up to whole steps of 1/30 s: 6.1 s takes about 183 steps.
        const auto seconds = [&](double s) {
            for (double t = 0; t < s; t += 1.0 / 30) runtime.Step(1.0 / 30);
        };
        ads.ShowInterstitial([] {});  // the first request only unlocks later ones
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("test advertisements in " + services.i18nManager()->GetLanguage());
            ads.HideBanner(false);
            ExpectFits(network.bannerButton()->gameObject());
            // The banner is hidden again before the full-screen advertisements are measured.
            ads.HideBanner(true);
            // The request must be accepted, or there is no body to measure on the next line.
            ASSERT_TRUE(ads.ShowRewarded([](bool) {}));
            ExpectFits(network.fullscreenBody()->gameObject());
            // The advertisement is measured at its start and again after 6.1 s, when the close
            // button must exist. The interstitial below is given 3.1 s for the same.
            seconds(6.1);
            ASSERT_NE(network.closeButton(), nullptr);
            ExpectFits(network.fullscreenBody()->gameObject());
            network.closeButton()->Click();
            // Leaves time after the click for the closed advertisement to go before the next one
            // is requested.
            seconds(0.7);
            ASSERT_TRUE(ads.ShowInterstitial([] {}, -1.0f, true));
            seconds(3.1);
            ASSERT_NE(network.closeButton(), nullptr);
            ExpectFits(network.fullscreenBody()->gameObject());
            network.closeButton()->Click();
            seconds(0.7);
            services.i18nManager()->NextLanguages();
        }
    }
}

// The last argument names each run by its size, as in 468x1012. Googletest accepts only letters,
// digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(WindowSizes, SceneLayout, ::testing::Values(WindowSize{468, 1012}, WindowSize{540, 1170}, WindowSize{720, 1400}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace Kappora
