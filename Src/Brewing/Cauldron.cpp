/*
 * Takes a brew from thrown ingredients to a scored potion. StartMixing starts a tween that fills
 * the progress image, and its completion calls MixEnd. Meanwhile MixControl writes the stir
 * strength to _percent, and OnUpdate turns it into the water level that drives the display, gauge
 * and points. MixEnd leads through delayed calls to MixResult, CalculPoints and the customer.
 * Reset has to come before the next brew, because StartMixing clears neither the ingredients nor
 * the water level.
 */
#include "Brewing/Cauldron.h"

#include <algorithm>
#include <cmath>

#include "Brewing/Bubbles.h"
#include "Brewing/Effect.h"
#include "Brewing/FxHandler.h"
#include "Brewing/IngredientDrop.h"
#include "Brewing/Item.h"
#include "Brewing/Potion.h"
#include "Framework/GameAudio.h"
#include "Customers/Client.h"
#include "Customers/ClientHandler.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/PanGesture.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Framework/Game.h"
#include "Framework/Map.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuTutorial.h"
#include "Player/Cam.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(Cauldron)
void Cauldron::Reflect(Engine::TypeBuilder<Cauldron>& t) {
    t.Field("surface", &Cauldron::surface)
        .Field("mixTimer", &Cauldron::mixTimer)
        .Field("_mixUI", &Cauldron::_mixUI)
        .Field("_iFillMix", &Cauldron::_iFillMix)
        .Field("_sWater", &Cauldron::_sWater)
        .Field("_bubbles", &Cauldron::_bubbles)
        .Field("_failedPot", &Cauldron::_failedPot)
        .Field("_limit", &Cauldron::_limit)
        .Field("_limitParent", &Cauldron::_limitParent)
        .Field("_danger", &Cauldron::_danger)
        .Field("_dangerHard", &Cauldron::_dangerHard)
        .Field("_potions", &Cauldron::_potions);
}

namespace {
const Engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const Engine::Color kRed{1, 0, 0, 1};
const Engine::Color kWhite{1, 1, 1, 1};

// Compares first, so the calls made every frame by the gauge do not set a state the object already
// has.
void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}
Engine::Color LerpColor(const Engine::Color& a, const Engine::Color& b, float t) { return Engine::Color::Lerp(a, b, Engine::Math::Clamp01(t)); }

// The customer being served: the front of the live map's queue, if there is one.
Client* ServedClient() {
    if (!KPBehaviour::GAME || !KPBehaviour::GAME->map() || !KPBehaviour::GAME->map()->clientHandler()) return nullptr;
    return KPBehaviour::GAME->map()->clientHandler()->current().get();
}
}  // namespace

// ---- The rules ----

// The step is tuned per 1/60 s frame and scaled by the frame's length, so that the level moves
// at the same speed at any frame rate.
float Cauldron::NextWaterLevel(float level, float percent, float deltaTime) {
    // At rest the level falls 0.00125 a frame, so 0.5 runs dry in 400 frames, about 6.7 s. A full
    // stir adds 0.01125, filling it from 0.5 in 45 frames. The two balance at a strength of 0.1,
    // and the sign is ignored, so both directions raise the water.
    const float frames = deltaTime * 60.0f;
    return std::clamp(level + (-0.00125f + 0.0125f * std::fabs(percent)) * frames, 0.0f, 1.0f);
}

// The small addition absorbs rounding in summed frame times: 0.249999 s still counts as one tick.
// A full 6 s gives 24.
int Cauldron::TicksIn(double seconds) { return static_cast<int>(std::floor(seconds / POINT_TIMER + 1e-4)); }

Engine::Color Cauldron::WaterColor(const Engine::Color& base, const Engine::Color& mix, const Engine::Color& failed, float fill, float level) {
    // The progress blends base into mix, then low water pulls the result toward the failed colour.
    // At level 0.25 it is half failed; from 0.5 up there is no failed tint.
    return LerpColor(failed, LerpColor(base, mix, fill), std::min(2.0f * level, 1.0f));
}

