#pragma once
#include <vector>

#include "Engine/Tween/Tweener.h"
#include "Menus/AMenu.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

namespace Kappora {

// The screen that closes every served customer: the mix's stars, the level just played and an
// income drawn from the stars' band. The player takes the income (after an interstitial) or
// triples it with a rewarded advertisement; leaving pays it and opens the shop, and closing that
// shop starts the next level.
class MenuComplete : public AMenu {
    ENGINE_OBJECT(MenuComplete, AMenu)

    struct Band {
        int from;  // included
        int to;    // excluded
    };
    // The income band of a star score (3 and any other value: the top band).
    static Band IncomeBand(int stars);
    static constexpr float STAR_STEP = 0.25f;
    static constexpr float STAR_POP_TIME = 0.25f;
    static constexpr float STAR_SHAKE_TIME = 0.5f;
    static constexpr float COUNT_TIME = 1.0f;
    static constexpr float NOTHANKS_DELAY = 1.0f;
    static constexpr float REWARD_LEAVE_DELAY = 1.5f;
    static constexpr int REWARD_FACTOR = 3;

    Engine::Ref<Engine::Text> tLevel;
    std::vector<Engine::Ref<Engine::Image>> iStarsOn;
    Engine::Ref<Engine::Text> tIncomes;
    Engine::Ref<Engine::Button> bRewarded;
    Engine::Ref<Engine::Button> bNothanks;

    void Display() override;

    int incomes() const { return _incomes; }
    int starsNb() const { return _starsNb; }

    // True once after the screen was left for the shop: the shop's closing starts the next level.
    bool TakeNextLevel();

protected:
    void OnStart() override;

private:
    void OnRewarded(bool ok);
    void AnimateIncome(int total, float time);
    void Leave();

    int _incomes = 0;
    int _starsNb = 0;
    bool _nextLevelPending = false;
    Engine::RoutineId _nothanksShow = 0;  // the pending show of bNothanks
    Engine::Tweener _incomeCount;
};

}  // namespace Kappora
