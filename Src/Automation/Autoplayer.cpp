/*
 * Plays the game one small decision at a time, as a state machine driven from OnLateUpdate once
 * Start has left the idle phase. A late update deals first with a full-screen advertisement, then
 * the stall limits, then a drag in progress, then the wait countdown, and calls Decide only when
 * none of these took the frame. Decide reads the game's state and answers with pointer events or
 * with Go, which enters a phase and zeroes its counters. PlanIngredients fills _plan, which
 * AimItem and AddItem walk through with _next; AimAt starts the drags that OnLateUpdate carries
 * on.
 */
#include "Automation/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "Brewing/BIngredient.h"
#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Customers/Client.h"
#include "Customers/ClientHandler.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Framework/CoinModule.h"
#include "Framework/Game.h"
#include "Framework/Map.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Player/Cam.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

constexpr int PhaseTimeout = 60 * 20;   // frames before a stuck step is given up
constexpr int DragFrames = 4;           // frames one aiming drag is spread over
constexpr float AimTolerance = 0.4f;    // degrees
constexpr float WaterTarget = 0.6f;     // the middle of the safe band 0.3 .. 0.9
constexpr int LowStock = 3;
constexpr int RewardedEvery = 3;        // levels between two rewarded advertisements watched

// Null when there is no game, map, client handler or current client, so callers need a single
// test. The pointer is borrowed: fetch it again for each decision instead of keeping it.
const Client* CurrentClient() {
    const auto& game = KPBehaviour::GAME;
    if (!game || !game->map() || !game->map()->clientHandler()) return nullptr;
    return game->map()->clientHandler()->current().get();
}

// Tests only that the object is there and active in the hierarchy. For buttons use Shown, which
// also asks that they can be pressed.
template <typename T>
bool ObjectShown(const Engine::Ref<T>& component) {
    return component && component->gameObject().activeInHierarchy();
}

// Degrees from +z towards +x: (1, 0, 0) gives 90. The vector's length does not matter here, but
// Pitch needs a unit vector.
float Yaw(const Engine::Vector3& v) { return std::atan2(v.x, v.z) * Engine::Math::Rad2Deg; }
// Negative when looking up: (0, 1, 0) gives -90. The clamp keeps asin from returning NaN when
// rounding leaves y just above 1.
float Pitch(const Engine::Vector3& v) { return -std::asin(std::clamp(v.y, -1.0f, 1.0f)) * Engine::Math::Rad2Deg; }
// Brings a difference of two yaws into -180 .. 180, so that the view turns the short way: from 170
// to -170 the difference is -340, which becomes 20.
float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

// True when the item carries an effect customers may order now that no ingredient in stock has.
bool CarriesMissingEffect(const Item& item) {
    const auto has = [](const Item& i, const Effect& wanted) {
        return std::any_of(i.data.effects.begin(), i.data.effects.end(), [&](const auto& e) { return e && e->Equals(wanted); });
    };
    for (const auto& effect : ItemsHandler::GetEffects()) {
        if (!effect || !has(item, *effect)) continue;
        const auto items = ItemsHandler::GetItems();
        // Amounts count, not mere presence in the list: an effect whose carriers are all used up
        // is missing again. One such effect is enough for the answer to be true.
        if (std::none_of(items.begin(), items.end(), [&](const auto& i) { return i && i->GetAmount() > 0 && has(*i, *effect); }))
            return true;
    }
    return false;
}

Engine::Vector2 Centre() { return {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f}; }

}  // namespace

// With zero or fewer levels the run is finished at once, without a failure text.
void Autoplayer::Start(int levels) {
    _levels = levels;
    _levelsPlayed = 0;
    _finished = levels <= 0;
    _failure.clear();
    Go(_finished ? Phase::Done : Phase::WaitOrder);
}

// Entering the phase already current is meaningful too: it restarts the time allowed. _wait is
// left alone, so a pause set just before the call still holds in the new phase.
void Autoplayer::Go(Phase phase) {
    _phase = phase;
    _phaseFrames = 0;
    _phaseSeconds = 0;
    _reported = false;
    _rewardTried = false;
}

void Autoplayer::Down(Engine::Vector2 at) { Engine::Runtime::Current().Service<Engine::PointerInput>().Inject({Engine::PointerEvent::Kind::Down, at, 0}); }
void Autoplayer::Move(Engine::Vector2 at) { Engine::Runtime::Current().Service<Engine::PointerInput>().Inject({Engine::PointerEvent::Kind::Move, at, 0}); }
void Autoplayer::Up(Engine::Vector2 at) { Engine::Runtime::Current().Service<Engine::PointerInput>().Inject({Engine::PointerEvent::Kind::Up, at, 0}); }