Cauldron::Gauge Cauldron::GaugeFor(float w) {
    // Tested from the highest limit down, since a level of 0.96 passes all three tests. The two
    // danger signs are never on together.
    if (w >= 0.95f) return {false, true, kRed};
    if (w >= 0.875f) return {true, false, Engine::Color::Lerp(kYellow, kRed, 0.5f)};
    if (w >= 0.8f) return {true, false, kYellow};
    return {false, false, kWhite};
}

// Too little or too much water earns a fifth of the points. Both limits belong to the poor range.
float Cauldron::TickPoints(float w) { return (w <= 0.25f || w >= 0.95f) ? 20.0f : 100.0f; }

float Cauldron::StirStrength(const Engine::Vector2& o, const Engine::Vector2& last, const Engine::Vector2& c) {
    const Engine::Vector2 u = last - o;
    const Engine::Vector2 v = c - o;
    // A point exactly on the centre has no direction, and normalizing it would divide by zero.
    if (glm::length(u) == 0.0f || glm::length(v) == 0.0f) return 0.0f;
    const Engine::Vector2 nu = glm::normalize(u), nv = glm::normalize(v);
    // The cross product gives the sign and the dot product the side, so the angle runs from -180
    // to 180 degrees and keeps the direction of the stir.
    const float a = std::atan2(nu.x * nv.y - nu.y * nv.x, glm::dot(nu, nv)) * Engine::Math::Rad2Deg;
    if (a == 0.0f) return 0.0f;
    // A step of 45 degrees gives 0.25, and the same step the other way gives -0.25.
    return std::copysign(std::min(std::fabs(a), MAX_SPEED) / MAX_SPEED, a);
}

// The mix is taken by value because matched effects are erased from it; what is left over goes to
// the customer.
Cauldron::Score Cauldron::CalculScore(const std::vector<std::shared_ptr<Effect>>& desired, std::vector<std::shared_ptr<Effect>> mix,
                                      float points, float level) {
    const auto equalTo = [](const std::shared_ptr<Effect>& wanted) {
        return [&wanted](const std::shared_ptr<Effect>& e) { return e && wanted && e->Equals(*wanted); };
    };
    // Counted on the whole mix before anything is erased, so one matching effect satisfies two
    // equal wishes.
    int missing = 0;
    for (const auto& wanted : desired)
        if (std::none_of(mix.begin(), mix.end(), equalTo(wanted))) ++missing;
    for (const auto& wanted : desired) {
        // Erases one copy for each wish; further copies of the same effect stay in the remainder.
        auto found = std::find_if(mix.begin(), mix.end(), equalTo(wanted));
        if (found != mix.end()) mix.erase(found);
    }
    Score score;
    // Three wishes all met, 2400 points and a level of 0.5 give 3 stars. With the default 6 s,
    // 2400 is the maximum of 24 ticks at 100, so a single poor tick (2320) costs a star. One
    // missing effect and low water on top leave 1, a fail.
    score.stars = static_cast<int>(desired.size()) - missing - (points < 2400.0f ? 1 : 0) - (level < 0.25f ? 1 : 0);
    score.status = score.stars >= 2 ? MixStatus_e::Success : MixStatus_e::Fail;
    score.remaining = std::move(mix);
    return score;
}

// ---- Lifecycle ----

void Cauldron::OnCreate() {
    Interactable::OnCreate();
    _ingredients.clear();
    if (surface) {
        _liquidRb = Engine::Ref<Engine::Rigidbody>(surface->GetComponent<Engine::Rigidbody>());
        if (_liquidRb) _liquidRb->maxAngularVelocity(MAX_LIQUID_ANGULAR_VELOCITY);
        // The resting position, colour and scale are saved before a mix changes them, and Reset
        // puts them back.
        _baseSurfacePos = surface->position();
    }
    if (_sWater) {
        _baseColor = _sWater->color();
        _bScaleWater = _sWater->transform().localScale();
    }
}

void Cauldron::OnStart() {
    Interactable::OnStart();
    _firstMix = true;
    _firstMixing = true;
    SetShown(_danger, false);
    SetShown(_dangerHard, false);
    _percent = 0;
    if (surface) _planePoint = surface->position();
    _planeNormal = {0, -1, 0};
}

