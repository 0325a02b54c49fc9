// The main scene and the content only it uses: every file loads, the scene holds one of each
// central object wired to its parts, the brewing data is complete and playable from level 1, and
// the scene runs its first seconds without an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Brewing/BIngredient.h"
#include "Brewing/Book.h"
#include "Brewing/Bubbles.h"
#include "Brewing/Cauldron.h"
#include "Brewing/CauldronCount.h"
#include "Brewing/Effect.h"
#include "Brewing/FxHandler.h"
#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Scene/Template.h"
#include "Framework/CoinAnimated.h"
#include "Framework/CoinModule.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Framework/Counter.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Brewing/MenuShop.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/KPManager.h"
#include "Player/Cam.h"
#include "Player/Character.h"
#include "Player/Player.h"
#include "Tests/Game/Content/SceneContent.h"

namespace Kappora {
namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Every file of the scene's own content folders, loaded through the packaged resources as what it is.
TEST(SceneContentFiles, EveryFileLoads) {
    Resources resources(Resources::DefaultRoot());
    int loaded = 0;
    for (const char* folder : {"Data", "Shop"}) {
        const fs::path root = Resources::DefaultRoot() / folder;
        ASSERT_TRUE(fs::exists(root)) << root;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), Resources::DefaultRoot()).generic_string();
            SCOPED_TRACE(rel);
            resources.ClearLastError();
            bool ok = false;
            if (rel.ends_with(".template.json")) {
                ok = resources.Load<Template>(rel.substr(0, rel.size() - std::string(".template.json").size())) != nullptr;
            } else if (rel.ends_with(".gltf")) {
                ok = resources.Load<Mesh>(rel.substr(0, rel.size() - std::string(".gltf").size())) != nullptr;
            } else if (rel.ends_with(".asset.json")) {
                ok = resources.LoadAsset(rel.substr(0, rel.size() - std::string(".asset.json").size()), Asset::StaticType()) != nullptr;
            } else {
                ADD_FAILURE() << "a file the packaged resources do not read";
                continue;
            }
            EXPECT_TRUE(ok) << resources.lastError();
            ++loaded;
        }
    }
    EXPECT_GT(loaded, 20);
}

// The countdown's clip ends by starting the mix, and its controller plays it by default.
TEST(SceneContentFiles, CountdownEndsWithStartMix) {
    Resources resources(Resources::DefaultRoot());
    auto controller = resources.Load<AnimatorController>("Data/Animations/Countdown");
    ASSERT_TRUE(controller) << resources.lastError();
    ASSERT_FALSE(controller->states.empty());
    auto clip = controller->states.front().clip;
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].method, "StartMix");
    EXPECT_FLOAT_EQ(clip->events[0].time, clip->duration());
    EXPECT_FALSE(clip->loop);
}

class MainScene : public SceneContent::Fixture {};

