// The first level's hints as a new player meets them, played by the built-in player: never two
// hints on screen over each other, none over the level-complete screen, none in the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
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

TEST(Tutorial, HintsNeverOverlapAndAreGoneOnceTheFirstLevelIsOver) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(2);
    int overlaps = 0, overComplete = 0, inLevelTwo = 0;
    game.StepUntil(
        [&] {
            const std::vector<Hint> shown = ShownHints();
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j)
                    if (shown[i].name.substr(0, shown[i].name.find('/')) != shown[j].name.substr(0, shown[j].name.find('/')) &&
                        Overlap(shown[i].rect, shown[j].rect) && overlaps++ < 3)
                        ADD_FAILURE() << shown[i].name << " is drawn over " << shown[j].name;
            const auto& complete = KPBehaviour::GAME->menuComplete;
            if (complete && complete->gameObject().activeInHierarchy() && !shown.empty() && overComplete++ < 3)
                ADD_FAILURE() << shown.front().name << " shows with the level-complete screen";
            if (player.levelsPlayed() >= 1 && !shown.empty() && inLevelTwo++ < 3) ADD_FAILURE() << shown.front().name << " shows in level 2";
            return player.finished();
        },
        60 * 120);
    ASSERT_TRUE(player.finished());
}

}  // namespace
}  // namespace Kappora
