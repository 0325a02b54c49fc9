/*
 * Closes a level by turning the cauldron's points into stars and a random income, then waits for
 * one of two buttons. Display draws the income, animates the stars and the label and schedules the
 * no-thanks button. Both buttons end in Leave, directly after an interstitial or through
 * OnRewarded, which first multiplies the income. Leave pays whatever _incomes holds by then and
 * raises a flag that TakeNextLevel hands over once, when the game screen is shown again.
 */
#include "Menus/MenuComplete.h"

#include <string>

#include "Brewing/Cauldron.h"
#include "Brewing/MenuShop.h"
#include "Engine/Core/Random.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/GameAudio.h"
#include "Framework/Game.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuTutorial.h"
#include "Menus/ServiceCalls.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(MenuComplete)
void MenuComplete::Reflect(Engine::TypeBuilder<MenuComplete>& t) {
    t.Field("tLevel", &MenuComplete::tLevel)
        .Field("iStarsOn", &MenuComplete::iStarsOn)
        .Field("tIncomes", &MenuComplete::tIncomes)
        .Field("bRewarded", &MenuComplete::bRewarded)
        .Field("bNothanks", &MenuComplete::bNothanks);
}

// The upper end is excluded, so one star pays 300 to 349. The bands for 0 to 3 stars do not
// overlap, so a better score pays more whatever is drawn.
MenuComplete::Band MenuComplete::IncomeBand(int stars) {
    switch (stars) {
        case 0: return {250, 300};
        case 1: return {300, 350};
        case 2: return {400, 500};
        default: return {600, 800};
    }
}

namespace {
void Show(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
}  // namespace

void MenuComplete::OnStart() {
    AMenu::OnStart();
    if (bRewarded)
        bRewarded->onClick.AddListener([this] {
            // The continuation may run long after the press, when the advertisement closes, so it
            // holds a Ref and tests it before use.
            Engine::Ref<MenuComplete> self(this);
            ServiceCalls::ShowRewarded([self](bool ok) {
                if (self) self->OnRewarded(ok);
            });
        });
    if (bNothanks)
        bNothanks->onClick.AddListener([this] {
            Engine::Ref<MenuComplete> self(this);
            ServiceCalls::ShowInterstitial([self] {
                if (self) self->Leave();
            });
        });
}

void MenuComplete::Display() {
    AMenu::Display();
    if (GAME && GAME->tutorial) GAME->tutorial->Finish();
    // Without a player or a cauldron the score is 0, which still pays from the lowest band.
    _starsNb = PLAYER && PLAYER->caulron ? static_cast<int>(PLAYER->caulron->points()) : 0;
    const Band band = IncomeBand(_starsNb);
    _incomes = Engine::Random::Range(band.from, band.to);

    // Stars grown by an earlier showing are shrunk first, otherwise they would stay visible under
    // a lower score.
    for (const auto& star : iStarsOn)
        if (star) star->transform().localScale(Engine::Vector3(0));
    // Bounded by the score and by the stars placed, whichever is smaller. The stars start 0.25 s
    // apart, so the third one pops at 0.5 s, together with its sound.
    for (int i = 0; i < _starsNb && i < static_cast<int>(iStarsOn.size()); ++i) {
        if (!iStarsOn[i]) continue;
        Engine::Transform& star = iStarsOn[i]->transform();
        const float delay = STAR_STEP * i;
        Engine::Tween::Scale(star, 1.0f, STAR_POP_TIME).SetEase(Engine::Ease::OutBack).SetDelay(delay);
        Engine::Tween::ShakeRotation(star, STAR_SHAKE_TIME, Engine::Vector3(0, 0, 45), 10, 90, true).SetDelay(delay);
        InvokeCallback(delay, [i] { GameAudio::Play(GameAudio::Sound_e::Star, nullptr, i); });
    }

    // The level just played: the stored one has already advanced with the result.
    int level = GAME && GAME->menuGame ? GAME->menuGame->levelPlayed() : 0;
    // levelPlayed() is 0 until the game screen has been shown while Playing; the stored level then
    // stands in.
    if (level <= 0 && DATAMANAGER) level = DATAMANAGER->GetLevel();
    if (tLevel) tLevel->text("Level " + std::to_string(level) + "\ncompleted");

    Show(bNothanks, false);
    AnimateIncome(_incomes, COUNT_TIME);
    // The button appears after 1 s, just as the count ends. The id is cleared when the routine
    // runs, so that OnRewarded stops it only while it is still due.
    _nothanksShow = InvokeCallback(NOTHANKS_DELAY, [this] {
        _nothanksShow = 0;
        Show(bNothanks, true);
    });
    Show(bRewarded, true);
}

void MenuComplete::OnRewarded(bool ok) {
    if (!ok) return;
    // The stored income itself is multiplied, because Leave pays that field: 450 becomes 1350.
    _incomes *= REWARD_FACTOR;
    // The reward pays by itself: a no-thanks button still due would pay the income twice.
    if (_nothanksShow) StopRoutine(_nothanksShow);
    _nothanksShow = 0;
    Show(bNothanks, false);
    Show(bRewarded, false);
    AnimateIncome(_incomes, COUNT_TIME);
    // Leaves half a second after the new 1 s count has finished.
    InvokeCallback(REWARD_LEAVE_DELAY, [this] { Leave(); });
}

// Counts the label up from +0; a count still running on the label is stopped first.
void MenuComplete::AnimateIncome(int total, float time) {
    _incomeCount.Kill();
    if (!tIncomes) return;
    tIncomes->text("+0");
    Engine::Ref<Engine::Text> label = tIncomes;
    _incomeCount = Engine::Tween::Value(0, total, time, [label](int value) {
        if (!label) return;
        const std::string text = "+" + std::to_string(value);
        // Successive tween steps can round to the same number; skipping them ties the tick sound
        // to a visible change.
        if (label->text() == text) return;
        label->text(text);
        GameAudio::Play(GameAudio::Sound_e::IncomeTick);
    }, label.get());
}

void MenuComplete::Leave() {
    Hide();
    CoinModule::AddCoins(_incomes);
    if (_incomes > 0) GameAudio::Play(GameAudio::Sound_e::CoinsPaid);
    // Raised before the shop opens, so that it is already set when closing the shop shows the game
    // screen.
    _nextLevelPending = true;
    if (GAME && GAME->menuShop) GAME->menuShop->Display();
}

// Reads and clears in one step: MenuGame::Display asks on every showing, and one departure must
// start one level, not several.
bool MenuComplete::TakeNextLevel() {
    const bool pending = _nextLevelPending;
    _nextLevelPending = false;
    return pending;
}

}  // namespace Kappora