TEST_F(MainScene, HoldsOneOfEachCentralObject) {
    ASSERT_NO_FATAL_FAILURE(Load());
    for (const auto& [type, count] : CountCentralTypes()) EXPECT_EQ(count, 1) << type;

    Game* game = Find<Game>();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->menuHome && game->menuGame && game->menuLose && game->menuWin && game->menuItemPicker && game->menuShop &&
                game->menuComplete && game->tutorial);

    // The view rig: Player > Character > camera with Cam; the spoon and its stirring pose.
    Player* player = Find<Player>();
    ASSERT_TRUE(player);
    Character* rig = player->gameObject().GetComponentInChildren<Character>(true);
    ASSERT_TRUE(rig);
    Cam* cam = rig->gameObject().GetComponentInChildren<Cam>(true);
    ASSERT_TRUE(cam);
    ASSERT_TRUE(cam->kpCamera);
    EXPECT_EQ(&cam->kpCamera->gameObject(), &cam->gameObject());
    EXPECT_TRUE(player->spoon && player->spoonMixPos);
    EXPECT_NE(player->mask.value, 0);
    EXPECT_NEAR(rig->transform().position().z, -7.5f, 1.0f);
    EXPECT_GT(glm::dot(rig->transform().forward(), Vector3{0, 0, 1}), 0.9f);

    // The cauldron at the origin: a spinning surface with the swirl, the bubbles, the gauge.
    Cauldron* cauldron = Find<Cauldron>();
    ASSERT_TRUE(cauldron);
    EXPECT_EQ(cauldron->transform().position(), (Vector3{0, 0, 0}));
    ASSERT_TRUE(cauldron->surface);
    EXPECT_TRUE(cauldron->surface->gameObject().GetComponent<Rigidbody>());
    auto* water = cauldron->surface->gameObject().GetComponentInChildren<SpriteRenderer>(true);
    ASSERT_TRUE(water && water->sprite());
    EXPECT_EQ(water->sprite()->path(), "Sprites/UI/Swirl");
    EXPECT_EQ(cauldron->gameObject().GetComponentsInChildren<ParticleSystem>(true).size(), 3u);
    EXPECT_TRUE(cauldron->gameObject().GetComponentInChildren<Bubbles>(true));

    // The effects pool holds the three effect templates the game asks for by name.
    ASSERT_TRUE(FxHandler::instance);
    std::set<std::string> fx;
    for (const auto& f : FxHandler::instance->fxs)
        if (f) fx.insert(f->name());
    for (const char* name : {"WaterSplash", "FX_Explosion", "ConfettiExplosion"}) EXPECT_TRUE(fx.count(name)) << name;

    // The book's leaves start with leaf 0 raised on the left and the rest on the right.
    Book* book = Find<Book>();
    ASSERT_TRUE(book);
    ASSERT_GE(book->pages.size(), 2u);
    EXPECT_NEAR(book->pages[0]->localEulerAngles().z, 358, 0.5f);
    EXPECT_NEAR(book->pages[1]->localEulerAngles().z, 195, 0.5f);

    // numberMaps follows the packaged maps.
    ResourcesManager* maps = Find<ResourcesManager>();
    ASSERT_TRUE(maps);
    int packaged = 0;
    while (fs::exists(Resources::DefaultRoot() / ("Maps/Map" + std::to_string(packaged) + ".template.json"))) ++packaged;
    EXPECT_GE(packaged, 5);
    EXPECT_EQ(maps->numberMaps, packaged);
    EXPECT_LT(maps->ignoreFirstMapRandom, maps->numberMaps);
}

TEST_F(MainScene, BrewingContentIsCompleteAndPlayableFromLevelOne) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ItemsHandler* registry = Find<ItemsHandler>();
    ASSERT_TRUE(registry);
    ASSERT_GE(registry->items.size(), 12u);

    auto key = [](const Effect& e) { return static_cast<int>(e.effectType) * 10 + static_cast<int>(e.status); };
    std::set<std::string> names;
    std::set<Item::Rarity> rarities;
    std::set<int> onIngredients;
    std::vector<std::shared_ptr<Effect>> onStarters;
    for (const auto& item : registry->items) {
        ASSERT_TRUE(item);
        SCOPED_TRACE(item->data.name);
        EXPECT_TRUE(names.insert(item->data.name).second) << "names key the stock: they must be unique";
        EXPECT_EQ(item->gameObject().name(), item->data.name);
        ASSERT_TRUE(item->data.sIcon);
        std::string joined = item->data.name;  // pictures are named without the spaces of the shown name
        std::erase(joined, ' ');
        EXPECT_EQ(item->data.sIcon->path(), "Sprites/Ingredients/" + joined);
        EXPECT_TRUE(item->model);
        EXPECT_GE(item->data.effects.size(), 1u);
        EXPECT_LE(item->data.effects.size(), 3u);
        EXPECT_EQ(item->gameObject().layer(), SceneContent::SelectLayer);
        EXPECT_TRUE(item->gameObject().GetComponent<Collider>());
        rarities.insert(item->data.rarity);
        for (const auto& e : item->data.effects) {
            ASSERT_TRUE(e);
            onIngredients.insert(key(*e));
            if (item->isStarter) onStarters.push_back(e);
        }
    }
    EXPECT_EQ(rarities.size(), 4u);

    // The ingredient card has an icon slot for each effect of any ingredient, and its out-of-stock notice.
    Game* game = Find<Game>();
    ASSERT_TRUE(game && game->menuItemPicker);
    EXPECT_TRUE(game->menuItemPicker->outOfStock);
    EXPECT_EQ(game->menuItemPicker->iEffects.size(), 3u);
    for (const auto& slot : game->menuItemPicker->iEffects) EXPECT_TRUE(slot);

    // Every kind in both directions is orderable, has its icon and is on some ingredient.
    std::set<int> orderable, levelOne;
    for (const auto& e : registry->effects) {
        ASSERT_TRUE(e);
        orderable.insert(key(*e));
        ASSERT_TRUE(e->sprite);
        EXPECT_GE(e->lvl, 1);
        if (e->lvl <= 1) levelOne.insert(key(*e));
        EXPECT_TRUE(onIngredients.count(key(*e))) << e->sprite->path() << " is on no ingredient";
    }
    EXPECT_EQ(orderable.size(), 12u);
    EXPECT_GE(levelOne.size(), 3u);
    // Any level-1 wish draws from levelOne: the starters alone must cover all of it.
    for (const std::string& problem : SceneContent::LevelOneProblems(registry->effects, onStarters)) ADD_FAILURE() << problem;
}