// Both events are queued in the same frame at the same point, so the press has no movement in it
// and does not turn into a drag.
void Autoplayer::Tap(Engine::Vector2 at) {
    Down(at);
    Up(at);
}

// Aims at the middle of the button's rectangle on screen, and does nothing for a button without a
// RectTransform. It does not check that the button can be pressed; Decide asks Shown first.
void Autoplayer::Tap(const Engine::Button& button) {
    if (const auto* rect = button.gameObject().GetComponent<Engine::RectTransform>()) Tap(rect->screenRect().center());
}

// Accepts null and answers false, so callers can pass a reference's get() without testing it.
bool Autoplayer::Shown(const Engine::Button* button) { return button && button->gameObject().activeInHierarchy() && button->interactable(); }

// A full-screen advertisement is on screen: it takes every press, so the player waits for its
// close button (for a rewarded one, until the reward is earned) and presses it. True while one is.
bool Autoplayer::HandleAdvertisement() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    const Engine::TestAdNetwork* network = runtime ? runtime->FindService<Engine::TestAdNetwork>() : nullptr;
    if (!network || !network->fullscreenShown()) return false;
    _phaseFrames = 0;  // waiting on an advertisement is progress
    const Engine::Button* close = network->closeButton();
    // Formats other than "rewarded" count as watched from the start; a rewarded one only once its
    // reward is earned, since closing it earlier would lose the reward.
    const bool watched = network->fullscreenFormat() != "rewarded" || network->fullscreenRewardEarned();
    if (close && watched && _wait == 0) {
        Engine::Log::Info("autoplay: closed the " + network->fullscreenFormat() + " advertisement");
        Tap(*close);
        // Gives the tap three frames to take effect before the close button may be pressed again.
        _wait = 3;
    } else if (_wait > 0) {
        // OnLateUpdate returns before its own countdown while an advertisement shows, so a pause
        // left over from Decide has to run out here.
        --_wait;
    }
    return true;
}

void Autoplayer::OnLateUpdate() {
    if (_phase == Phase::Idle || _phase == Phase::Done) return;
    // A drag under way is completed first, so that its Up is sent and the pointer is not left
    // pressed under the advertisement.
    if (_dragFrames == 0 && HandleAdvertisement()) return;
    // The equality makes the warning come as the count reaches 3600, not on each later frame; the
    // text then says 60 s, counting 60 frames to the second.
    if (++_phaseFrames == 3 * PhaseTimeout)
        Engine::Log::Warning("autoplay: no progress for " + std::to_string(_phaseFrames / 60) + " s in step " +
                             std::to_string(static_cast<int>(_phase)));
    // Given up after a bounded time without progress, whatever the frame rate (and after as many
    // frames as that time takes at the smallest time step, should the game's clock stand still).
    _phaseSeconds += Engine::Time::unscaledDeltaTime();
    // The limits are 120 s of unscaled time or 1,200,000 frames, whichever is passed first. Go
    // zeroes both counts, so they measure one stay in a phase.
    if (_phaseSeconds > StallSeconds || _phaseFrames > static_cast<int>(StallSeconds * 10000)) {
        _failure = "no progress for " + std::to_string(static_cast<int>(_phaseSeconds)) + " s (" + std::to_string(_phaseFrames) +
                   " frames) in step " + std::to_string(static_cast<int>(_phase)) + " of level " + std::to_string(_levelsPlayed + 1);
        Engine::Log::Error("autoplay: " + _failure + "; giving up");
        // finished() becomes true here as after a full run; only a non-empty failure() tells the
        // two apart.
        _finished = true;
        Go(Phase::Done);
        return;
    }
    // AimAt has already sent the Down. Each frame adds one step, and the frame that uses up the
    // last one also sends the Up, so the pointer travels the whole planned distance. Decide is not
    // reached meanwhile.
    if (_dragFrames > 0) {
        _dragAt += _dragStep;
        Move(_dragAt);
        if (--_dragFrames == 0) {
            Up(_dragAt);
            _wait = 2;  // let the selection follow the new view
        }
        return;
    }
    if (_wait > 0) {
        --_wait;
        return;
    }
    Decide();
}