void Cauldron::OnUpdate() {
    Interactable::OnUpdate();
    const float dt = Engine::Time::deltaTime();
    // Only compared with CHECK_TIME, so it need not grow any further once that is reached.
    if (_timer < CHECK_TIME) _timer += dt;
    if (_start && PLAYER && PLAYER->isControllable()) UpdateMix(dt);
}

void Cauldron::UpdateMix(float deltaTime) {
    // The water moves first, so that the display, the gauge and the points all use this frame's
    // level.
    UpdateWater(deltaTime);
    UpdateWaterDisplay(deltaTime);
    UpdateGauge();
    UpdateMixPoints(deltaTime);
}

void Cauldron::Reset() {
    StopAllRoutines();  // the pending delayed steps of a mix
    _ingredients.clear();
    for (const auto& drop : _drops)
        if (drop) Engine::Destroy(&drop->gameObject());
    _drops.clear();
    _landed = 0;
    ++_dropBatch;
    _percent = 0;
    // Half full lies in the range that earns full points and shows no warning.
    _percentWater = 0.5f;
    if (_sWater) _sWater->transform().localScale(_bScaleWater);
    if (_liquidRb) _liquidRb->angularVelocity({0, 0, 0});
    if (surface) surface->position(_baseSurfacePos);
    _lastPoint = {0, 0};
    _timer = 0;
    _start = false;
    GameAudio::StopStirring();
    if (_sWater) _sWater->color(_baseColor);
    SetShown(_mixUI, false);
    if (_iFillMix) {
        // This tween's completion calls MixEnd, so emptying the bar without killing it would let
        // the cancelled mix finish later.
        Engine::Tween::Kill(_iFillMix.get());
        _iFillMix->fillAmount(0);
    }
    if (_bubbles) SetShown(Engine::Ref<Engine::GameObject>(&_bubbles->gameObject()), false);
    _timerPoints = 0;
    _mixTime = 0;
    _ticks = 0;
    SetShown(_limitParent, false);
    SetShown(_danger, false);
    SetShown(_dangerHard, false);
}

// ---- Intake ----

void Cauldron::SinkDrops() {
    for (const auto& drop : _drops)
        if (drop) drop->Sink();
    // Sinking units leave the list, so a later Reset does not destroy them.
    _drops.clear();
    _landed = 0;
    ++_dropBatch;
}

void Cauldron::AddIngredient(Engine::Ref<Item> item) {
    if (!item) return;
    // Stored before the model is looked at: an item without one still counts in the mix, though
    // nothing is thrown.
    _ingredients.push_back(item);
    if (!item->model) return;
    Engine::Transform* parent = (GAME && GAME->map()) ? &GAME->map()->transform() : nullptr;
    const Engine::Transform& from = item->transform();
    Engine::GameObject* copy = Engine::Instantiate(*item->model, from.position(), from.rotation(), parent);
    if (!copy) return;
    Engine::Transform& node = copy->transform();
    // Only x is read, so the item's scale is taken to be the same on each axis.
    node.localScale(node.localScale() * from.localScale().x);

    if (_ingredients.size() >= 3 && _firstMix) ShowTuto();

    // Spread over the liquid so that several units float apart.
    const Engine::Vector2 offset = Engine::Random::InsideUnitCircle() * DROP_SPREAD;
    auto* drop = copy->AddComponent<IngredientDrop>();
    Engine::Ref<Cauldron> self(this);
    // The batch number is copied at the throw. A unit thrown in batch 2 that lands when the batch
    // is 3 plays its sound but leaves the count alone.
    drop->Throw(surface, offset, [self, batch = _dropBatch] {
        if (!self) return;
        if (self->_dropBatch == batch) ++self->_landed;  // not one landing after the mix started
        GameAudio::Play(GameAudio::Sound_e::Drop, &self->transform());
    });
    _drops.emplace_back(drop);
}

void Cauldron::Select() {
    Interactable::Select();
    // A mix needs at least three units, the same number at which AddIngredient shows the mix hint.
    if (GAME && GAME->menuGame && GAME->menuGame->bMix) GAME->menuGame->bMix->gameObject().SetActive(_ingredients.size() > 2);
    if (GAME && GAME->tutorial) SetTutorialHint(GAME->tutorial->mix, false);
}