// The check above refuses content that could never satisfy a first customer, and says why.
TEST(LevelOneContent, RefusesEffectsAllLockedOrMissingFromTheStarters) {
    auto effect = [](Effect::Type_e type, int lvl) {
        auto e = std::make_shared<Effect>();
        e->effectType = type;
        e->status = Effect::Status_e::Positive;
        e->lvl = lvl;
        return e;
    };
    const std::vector<std::shared_ptr<Effect>> starters{effect(Effect::Type_e::Force, 1)};

    const auto locked = SceneContent::LevelOneProblems({effect(Effect::Type_e::Force, 2), effect(Effect::Type_e::Fat, 3)}, starters);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_NE(locked[0].find("no effect is unlocked at level 1"), std::string::npos) << locked[0];
    EXPECT_EQ(SceneContent::LevelOneProblems({}, starters).size(), 1u);

    const auto uncovered = SceneContent::LevelOneProblems({effect(Effect::Type_e::Force, 1), effect(Effect::Type_e::Fat, 1)}, starters);
    ASSERT_EQ(uncovered.size(), 1u);
    EXPECT_NE(uncovered[0].find("on no starter ingredient"), std::string::npos) << uncovered[0];
    EXPECT_TRUE(SceneContent::LevelOneProblems({effect(Effect::Type_e::Force, 1)}, starters).empty());
}

TEST_F(MainScene, RunsItsFirstSecondsWithoutAnError) {
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(120);
    for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    Game* game = Find<Game>();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->state(), Game::States::Playing);
    EXPECT_TRUE(game->map());
    EXPECT_TRUE(game->menuGame->gameObject().activeSelf());
    EXPECT_FALSE(game->menuShop->gameObject().activeSelf());
}

// The back wall over the customers' heads, as the player sees it from the start pose, carries a
// sign, shelves with jars and hanging herbs; all of it is merged with the shop into one mesh per
// material.
TEST_F(MainScene, TheBackWallSeenFromThePlayersPlaceIsDecorated) {
    ASSERT_NO_FATAL_FAILURE(Load());
    GameObject* shop = nullptr;
    for (GameObject* root : runtime.activeScene().rootObjects())
        if (root->name() == "Shop") shop = root;
    ASSERT_TRUE(shop && Camera::main());
    std::map<std::string, int> seen;
    std::set<const Material*> materials;
    for (MeshRenderer* renderer : shop->GetComponentsInChildren<MeshRenderer>()) {
        materials.insert(renderer->MaterialFor(0).get());
        auto* filter = renderer->gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->mesh()) continue;
        const Vector3 centre = renderer->transform().TransformPoint((filter->mesh()->boundsMin() + filter->mesh()->boundsMax()) * 0.5f);
        if (centre.z < 13 || centre.y < 1.3f || centre.y > 4.5f) continue;  // on the wall, between the wainscot and the shelves
        const Vector3 p = Camera::main()->WorldToScreenPoint(centre);
        if (p.z > 0 && p.x > 0 && p.x < Screen::width() && p.y > 0 && p.y < Screen::height()) ++seen[renderer->gameObject().name()];
    }
    EXPECT_GE(seen["WallSign"], 1);
    EXPECT_GE(seen["WallShelf"], 2);
    EXPECT_GE(seen["WallJar"] + seen["WallBottle"], 6);
    EXPECT_GE(seen["GarlandHerbs"], 6);
    Frames(1);
    int drawn = 0;
    for (MeshRenderer* renderer : shop->GetComponentsInChildren<MeshRenderer>())
        if (renderer->enabled()) ++drawn;
    EXPECT_LE(drawn, static_cast<int>(materials.size())) << "the shop draws one merged mesh per material";
}

