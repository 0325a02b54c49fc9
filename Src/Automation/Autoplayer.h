#pragma once
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/System.h"

namespace Engine {
class GameObject;
class Button;
}  // namespace Engine

namespace Kappora {

class Item;

// The built-in player of --autoplay. It plays through the pointer only, as a person would: drags
// to turn the view onto the ingredients the customer's wish needs, taps the picker's add button,
// turns onto the cauldron, taps mix, stirs in circles keeping the water level in the safe band,
// takes the income (every third level by watching a rewarded advertisement), closes the
// advertisements that appear, tops up low stocks in the shop and closes it for the next level. It reads the
// game's state to decide, and never calls a game operation.
class Autoplayer final : public Engine::System {
public:
    void Start(int levels);
    // Finished: every level played, or given up (failure() says why).
    bool finished() const { return _finished; }
    // Why the player gave up: a step made no progress for StallSeconds of game time; empty otherwise.
    const std::string& failure() const { return _failure; }
    static constexpr float StallSeconds = 120.0f;
    int levelsPlayed() const { return _levelsPlayed; }

    // Events are queued after the frame's behaviours ran, for the next frame's input step.
    void OnLateUpdate() override;

private:
    enum class Phase { Idle, WaitOrder, AimItem, AddItem, AimCauldron, TapMix, WaitMix, Stir, WaitComplete, Shop, LeaveShop, Done };

    void Decide();
    bool HandleAdvertisement();
    void PlanIngredients();
    // Queues a drag that turns the view towards a world point; false when it is close enough.
    bool AimAt(const Engine::Vector3& target);
    void Tap(const Engine::Button& button);
    void Tap(Engine::Vector2 at);
    void Down(Engine::Vector2 at);
    void Move(Engine::Vector2 at);
    void Up(Engine::Vector2 at);
    static bool Shown(const Engine::Button* button);
    void Go(Phase phase);

    Phase _phase = Phase::Idle;
    int _levels = 0;
    int _levelsPlayed = 0;
    bool _finished = false;
    int _wait = 0;          // frames to let pass before the next decision
    int _phaseFrames = 0;   // frames spent in the current phase
    double _phaseSeconds = 0;  // unscaled game time spent in the current phase
    std::string _failure;
    std::vector<Engine::Ref<Item>> _plan;
    size_t _next = 0;
    size_t _ingredientsBefore = 0;
    // A drag in progress: frames left and the per-frame step.
    int _dragFrames = 0;
    Engine::Vector2 _dragAt{0, 0};
    Engine::Vector2 _dragStep{0, 0};
    // Stirring.
    float _stirAngle = 0;
    int _shopTaps = 0;
    bool _reported = false;  // the income of this level was logged
    bool _rewardTried = false;  // a rewarded advertisement was asked for at this level's end
};

}  // namespace Kappora