void Cauldron::Unselect() {
    Interactable::Unselect();
    if (GAME && GAME->menuGame && GAME->menuGame->bMix) GAME->menuGame->bMix->gameObject().SetActive(false);
}

void Cauldron::SetTutorialHint(Engine::Ref<Engine::GameObject> hint, bool shown) { SetShown(hint, shown); }

void Cauldron::ShowTuto() {
    _firstMix = false;
    if (!GAME || !GAME->tutorial) return;
    SetTutorialHint(GAME->tutorial->ingredients, false);
    SetTutorialHint(GAME->tutorial->mix, true);
}

void Cauldron::Show2ndTuto() {
    _firstMixing = false;
    if (GAME && GAME->tutorial) SetTutorialHint(GAME->tutorial->mixing, true);
}

// ---- The water ----

void Cauldron::UpdateWater(float deltaTime) { _percentWater = NextWaterLevel(_percentWater, _percent, deltaTime); }

void Cauldron::UpdateWaterDisplay(float deltaTime) {
    const float w = _percentWater;
    // At level 0.5 the height and the water's scale both come to 0.8, and the bubbles' scale below
    // to 0.975.
    const float h = Engine::Math::Lerp(MIN_HEIGHT, MAX_HEIGHT, w);
    const float s = Engine::Math::Lerp(MIN_SCALE, MAX_SCALE, w);
    // The bar's fill doubles as the progress of the colour change; without a bar the water keeps
    // its base colour.
    const float fill = _iFillMix ? _iFillMix->fillAmount() : 0.0f;
    const Engine::Color color = WaterColor(_baseColor, _mixColor, _failedPot, fill, w);
    if (_sWater) {
        _sWater->transform().localScale({s, s, s});
        _sWater->color(color);
    }
    if (surface) {
        const Engine::Vector3 world = surface->position();
        const Engine::Vector3 target{world.x, h, world.z};
        // Half the way each 1/60 s, whatever the frame rate.
        const float follow = 1.0f - std::pow(0.5f, deltaTime * 60.0f);
        surface->localPosition(glm::mix(surface->localPosition(), target, follow));
    }
    if (_bubbles) {
        const float b = Engine::Math::Lerp(0.5f, 1.45f, w);
        _bubbles->transform().localScale({b, b, b});
        _bubbles->UpdateBubblesColor(color);
    }
}

void Cauldron::UpdateGauge() {
    const Gauge gauge = GaugeFor(_percentWater);
    SetShown(_dangerHard, gauge.dangerHard);
    SetShown(_danger, gauge.danger);
    if (_limit) _limit->color(gauge.color);
}

// Ticks are counted from the stirring time elapsed: what one frame carries past a tick counts
// toward the next, so every frame rate gives a 6 s mix its 24 ticks.
void Cauldron::UpdateMixPoints(float deltaTime) {
    _mixTime += deltaTime;
    // Capped at the ticks of a whole mix, so that a late frame cannot give a 25th in 6 s.
    const int due = std::min(TicksIn(_mixTime), TicksIn(mixTimer));
    // A long first frame of 0.6 s gives two ticks, both rated at the current level, and leaves 0.1
    // s in _timerPoints.
    for (; _ticks < due; ++_ticks) _points += TickPoints(_percentWater);
    _timerPoints = static_cast<float>(_mixTime - _ticks * static_cast<double>(POINT_TIMER));
}

// ---- The mix ----

void Cauldron::StartMixing() {
    SinkDrops();
    _points = 0;
    _start = true;
    _mixTime = 0;
    _ticks = 0;
    _timerPoints = 0;
    Engine::Color sum{0, 0, 0, 1};
    for (const auto& item : _ingredients)
        if (item) sum = sum + item->color;
    SetShown(_mixUI, true);
    const float count = static_cast<float>(_ingredients.size());
    // The plain average of the ingredients' colours. An empty cauldron keeps black instead of
    // dividing by zero.
    _mixColor = count > 0 ? sum * (1.0f / count) : sum;
    // Transparency comes from the water itself, whatever the summed alphas give.
    _mixColor.a = _baseColor.a;
    if (_bubbles) SetShown(Engine::Ref<Engine::GameObject>(&_bubbles->gameObject()), true);
    if (Client* client = ServedClient()) client->HideUI();
    SetShown(_limitParent, true);
    if (_firstMixing) Show2ndTuto();
    if (GAME) GAME->PrepareMenus();
    if (_iFillMix) {
        Engine::Image* bar = _iFillMix.get();
        Engine::Ref<Cauldron> self(this);
        // The bar is also passed as the tween's target, which is what lets Reset find and kill it.
        Engine::Tween::To<float>([bar] { return bar->fillAmount(); }, [bar](float f) { bar->fillAmount(f); }, 1.0f, mixTimer, bar)
            .SetEase(Engine::Ease::Linear)
            .OnComplete([self] {
                if (self) self->MixEnd();
            });
    }
}