// On the shelves as the game starts: the starters (five each) look as authored, every other
// ingredient (none owned) is drawn dimmed, merged pieces included, and buying one brings its
// colours back.
TEST_F(MainScene, IngredientsOutOfStockAreDimmedOnTheShelves) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    const auto brightest = [](Item& item) {
        float most = 0;
        for (MeshRenderer* renderer : item.gameObject().GetComponentsInChildren<MeshRenderer>()) {
            if (!renderer->enabled()) continue;
            const Color c = renderer->MaterialFor(0)->color();
            most = std::max({most, c.r, c.g, c.b});
        }
        return most;
    };
    int dimmed = 0;
    for (const auto& item : ItemsHandler::GetItems()) {
        SCOPED_TRACE(item->data.name);
        EXPECT_EQ(item->dimmed(), item->GetAmount() <= 0);
        if (!item->dimmed()) continue;
        ++dimmed;
        EXPECT_LE(brightest(*item), 0.46f) << "greyed and darkened";
        item->Add(1);
        Frames(1);
        EXPECT_FALSE(item->dimmed());
        EXPECT_GT(brightest(*item), 0.46f) << "its own colours back";
    }
    EXPECT_GE(dimmed, 5);
}

// Units thrown in from the start pose: the badge beside the cauldron's rim counts each one that
// reaches the liquid with the last one's picture, stays clear of the MIX button, and goes when the
// mix starts.
TEST_F(MainScene, TheBadgeByTheCauldronCountsTheUnitsThrownIn) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Cauldron* cauldron = Find<Cauldron>();
    CauldronCount* count = Find<CauldronCount>();
    Game* game = Find<Game>();
    ASSERT_TRUE(cauldron && count && count->badge && count->tCount && count->anchor && game);
    EXPECT_FALSE(count->badge->activeSelf()) << "nothing in yet";
    const auto& items = ItemsHandler::GetItems();
    ASSERT_GE(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        cauldron->AddIngredient(items[i]);
        Frames(60);
        ASSERT_TRUE(count->badge->activeSelf()) << i;
        EXPECT_EQ(count->tCount->text(), std::to_string(i + 1));
        ASSERT_TRUE(count->iLast);
        EXPECT_EQ(count->iLast->sprite(), items[i]->data.sIcon) << "the last one's picture";
    }
    const Rect badge = count->badge->GetComponent<RectTransform>()->screenRect();
    const Vector3 anchor = Camera::main()->WorldToScreenPoint(count->anchor->position());
    EXPECT_NEAR(badge.x + badge.width / 2, anchor.x, 1.0f);
    EXPECT_NEAR(badge.y + badge.height / 2, anchor.y, 1.0f);
    EXPECT_TRUE(badge.x >= 0 && badge.y >= 0 && badge.x + badge.width <= Screen::width() && badge.y + badge.height <= Screen::height());
    auto& mix = game->menuGame->bMix->gameObject();
    mix.SetActive(true);
    Frames(1);
    const Rect button = mix.GetComponent<RectTransform>()->screenRect();
    EXPECT_FALSE(badge.x < button.x + button.width && button.x < badge.x + badge.width && badge.y < button.y + button.height &&
                 button.y < badge.y + badge.height)
        << "the badge lies on the MIX button";
    cauldron->StartMixing();
    Frames(1);
    EXPECT_FALSE(count->badge->activeSelf()) << "hidden while the mix runs";
}

