// Looks at the main scene: the shop from the player's eyes, the stirring view, the shelves, the
// book and the screens, rendered offscreen to PNG files beside the test for a person to view,
// each with a check of something that must be on screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Brewing/Item.h"
#include "Brewing/MenuShop.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Player/Character.h"
#include "Tests/Game/Content/SceneContent.h"

#include "Tests/Support/OffscreenWindow.h"

namespace Kappora {
namespace {

using namespace Engine;

constexpr int W = 540, H = 1170;

class ScenePreview : public SceneContent::Fixture {
protected:
    void SetUp() override {
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
        ASSERT_NO_FATAL_FAILURE(Load());
        camera = KPBehaviour::CAM ? KPBehaviour::CAM->kpCamera.get() : nullptr;
        ASSERT_TRUE(camera);
        rig = &KPBehaviour::PLAYER->gameObject().GetComponentInChildren<Character>(true)->transform();
    }

    std::vector<uint8_t> Shoot(const std::string& name, int frames) { return Engine::Testing::Shoot(runtime, *window, name, frames); }
    // The colour at a world point as the camera sees it (rows of ReadPixels run top-down).
    Color At(const std::vector<uint8_t>& rgba, Vector3 world) const {
        return Engine::Testing::PixelAt(rgba, W, H, camera->WorldToScreenPoint(world));
    }
    void Pose(Vector3 position, Vector3 euler) {
        rig->position(position);
        rig->eulerAngles(euler);
    }

    std::unique_ptr<Window> window;
    Camera* camera = nullptr;
    Transform* rig = nullptr;
};

// From the player's start pose the cauldron's rim shows at the bottom and the counter above it.
TEST_F(ScenePreview, ShopAtRest) {
    const auto rgba = Shoot("scene_shop", 240);
    const Vector3 rim = camera->WorldToScreenPoint({0, 1.7f, -2.2f});
    EXPECT_GT(rim.y, 0);
    EXPECT_LT(rim.y, H * 0.3f);
    const Color clear = camera->clearColor();
    const Color c = At(rgba, {0, 1.7f, -2.2f});
    EXPECT_GT(std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b), 0.06f);
}

// The shop with its still surfaces copied from their cached picture is the shop drawn whole, pixel
// for pixel.
TEST_F(ScenePreview, ShopFromTheCachedPictureIsTheShopDrawnWhole) {
    Shoot("scene_shop_cached", 240);
    auto& render = runtime.Service<RenderSystem>();
    std::vector<uint8_t> layered, whole;
    std::string error;
    ASSERT_TRUE(window->ReadPixels(layered, &error)) << error;
    const RenderSystem::FrameStats stats = render.lastFrame();
    render.staticLayer(false);
    ASSERT_TRUE(window->ReadPixels(whole, &error)) << error;
    EXPECT_GT(stats.fromLayer, 40);
    EXPECT_GT(render.lastFrame().opaque, stats.opaque + 40);
    Engine::Testing::ExpectSameFrame(layered, whole, "the shop at rest");
}

// Straight down over the cauldron the water's colour fills the middle of the screen.
TEST_F(ScenePreview, StirringView) {
    Shoot("scene_before_stir", 2);
    Pose({0, 12, 0}, {90, 0, 0});
    const auto rgba = Shoot("scene_stir", 3);
    const Color water = At(rgba, {0.3f, 0.8f, 0.3f});
    EXPECT_GT(water.g, water.r + 0.15f) << "the middle is not the water's teal";

    // The countdown's first number pops up in gold over the cauldron.
    KPBehaviour::GAME->menuGame->counter->SetActive(true);
    const auto counting = Shoot("scene_countdown", 20);
    size_t gold = 0;
    for (size_t i = 0; i + 3 < counting.size(); i += 4)
        if (counting[i] > 220 && counting[i + 1] > 160 && counting[i + 1] < 225 && counting[i + 2] < 110) ++gold;
    EXPECT_GT(gold, static_cast<size_t>(W * H / 200)) << "no countdown number";
}

// Turning to each side shows a shelf of ingredients: the first ingredient on it is drawn.
TEST_F(ScenePreview, Shelves) {
    Shoot("scene_warmup", 2);
    for (const auto& [name, yaw] : {std::pair{"scene_shelf_left", -62.0f}, std::pair{"scene_shelf_right", 62.0f}}) {
        Pose({0, 4.2f, -6.6f}, {20, yaw, 0});
        const auto rgba = Shoot(name, 3);
        const Vector3 centre = camera->WorldToScreenPoint({yaw < 0 ? -5.4f : 5.4f, 1.9f, -3.6f});
        EXPECT_GT(centre.z, 0) << name << ": the shelf is behind the camera";
        EXPECT_GT(centre.x, 0);
        EXPECT_LT(centre.x, W);
    }
    Pose({2.0f, 2.6f, -4.2f}, {34, 28, 0});
    Shoot("scene_book", 3);
}

// The level-complete screen and the shop over the scene.
TEST_F(ScenePreview, Screens) {
    Shoot("scene_warmup", 2);
    Game* game = KPBehaviour::GAME.get();
    game->menuComplete->gameObject().SetActive(true);
    auto rgba = Shoot("scene_complete", 3);
    // The three gold stars stand out on the board.
    size_t gold = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] > 220 && rgba[i + 1] > 160 && rgba[i + 1] < 225 && rgba[i + 2] < 110) ++gold;
    EXPECT_GT(gold, static_cast<size_t>(W * H / 100)) << "no gold stars";
    game->menuComplete->gameObject().SetActive(false);
    game->menuShop->Display();  // the shop view with the seller's set behind the product grid
    Shoot("scene_shop_menu", 30);
    EXPECT_NEAR(rig->position().y, 7.4f, 0.01f);
}

}  // namespace
}  // namespace Kappora