// Picks ingredients in stock that together cover the wish, most useful first; at least three,
// since the mix needs three.
void Autoplayer::PlanIngredients() {
    // Without a client the plan stays empty, and the old one is gone.
    _plan.clear();
    _next = 0;
    const Client* client = CurrentClient();
    if (!client) return;
    std::vector<std::shared_ptr<Effect>> missing;
    for (const auto& e : client->desiredEffects)
        if (e) missing.push_back(e);
    std::vector<Engine::Ref<Item>> items = ItemsHandler::GetItems();
    std::vector<int> stock;
    // A working copy, index for index with items: planning takes units from it while the game's
    // own stock stays untouched. Null items count as 0 and are never picked.
    for (const auto& item : items) stock.push_back(item ? item->GetAmount() : 0);
    const auto covers = [](const Item& item, const std::shared_ptr<Effect>& wanted) {
        return std::any_of(item.data.effects.begin(), item.data.effects.end(),
                           [&](const std::shared_ptr<Effect>& e) { return e && e->Equals(*wanted); });
    };
    // Greedy choice: each round takes the item covering most of what is still missing. For wishes
    // A and B, an item with both beats one with A alone, and the plan needs just that one before
    // filling up. The loop ends because a chosen item covers at least one missing effect.
    while (!missing.empty()) {
        int best = -1, bestCount = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i] || stock[i] <= 0) continue;
            const int count = static_cast<int>(std::count_if(missing.begin(), missing.end(), [&](const auto& w) { return covers(*items[i], w); }));
            // Starting from 0 with a strict comparison rules out items that cover nothing, and
            // gives ties to the item listed first.
            if (count > bestCount) best = static_cast<int>(i), bestCount = count;
        }
        if (best < 0) break;  // the rest of the wish cannot be made from the stock
        --stock[best];
        _plan.push_back(items[best]);
        // Removes all wishes the item covers, repeated ones included, so no second item is spent
        // on them.
        std::erase_if(missing, [&](const auto& w) { return covers(*items[best], w); });
    }
    if (!missing.empty())
        Engine::Log::Info("autoplay: the stock cannot make " + std::to_string(missing.size()) + " of the wished effects");
    // Fill up to three with the most plentiful stock.
    while (_plan.size() < 3) {
        // The same item may fill more than one place: with one item planned and stocks 2, 5, 1
        // left, the second is taken twice, going 5, 4, 3. An empty list gives end(), which must be
        // tested before it is read.
        auto most = std::max_element(stock.begin(), stock.end());
        if (most == stock.end() || *most <= 0) break;
        --*most;
        _plan.push_back(items[static_cast<size_t>(most - stock.begin())]);
    }
}

// True means a drag was started and will take the next frames. False means there is nothing to
// turn: the view is within tolerance, there is no camera, or the target lies at the camera itself,
// where no direction can be computed.
bool Autoplayer::AimAt(const Engine::Vector3& target) {
    const auto& cam = KPBehaviour::CAM;
    if (!cam || !cam->kpCamera) return false;
    const Engine::Transform& view = cam->kpCamera->transform();
    const Engine::Vector3 to = target - view.position();
    if (glm::length(to) < 1e-4f) return false;
    const Engine::Vector3 wanted = glm::normalize(to);
    const Engine::Vector3 forward = view.forward();
    const float yaw = Wrap(Yaw(wanted) - Yaw(forward));
    const float pitch = Pitch(wanted) - Pitch(forward);
    if (std::fabs(yaw) < AimTolerance && std::fabs(pitch) < AimTolerance) return false;
    // A drag of one pixel turns the view by LOOK_SPEED degrees per reference pixel.
    const float perPixel = Player::LOOK_SPEED / KPBehaviour::ScreenScaleH();
    // The vertical sign flips because pitch grows downwards while screen y grows upwards. If
    // perPixel were 0.1, a yaw of 20 degrees would need 200 pixels.
    const Engine::Vector2 total{yaw / perPixel, -pitch / perPixel};
    // The path is laid evenly around the centre to have equal room on both sides: those 200 pixels
    // run from 100 left of it to 100 right, 50 a frame.
    _dragAt = Centre() - total * 0.5f;
    _dragStep = total / static_cast<float>(DragFrames);
    _dragFrames = DragFrames;
    Down(_dragAt);
    return true;
}