// The in-game screen's countdown, once shown, plays through and starts stirring the cauldron.
TEST_F(MainScene, CountdownStartsTheMix) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Game* game = Find<Game>();
    Cauldron* cauldron = Find<Cauldron>();
    ASSERT_TRUE(game && cauldron && game->menuGame->counter);
    ASSERT_EQ(KPBehaviour::PLAYER->caulron.get(), cauldron);
    game->menuGame->counter->SetActive(true);
    Frames(60);
    EXPECT_FALSE(cauldron->start()) << "the mix starts only at the end of the countdown";
    Frames(180);
    EXPECT_TRUE(cauldron->start());
}

// The countdown shows one step at a time, 3, 2, 1, then "STIR!", at any frame rate.
TEST_F(MainScene, TheCountdownShowsOneStepAtATime) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Game* game = Find<Game>();
    ASSERT_TRUE(game && game->menuGame->counter);
    GameObject& counter = *game->menuGame->counter;
    for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE("frame time " + std::to_string(dt));
        counter.SetActive(false);
        counter.SetActive(true);
        std::vector<std::string> sequence;
        for (double t = 0; t < 3.1; t += dt) {
            runtime.Step(dt);
            std::vector<std::string> shown;
            for (size_t i = 0; i < counter.transform().childCount(); ++i)
                if (GameObject& step = counter.transform().GetChild(i)->gameObject(); step.activeSelf()) shown.push_back(step.name());
            if (shown.size() > 1) {
                ADD_FAILURE() << shown[0] << " and " << shown[1] << " are shown together at " << t << " s";
                break;
            }
            if (!shown.empty() && (sequence.empty() || sequence.back() != shown[0])) sequence.push_back(shown[0]);
        }
        EXPECT_EQ(sequence, (std::vector<std::string>{"Step3", "Step2", "Step1", "StepSTIR"}));
    }
}

// A coin label first shown after the start (the shop's, the result's, the home screen's) shows the
// saved total at once, and while a result is on screen every coin label in sight shows it: none
// shows 0 over the in-game label's real total.
TEST_F(MainScene, EveryCoinLabelShowsTheTotalTheFirstTimeItIsShown) {
    _store->SetInt(CoinModule::COINS, 1234);
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Game* game = Find<Game>();
    ASSERT_TRUE(game && game->menuGame && game->menuGame->bShop);
    const auto expectTotalOnEveryShownLabel = [&](const std::string& when) {
        int shown = 0;
        for (GameObject* root : runtime.activeScene().rootObjects())
            for (CoinAnimated* label : root->GetComponentsInChildren<CoinAnimated>()) {
                ++shown;
                EXPECT_EQ(label->GetComponentInChildren<Text>()->text(), "1234") << when << ": " << label->gameObject().path();
            }
        return shown;
    };
    game->menuGame->bShop->Click();
    Frames(1);
    ASSERT_TRUE(game->menuShop->gameObject().activeSelf());
    EXPECT_GE(expectTotalOnEveryShownLabel("shop"), 1);
    game->menuShop->Hide();
    Frames(1);

    KPBehaviour::PLAYER->caulron->points(3);
    game->menuComplete->Display();
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        if (expectTotalOnEveryShownLabel("result, frame " + std::to_string(frame)) < 2) ADD_FAILURE() << "the result's own label and the game's";
        if (HasFailure()) break;
    }
    game->menuComplete->Hide();
    game->menuHome->Display();
    Frames(1);
    expectTotalOnEveryShownLabel("home");
}