void Cauldron::MixControl(Engine::PanGesture& pan) {
    if (!_start) return;
    const Engine::Vector2 focus{pan.focusX(), pan.focusY()};
    Engine::Transform* spoon = PLAYER && PLAYER->spoon ? PLAYER->spoon.get() : nullptr;
    // Moves the spoon relative to its present height, after killing an unfinished move that would
    // write to the same height.
    const auto moveSpoonHeight = [spoon](float by) {
        if (!spoon) return;
        Engine::Tween::Kill(spoon);
        const float target = spoon->position().y + by;
        Engine::Tween::To<float>([spoon] { return spoon->position().y; },
                                 [spoon](float y) {
                                     // The position is read afresh each step, so the tween changes
                                     // only the height and keeps the x and z set by MoveSpoon.
                                     Engine::Vector3 p = spoon->position();
                                     p.y = y;
                                     spoon->position(p);
                                 },
                                 target, 0.25f, spoon)
            .SetEase(Engine::Ease::Linear);
    };
    switch (pan.state()) {
        case Engine::GestureState::Began: {
            _timer = 0;
            _lastPoint = focus;
            // Has to come before the dip, whose target is worked out from the height the spoon has
            // at that moment.
            MoveSpoon(focus);
            moveSpoonHeight(-1.0f);
            if (spoon) {
                Engine::Ref<Engine::GameObject> splash = FxHandler::Get("WaterSplash");
                const float height = surface ? surface->position().y : 0.0f;
                Engine::Transform* parent = (GAME && GAME->map()) ? &GAME->map()->transform() : nullptr;
                if (splash)
                    Engine::Instantiate(*splash, Engine::Vector3{spoon->position().x, height, spoon->position().z}, Engine::Quaternion{1, 0, 0, 0},
                                        parent);
            }
            if (GAME && GAME->tutorial) SetTutorialHint(GAME->tutorial->mixing, false);
            break;
        }
        case Engine::GestureState::Executing:
            // Samples lie at least 0.05 s apart, about three frames at 60 a second, so that each
            // angle spans a measurable movement. RotateWater sets the timer back to zero.
            if (_timer >= CHECK_TIME) {
                if (GAME && GAME->tutorial) SetTutorialHint(GAME->tutorial->mixing, false);
                RotateWater(focus);
                MoveSpoon(focus);
                GameAudio::Stirring();
            }
            break;
        case Engine::GestureState::Ended:
            // Without this the last stir strength would go on raising the water after the finger
            // is lifted.
            _percent = 0;
            moveSpoonHeight(1.0f);
            break;
        default:
            break;
    }
}

void Cauldron::RotateWater(const Engine::Vector2& focus) {
    const Engine::Vector2 center = PLAYER ? PLAYER->screenCenter() : Engine::Vector2{0, 0};
    const float b = StirStrength(center, _lastPoint, focus);
    if (_liquidRb) _liquidRb->AddRelativeTorque({0, 0, b * MAX_SPEED}, Engine::ForceMode::Acceleration);
    // Kept until the next sample or the end of the gesture, so the frames in between still count
    // as stirring.
    _percent = b;
    _timer = 0;
    _lastPoint = focus;
}

