// The first level's hints as a new player meets them, played by the built-in player: never two
// hints on screen over each other, none over a customer's wish or face, none over the level-complete
// screen, none in the next level; at the three window sizes the game meets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Customers/Client.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/UI/RectTransform.h"
#include "Framework/Game.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuTutorial.h"

namespace Kappora {
namespace {

struct Hint {
    std::string name;
    Engine::Rect rect;
};

// The hints shown now, with the screen rectangle of their bubble and hand.
std::vector<Hint> ShownHints() {
    std::vector<Hint> shown;
    const auto& tutorial = KPBehaviour::GAME->tutorial;
    if (!tutorial || !tutorial->gameObject().activeInHierarchy()) return shown;
    for (const auto& hint : {tutorial->look, tutorial->book, tutorial->ingredients, tutorial->potion, tutorial->mix, tutorial->mixing}) {
        if (!hint || !hint->activeInHierarchy()) continue;
        for (const auto* part : hint->GetComponentsInChildren<Engine::RectTransform>())
            if (part != hint->GetComponent<Engine::RectTransform>()) shown.push_back({hint->name() + "/" + part->gameObject().name(), part->screenRect()});
    }
    return shown;
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The screen rectangle of a mesh as the main camera sees it.
Engine::Rect OnScreen(const Engine::MeshFilter& filter) {
    const Engine::Camera* camera = Engine::Camera::main();
    const auto& mesh = filter.mesh();
    if (!camera || !mesh) return {};
    const Engine::Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    Engine::Vector2 a(1e9f), b(-1e9f);
    for (int c = 0; c < 8; ++c) {
        const Engine::Vector3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        const Engine::Vector3 p = camera->WorldToScreenPoint(filter.transform().TransformPoint(corner));
        if (p.z <= 0) return {};
        a = glm::min(a, Engine::Vector2(p));
        b = glm::max(b, Engine::Vector2(p));
    }
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// What a hint must leave in sight: the wish bubble of every customer showing one, and the face of
// the customer at the counter.
std::vector<Hint> WishesAndFaces(Engine::Runtime& runtime) {
    std::vector<Hint> out;
    for (Engine::GameObject* root : runtime.activeScene().rootObjects())
        for (Client* client : root->GetComponentsInChildren<Client>()) {
            Engine::Transform* bubble = client->transform().Find("WishCanvas/Bubble");
            if (!bubble || !bubble->gameObject().activeInHierarchy()) continue;
            if (const auto* rect = bubble->gameObject().GetComponent<Engine::RectTransform>()) out.push_back({"the wish bubble", rect->screenRect()});
            for (Engine::MeshFilter* part : client->gameObject().GetComponentsInChildren<Engine::MeshFilter>())
                if (part->gameObject().name() == "Head") out.push_back({"the customer's face", OnScreen(*part)});
        }
    return out;
}

class Tutorial : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Tutorial, HintsNeverOverlapAndAreGoneOnceTheFirstLevelIsOver) {
    HeadlessGame game(GetParam().first, GetParam().second);
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(2);
    int overlaps = 0, overComplete = 0, inLevelTwo = 0, overWish = 0, besideWish = 0;
    game.StepUntil(
        [&] {
            const std::vector<Hint> shown = ShownHints();
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j)
                    if (shown[i].name.substr(0, shown[i].name.find('/')) != shown[j].name.substr(0, shown[j].name.find('/')) &&
                        Overlap(shown[i].rect, shown[j].rect) && overlaps++ < 3)
                        ADD_FAILURE() << shown[i].name << " is drawn over " << shown[j].name;
            const std::vector<Hint> keep = WishesAndFaces(game.runtime());
            if (!shown.empty() && keep.size() >= 2) ++besideWish;
            for (const Hint& hint : shown)
                for (const Hint& keep : keep)
                    if (Overlap(hint.rect, keep.rect) && overWish++ < 3) ADD_FAILURE() << hint.name << " covers " << keep.name;
            const auto& complete = KPBehaviour::GAME->menuComplete;
            if (complete && complete->gameObject().activeInHierarchy() && !shown.empty() && overComplete++ < 3)
                ADD_FAILURE() << shown.front().name << " shows with the level-complete screen";
            if (player.levelsPlayed() >= 1 && !shown.empty() && inLevelTwo++ < 3) ADD_FAILURE() << shown.front().name << " shows in level 2";
            return player.finished();
        },
        60 * 120);
    ASSERT_TRUE(player.finished());
    EXPECT_GT(besideWish, 0) << "no hint was ever shown beside a customer's wish";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, Tutorial, ::testing::Values(std::pair{468, 1012}, std::pair{540, 1170}, std::pair{720, 1400}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace Kappora