void Autoplayer::Decide() {
    const auto& game = KPBehaviour::GAME;
    const auto& player = KPBehaviour::PLAYER;
    if (!game || !player || !player->caulron) return;
    Cauldron& cauldron = *player->caulron;
    // Frames spent on drags and pauses are included, since OnLateUpdate counts them before it gets
    // here.
    const bool timedOut = _phaseFrames > PhaseTimeout;

    switch (_phase) {
        case Phase::WaitOrder: {
            const Client* client = CurrentClient();
            // The wish is read only when the customer is ordering and no effect in it is null;
            // planning from a half-filled wish would leave effects out. The player must also be
            // able to turn the view, as the next phases drag it.
            const bool ready = game->state() == Game::States::Playing && ObjectShown(game->menuGame) && client &&
                               client->state() == Client::State_e::Ordering &&
                               std::all_of(client->desiredEffects.begin(), client->desiredEffects.end(), [](const auto& e) { return e != nullptr; }) &&
                               player->isControllable() && player->controlFps();
            if (!ready) return;
            PlanIngredients();
            Go(_plan.empty() ? Phase::AimCauldron : Phase::AimItem);
            return;
        }
        case Phase::AimItem: {
            if (_next >= _plan.size() || !_plan[_next]) {
                Go(Phase::AimCauldron);
                return;
            }
            const Engine::Ref<Item>& item = _plan[_next];
            const auto& picker = game->menuItemPicker;
            // Both must agree: the player's selection and the item the picker shows. Otherwise the
            // add button could put a different ingredient into the cauldron.
            if (player->lastInteraction() == Engine::Ref<Interactable>(item.get()) && ObjectShown(picker) && picker->item() == item) {
                // Taken before the add button is tapped, because AddItem recognises success by the
                // count growing beyond it.
                _ingredientsBefore = cauldron.ingredients().size();
                Go(Phase::AddItem);
                return;
            }
            if (timedOut) {
                Engine::Log::Warning("autoplay: cannot aim at " + item->data.name + ", skipping it");
                ++_next;
                // Enters the same phase again to give the next item its full time.
                Go(Phase::AimItem);
                return;
            }
            // Within tolerance but not selected yet: five frames let the selection catch up before
            // looking again.
            if (player->isControllable() && !AimAt(item->transform().position())) _wait = 5;
            return;
        }
        case Phase::AddItem: {
            const auto& picker = game->menuItemPicker;
            // Checked ahead of the timeout and the closed picker, so an ingredient that did go in
            // is never planned a second time.
            if (cauldron.ingredients().size() > _ingredientsBefore) {
                Engine::Log::Info("autoplay: added " + _plan[_next]->data.name);
                ++_next;
                Go(Phase::AimItem);
                return;
            }
            // _next is unchanged, so the same ingredient is aimed at again.
            if (timedOut || !ObjectShown(picker)) {
                Go(Phase::AimItem);
                return;
            }
            if (picker->bAdd && Shown(picker->bAdd.get())) {
                Tap(*picker->bAdd);
                _wait = 3;
            }
            return;
        }
        case Phase::AimCauldron: {
            const auto& menu = game->menuGame;
            // The button alone is not enough; the cauldron must also be the player's selection.
            if (menu && Shown(menu->bMix.get()) && player->lastInteraction() == Engine::Ref<Interactable>(&cauldron)) {
                Tap(*menu->bMix);
                _wait = 3;
                Go(Phase::WaitMix);
                return;
            }
            if (timedOut) {
                Engine::Log::Warning("autoplay: the mix button never showed; trying the order again");
                // Plans afresh from the wish and the stock as they are now.
                Go(Phase::WaitOrder);
                return;
            }
            if (player->isControllable() && !AimAt(cauldron.transform().position())) _wait = 5;
            return;
        }
        case Phase::WaitMix: {
            if (cauldron.start()) {
                _stirAngle = 0;
                const float radius = Engine::Screen::width() * 0.25f;
                // Presses at angle 0 on the stirring circle, matching _stirAngle, so the first
                // Move carries on without a jump. The pointer stays down until Stir releases it.
                Down(Centre() + Engine::Vector2{radius, 0});
                Go(Phase::Stir);
            }
            return;
        }
        case Phase::Stir: {
            const float radius = Engine::Screen::width() * 0.25f;
            const Engine::Vector2 at = Centre() + radius * Engine::Vector2{std::cos(_stirAngle), std::sin(_stirAngle)};
            if (!cauldron.start()) {
                Up(at);
                Go(Phase::WaitComplete);
                return;
            }
            // A half turn per 0.05 s sample is full strength; the level settles where the strength
            // is about 0.1, so stir harder below the target and softer above it.
            const float strength = std::clamp(0.1f + (WaterTarget - cauldron.percentWater()) * 2.0f, 0.02f, 0.9f);
            const Engine::Clock* clock = Engine::Clock::Current();
            const float dt = clock ? clock->deltaTime() : 1.0f / 60;
            // Scaled by the frame's length so that the speed does not depend on the frame rate. At
            // level 0.4 the strength is 0.5, which turns 30 degrees in 1/60 s with 0.05 s samples;
            // at 0.8 it is clamped to 0.02, a slow crawl.
            _stirAngle += strength * 3.14159265f * dt / Cauldron::CHECK_TIME;
            Move(Centre() + radius * Engine::Vector2{std::cos(_stirAngle), std::sin(_stirAngle)});
            return;
        }
        case Phase::WaitComplete: {
            const auto& complete = game->menuComplete;
            if (ObjectShown(game->menuShop)) {
                // A level paid through the rewarded advertisement: the tripled income was taken.
                if (!_reported && complete)
                    Engine::Log::Info("autoplay: took " + std::to_string(complete->incomes()) + " coins for " +
                                      std::to_string(complete->starsNb()) + " stars and a rewarded advertisement");
                // Reset on arrival from the income menu only, so returning from LeaveShop does not
                // renew the allowance of 200 purchases.
                _shopTaps = 0;
                Go(Phase::Shop);
                return;
            }
            if (ObjectShown(complete) && Shown(complete->bNothanks.get())) {
                // Every third level the player watches a rewarded advertisement for the triple
                // income; when none is ready the button answers at once and the income is taken.
                if (!_rewardTried && _levelsPlayed % RewardedEvery == RewardedEvery - 1 && Shown(complete->bRewarded.get())) {
                    // Reached with 2, 5, 8 levels played, that is at the end of the third, sixth
                    // and ninth. The flag allows one attempt; if the menu is still there
                    // afterwards, the plain button is used.
                    _rewardTried = true;
                    Engine::Log::Info("autoplay: watches a rewarded advertisement for " + std::to_string(complete->incomes()) + " coins");
                    Tap(*complete->bRewarded);
                    _wait = 10;
                    return;
                }
                if (!_reported)
                    Engine::Log::Info("autoplay: took " + std::to_string(complete->incomes()) + " coins for " +
                                      std::to_string(complete->starsNb()) + " stars");
                // Keeps the income from being logged twice when the button has to be tapped again.
                _reported = true;
                Tap(*complete->bNothanks);
                _wait = 10;
            }
            return;
        }
        case Phase::Shop: {
            const auto& shop = game->menuShop;
            if (!ObjectShown(shop)) {
                Go(Phase::WaitOrder);
                return;
            }
            // One purchase per decision: after a tap the list is scanned anew, since coins and
            // amounts have changed.
            if (shop->_content && _shopTaps < 200) {
                for (const auto& child : shop->_content->gameObject().children()) {
                    const BIngredient* product = child->GetComponent<BIngredient>();
                    if (!product || !product->item() || !product->bBuy || !Shown(product->bBuy.get())) continue;
                    // Tops up what runs low among the ingredients owned; new ones only when rich.
                    const int amount = product->item()->GetAmount();
                    const bool owned = amount > 0 || product->item()->isStarter;
                    // An unowned product without a missing effect needs ten times its price in
                    // coins: 500 for a price of 50. A free one still needs 10.
                    if (!owned && !CarriesMissingEffect(*product->item()) && CoinModule::Total() < 10 * std::max(product->price(), 1))
                        continue;
                    // Buys while the amount is 0, 1 or 2, also for new products, and only what the
                    // coins can pay.
                    if (amount >= LowStock || CoinModule::Total() < product->price()) continue;
                    ++_shopTaps;
                    Engine::Log::Info("autoplay: bought " + product->item()->data.name + " for " + std::to_string(product->price()));
                    Tap(*product->bBuy);
                    _wait = 2;
                    return;
                }
            }
            if (shop->bBack && Shown(shop->bBack.get())) {
                Tap(*shop->bBack);
                _wait = 2;
                Go(Phase::LeaveShop);
            }
            return;
        }
        case Phase::LeaveShop: {
            // The level counts once the shop has closed and the next one is on its way.
            if (ObjectShown(game->menuShop)) {
                // The shop is still open after the time allowed, so go back and press its button
                // again.
                if (timedOut) Go(Phase::Shop);
                return;
            }
            ++_levelsPlayed;
            if (_levelsPlayed >= _levels) {
                _finished = true;
                Go(Phase::Done);
            } else {
                Go(Phase::WaitOrder);
            }
            return;
        }
        default: return;
    }
}

}  // namespace Kappora