void Cauldron::MoveSpoon(const Engine::Vector2& focus) {
    if (!CAM || !CAM->kpCamera || !PLAYER || !PLAYER->spoon) return;
    const Engine::Ray ray = CAM->kpCamera->ScreenPointToRay(focus);
    const float denom = glm::dot(_planeNormal, ray.direction);
    // A ray almost parallel to the plane has no usable crossing, and the division below would blow
    // up.
    if (std::fabs(denom) < 1e-6f) return;
    // From a height of 10, looking straight down at a plane at 0.8, this gives 9.2 / 1 = 9.2 units
    // along the ray.
    const float distance = glm::dot(_planePoint - ray.origin, _planeNormal) / denom;
    // The plane lies behind the camera, so the spoon stays where it is.
    if (distance <= 0) return;
    PLAYER->spoon->position(ray.GetPoint(distance) - Engine::Math::Up * 0.2f);
}

void Cauldron::MixEnd() {
    // The whole mix time has passed: a tick due at its very end counts even when the timer ran
    // out before this frame's tick step.
    _mixTime = std::max(_mixTime, static_cast<double>(mixTimer));
    // A zero step adds the ticks still due without adding time; it must run before the points are
    // scored.
    UpdateMixPoints(0);
    _start = false;
    GameAudio::StopStirring();
    if (PLAYER) {
        // A height move still running would go on pulling the spoon after ResetSpoon.
        if (PLAYER->spoon) Engine::Tween::Kill(PLAYER->spoon.get());
        PLAYER->ResetSpoon();
        PLAYER->ResetCharacter();
    }
    SetShown(_mixUI, false);
    SetShown(_limitParent, false);
    SetShown(_danger, false);
    SetShown(_dangerHard, false);
    // Reset stops the pending routines, so a reset within this half second means no potion
    // appears.
    InvokeCallback(0.5f, [this] { MixResult(); });
}

void Cauldron::MixResult() {
    Engine::Transform* parent = (GAME && GAME->map()) ? &GAME->map()->transform() : nullptr;
    const Engine::Vector3 spawn{0, 5.5f, 0};
    const Engine::Quaternion none{1, 0, 0, 0};
    if (Engine::Ref<Engine::GameObject> explosion = FxHandler::Get("FX_Explosion")) Engine::Instantiate(*explosion, spawn, none, parent);
    Engine::Ref<Potion> potion;
    if (!_potions.empty()) {
        const Engine::Ref<Potion>& chosen = _potions[Engine::Random::Range(0, static_cast<int>(_potions.size()))];
        if (chosen) potion = Engine::Ref<Potion>(Engine::Instantiate(*chosen, spawn, none, parent));
    }
    if (potion) {
        // Takes the water's last shown colour, including any failed tint from a low level.
        potion->color(_sWater ? _sWater->color() : _mixColor);
        potion->percent(_percentWater);
        GameAudio::Play(GameAudio::Sound_e::PotionPop, &potion->transform());
        Engine::Transform& node = potion->transform();
        Engine::Tween::To<Engine::Vector3>([&node] { return node.localScale(); }, [&node](Engine::Vector3 s) { node.localScale(s); },
                                           Engine::Vector3{7.5f, 7.5f, 7.5f}, 1.0f, &node)
            .SetEase(Engine::Ease::OutBack);
    }
    if (PLAYER) PLAYER->isControllable(false);
    // Runs with a null potion too, so the verdict is still worked out when none was made.
    CalculPoints(potion);
}

void Cauldron::CalculPoints(Engine::Ref<Potion> potion) {
    std::vector<std::shared_ptr<Effect>> mix;
    // Each unit adds its own effects, so two units of one ingredient give two copies of each.
    for (const auto& item : _ingredients)
        if (item) mix.insert(mix.end(), item->data.effects.begin(), item->data.effects.end());
    std::vector<std::shared_ptr<Effect>> desired;
    // With no customer the wish list is empty, the stars cannot rise above 0 and the verdict is a
    // fail.
    if (Client* client = ServedClient()) desired = client->desiredEffects;
    Score score = CalculScore(desired, std::move(mix), _points, _percentWater);
    // From here _points holds the star count instead of the tick points: 2400 becomes 3, and a
    // negative result becomes 0.
    _points = static_cast<float>(std::max(score.stars, 0));
    // The customer is looked up again after the delay, since the front of the queue may have
    // changed or be empty by then.
    InvokeCallback(1.5f, [potion, status = score.status, effects = std::move(score.remaining)] {
        if (Client* client = ServedClient()) client->GetPotion(potion, status, effects);
    });
}

}  // namespace Kappora