// In the shop the whole card buys, and a card out of reach shows its price in red and shakes.
TEST_F(MainScene, AShopCardIsPressedAsAWholeAndAPriceOutOfReachIsRed) {
    _store->SetInt(CoinModule::COINS, 100);
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Game* game = Find<Game>();
    game->menuGame->bShop->Click();
    Frames(2);
    BIngredient* cheap = nullptr;
    BIngredient* dear = nullptr;
    for (BIngredient* card : game->menuShop->gameObject().GetComponentsInChildren<BIngredient>()) {
        if (!cheap && card->price() == 100) cheap = card;
        if (!dear && card->price() > 100) dear = card;
    }
    ASSERT_TRUE(cheap && dear);
    const Color cream = cheap->tPrice->color();
    EXPECT_LT(dear->tPrice->color().g, 0.4f) << "red";
    EXPECT_GT(dear->tPrice->color().r, 0.8f);

    auto press = [&](BIngredient& card) {
        // The picture, well away from the price tag.
        const Vector2 at = card.iProduct->gameObject().GetComponent<RectTransform>()->screenRect().center();
        auto& input = runtime.Service<PointerInput>();
        input.Inject({PointerEvent::Kind::Down, at, 0});
        Frames(1);
        input.Inject({PointerEvent::Kind::Up, at, 0});
        Frames(1);
    };
    const int dearStock = dear->item()->GetAmount();
    press(*dear);
    EXPECT_EQ(dear->item()->GetAmount(), dearStock);
    // The shake's angles are random: its widest swing over its frames, not one sampled frame.
    float widest = 0;
    for (int frame = 0; frame < 18; ++frame) {
        Frames(1);
        widest = std::max(widest, std::fabs(Math::DeltaAngle(0, dear->bBuy->transform().localEulerAngles().z)));
    }
    EXPECT_GT(widest, 0.5f) << "shaking";
    Frames(18);
    EXPECT_NEAR(Math::DeltaAngle(0, dear->bBuy->transform().localEulerAngles().z), 0.0f, 0.01f) << "and still again";

    const int cheapStock = cheap->item()->GetAmount();
    press(*cheap);
    EXPECT_EQ(cheap->item()->GetAmount(), cheapStock + 1);
    EXPECT_EQ(CoinModule::Total(), 0);
    EXPECT_NE(cheap->tPrice->color(), cream) << "nothing is affordable now";
}

// The book's effect icons are big enough to read from where the player stands at the smallest
// window (468 x 1012), and each lies wholly on its page: none is cut by the spine or the edge.
TEST_F(MainScene, TheBooksEffectIconsAreReadableAndOnTheirPage) {
    Screen::Size(468, 1012);
    ASSERT_NO_FATAL_FAILURE(Load());
    Frames(2);
    Book* book = Find<Book>();
    Camera* camera = KPBehaviour::CAM->kpCamera.get();
    ASSERT_TRUE(book && camera && !book->pages.empty());
    int icons = 0;
    for (const auto& leaf : book->pages) {
        ASSERT_TRUE(leaf);
        const Transform* paper = leaf->Find("Paper");
        ASSERT_TRUE(paper);
        const auto* filter = paper->gameObject().GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh());
        // The paper in the leaf's frame (its depth along z).
        const Vector3 lo = paper->localPosition() + filter->mesh()->boundsMin() * paper->localScale();
        const Vector3 hi = paper->localPosition() + filter->mesh()->boundsMax() * paper->localScale();
        for (const auto& child : leaf->gameObject().children()) {
            if (child->name() != "Effect") continue;
            const auto* sprite = child->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(sprite && sprite->sprite());
            const Vector2 own = sprite->sprite()->worldSize();
            const Vector2 size = own * child->transform().localScale().x;
            const Vector3 at = child->transform().localPosition();
            SCOPED_TRACE(leaf->gameObject().name() + " " + sprite->sprite()->path());
            EXPECT_GE(at.x - size.x / 2, lo.x + 0.02f) << "cut at the page edge";
            EXPECT_LE(at.x + size.x / 2, hi.x - 0.02f) << "cut at the spine";
            EXPECT_GE(at.z - size.y / 2, lo.z + 0.02f);
            EXPECT_LE(at.z + size.y / 2, hi.z - 0.02f);
            // Seen from the view's start pose: at least 18 pixels across.
            const Vector3 a = camera->WorldToScreenPoint(child->transform().TransformPoint({-own.x / 2, 0, 0}));
            const Vector3 b = camera->WorldToScreenPoint(child->transform().TransformPoint({own.x / 2, 0, 0}));
            EXPECT_GE(glm::length(Vector2(a) - Vector2(b)), 18.0f) << "too small to read";
            ++icons;
        }
    }
    EXPECT_GT(icons, 12);
}

}  // namespace
}  // namespace Kappora
