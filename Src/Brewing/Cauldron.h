#pragma once
#include <memory>
#include <vector>

#include "Brewing/Interactable.h"
#include "Engine/Core/Math.h"

namespace Engine {
class GameObject;
class Image;
class PanGesture;
class Rigidbody;
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace Kappora {

class Bubbles;
class Effect;
class IngredientDrop;
class Item;
class Potion;

// The brewing vessel: it takes ingredients one unit at a time, runs the timed stirring of a mix
// with its simulated water level, then makes the potion and scores it against the order.
class Cauldron : public Interactable {
    ENGINE_OBJECT(Cauldron, Interactable)

    enum class MixStatus_e : int32_t { Fail = 0, Success = 1 };

    static constexpr float MAX_HEIGHT = 1.4f;
    static constexpr float MIN_HEIGHT = 0.2f;
    static constexpr float MAX_SCALE = 1.1f;
    static constexpr float MIN_SCALE = 0.5f;
    static constexpr float CHECK_TIME = 0.05f;
    static constexpr float MAX_LIQUID_ANGULAR_VELOCITY = 30.0f;
    static constexpr float MAX_SPEED = 180.0f;
    static constexpr float MIX_TIMER = 6.0f;
    static constexpr float POINT_TIMER = 0.25f;
    static constexpr float DROP_SPREAD = 0.9f;  // how far from the middle a thrown unit lands

    // The warning gauge for a water level.
    struct Gauge {
        bool danger = false;
        bool dangerHard = false;
        Engine::Color color{1, 1, 1, 1};
    };
    // What a finished mix gives: its stars (may be negative before clamping), the verdict and the
    // effects the customer receives.
    struct Score {
        int stars = 0;
        MixStatus_e status = MixStatus_e::Fail;
        std::vector<std::shared_ptr<Effect>> remaining;
    };

    // The rules of the mix, as plain functions of their inputs.
    static float NextWaterLevel(float level, float percent, float deltaTime = 1.0f / 60);
    // The mix-point ticks due after `seconds` of stirring.
    static int TicksIn(double seconds);
    static Engine::Color WaterColor(const Engine::Color& base, const Engine::Color& mix, const Engine::Color& failed, float fill,
                                    float level);
    static Gauge GaugeFor(float level);
    static float TickPoints(float level);
    static float StirStrength(const Engine::Vector2& center, const Engine::Vector2& last, const Engine::Vector2& current);
    static Score CalculScore(const std::vector<std::shared_ptr<Effect>>& desired, std::vector<std::shared_ptr<Effect>> mixEffects,
                             float points, float level);

    const std::vector<Engine::Ref<Item>>& ingredients() const { return _ingredients; }
    // The units thrown in that have reached the liquid since the last mix started.
    int landed() const { return _landed; }
    float points() const { return _points; }
    void points(float value) { _points = value; }
    bool start() const { return _start; }
    void start(bool value) { _start = value; }
    float percentWater() const { return _percentWater; }
    float percent() const { return _percent; }
    const Engine::Color& mixColor() const { return _mixColor; }

    Engine::Ref<Engine::Transform> surface;
    float mixTimer = MIX_TIMER;

    void AddIngredient(Engine::Ref<Item> item);
    void Reset();
    void Select() override;
    void Unselect() override;
    void StartMixing();
    void MixControl(Engine::PanGesture& pan);

    // The mix-time work of one frame: water level, display, gauge and mix-point tick.
    void UpdateMix(float deltaTime);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateWater(float deltaTime);
    void UpdateWaterDisplay(float deltaTime);
    void UpdateGauge();
    void UpdateMixPoints(float deltaTime);
    void RotateWater(const Engine::Vector2& focus);
    void MoveSpoon(const Engine::Vector2& focus);
    void MixEnd();
    void MixResult();
    void CalculPoints(Engine::Ref<Potion> potion);
    void ShowTuto();
    void Show2ndTuto();
    void SetTutorialHint(Engine::Ref<Engine::GameObject> hint, bool shown);
    // The mix starts: the units floating in the liquid sink, and the count starts again.
    void SinkDrops();

    std::vector<Engine::Ref<Item>> _ingredients;
    std::vector<Engine::Ref<IngredientDrop>> _drops;  // weak: the copies belong to the map
    int _landed = 0;
    int _dropBatch = 0;  // counts the mixes started and resets, so a late landing is not counted
    float _points = 0;
    Engine::Ref<Engine::GameObject> _mixUI;
    Engine::Ref<Engine::Image> _iFillMix;
    Engine::Ref<Engine::SpriteRenderer> _sWater;
    Engine::Ref<Bubbles> _bubbles;
    Engine::Color _failedPot{0, 0, 0, 1};
    Engine::Ref<Engine::Image> _limit;
    Engine::Ref<Engine::GameObject> _limitParent;
    Engine::Ref<Engine::GameObject> _danger;
    Engine::Ref<Engine::GameObject> _dangerHard;
    std::vector<Engine::Ref<Potion>> _potions;
    bool _start = false;
    float _percent = 0;
    float _percentWater = 0.5f;
    Engine::Color _baseColor{1, 1, 1, 1};
    Engine::Vector3 _baseSurfacePos{0, 0, 0};
    Engine::Ref<Engine::Rigidbody> _liquidRb;
    Engine::Vector2 _lastPoint{0, 0};
    float _timer = 0;
    // The plane at the surface's starting height: a point on it and its normal (pointing down).
    Engine::Vector3 _planePoint{0, 0, 0};
    Engine::Vector3 _planeNormal{0, -1, 0};
    Engine::Color _mixColor{0, 0, 0, 1};
    float _timerPoints = 0;  // time since the last tick
    double _mixTime = 0;     // stirring time of this mix
    int _ticks = 0;          // ticks given in this mix
    Engine::Vector3 _bScaleWater{1, 1, 1};
    bool _firstMix = true;
    bool _firstMixing = true;
};

}  // namespace Kappora
