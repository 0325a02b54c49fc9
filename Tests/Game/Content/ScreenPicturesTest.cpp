// Every screen and every level map of the main scene rendered offscreen at the window sizes the
// game meets (468 x 1012, 540 x 1170 and 720 x 1400), written as PNG files beside the test for a
// person to look at. Each picture is checked: something is drawn, and no text shown runs out of
// its box or its box out of the window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Brewing/Cauldron.h"
#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/Scene/Template.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuTutorial.h"
#include "Menus/MenuWin.h"
#include "Player/Player.h"
#include "Tests/Game/Content/SceneContent.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Kappora {
namespace {

using namespace Engine;

struct WindowSize {
    int width, height;
};

class ScreenPictures : public SceneContent::Fixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, GetParam().width, GetParam().height, false);
        ASSERT_NO_FATAL_FAILURE(Load());
        game = KPBehaviour::GAME.get();
        ASSERT_TRUE(game);
    }
    std::string Size() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
    // Runs the given game time in frames of a tenth of a second (each frame is drawn, which is
    // what costs), then two frames of 1/60 s, and writes the picture.
    void Take(const std::string& name, double seconds = 0) {
        for (double t = 0; t < seconds; t += 0.1) runtime.Step(0.1);
        const auto rgba = Engine::Testing::Shoot(runtime, *window, "screens_" + Size() + "_" + name, 2);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size() && colours.size() < 64; i += 4 * 97)
            colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        EXPECT_GE(colours.size(), 16u) << name << ": the picture is nearly blank";
        for (GameObject* root : runtime.activeScene().rootObjects())
            for (const std::string& problem : SceneContent::TextsOutOfTheirBoxes(*root, GetParam().width, GetParam().height))
                ADD_FAILURE() << name << ": " << problem;
    }

    std::unique_ptr<Window> window;
    Game* game = nullptr;
};

TEST_P(ScreenPictures, EveryScreenAndMapFitsTheWindow) {
    {
        SCOPED_TRACE("in-game screen with the first hint");
        Take("game", 1);
    }
    {
        SCOPED_TRACE("tutorial hints");
        for (const auto& hint : {game->tutorial->book, game->tutorial->mixing}) {
            hint->SetActive(true);
            Take("hint_" + hint->name());
        }
        game->tutorial->Finish();
    }
    {
        SCOPED_TRACE("ingredient card");
        const auto& items = ItemsHandler::GetItems();
        ASSERT_FALSE(items.empty());
        game->menuItemPicker->Setup(items.front());
        game->menuItemPicker->Display();
        Take("picker", 0.5);
        items.front()->SetAmount(0);
        game->menuItemPicker->Setup(items.front());
        Take("picker_out", 0.2);
        game->menuItemPicker->Hide();
    }
    {
        SCOPED_TRACE("units thrown in, floating, with their count by the cauldron");
        const auto& items = ItemsHandler::GetItems();
        for (size_t i = 0; i < 3 && i < items.size(); ++i) KPBehaviour::PLAYER->caulron->AddIngredient(items[i]);
        Take("units", 1.5);
        KPBehaviour::PLAYER->caulron->Reset();
    }
    {
        SCOPED_TRACE("countdown");
        game->menuGame->counter->SetActive(true);
        Take("countdown", 2.1);  // on "1"
        game->menuGame->counter->SetActive(false);
    }
    {
        SCOPED_TRACE("shop");
        game->menuShop->Display();
        Take("shop", 0.7);
        game->menuShop->Hide();
    }
    {
        SCOPED_TRACE("level complete");
        KPBehaviour::PLAYER->caulron->points(3);
        game->menuComplete->Display();
        Take("complete", 1.5);
        game->menuComplete->Hide();
    }
    for (AMenu* menu : std::vector<AMenu*>{game->menuHome.get(), game->menuWin.get(), game->menuLose.get()}) {
        SCOPED_TRACE(menu->gameObject().name());
        menu->Display();
        Take(menu->gameObject().name(), 0.4);
        menu->Hide();
    }
    game->menuGame->Display();
    // Each level map from the player's place, with the first customers come in.
    for (int i = 0;; ++i) {
        const std::string path = "Maps/Map" + std::to_string(i);
        if (!std::filesystem::exists(resources.root() / (path + ".template.json"))) break;
        SCOPED_TRACE(path);
        auto map = Resources::Current().Load<Template>(path);
        ASSERT_TRUE(map && map->root());
        KPBehaviour::RESOURCESMANAGER->mapLast(Ref<Map>(map->root()->GetComponent<Map>()));
        game->Reset();
        Take("map" + std::to_string(i), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenPictures, ::testing::Values(WindowSize{468, 1012}, WindowSize{540, 1170}, WindowSize{720, 1400}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace Kappora
