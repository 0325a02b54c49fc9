/*
 * Holds the coin total in memory and decides when it reaches the persistent store. Static calls
 * forward to the live instance; while Playing, _addCoins changes memory alone and _save writes
 * later, and in other states it writes at once. Listeners read Previous and Total to tell a gain
 * from a loss, so _previous must be set before the event fires.
 */
#include "Framework/CoinModule.h"

#include <algorithm>
#include <memory>

#include "Framework/Game.h"

namespace Kappora {

ENGINE_REGISTER(CoinModule)
void CoinModule::Reflect(Engine::TypeBuilder<CoinModule>& t) {
    t.Field("_coinToGive", &CoinModule::_coinToGive).Field("onUpdate", &CoinModule::_onUpdate);
}

namespace {
// The one listener shared by every coin store: saves on each entry to Home.
const std::function<void(Game::States)>& SaveOnHome() {
    // Captures nothing and looks up the live store on each call, so it stays valid after the store
    // that registered it is gone.
    static const std::function<void(Game::States)> listener = [](Game::States state) {
        if (state == Game::States::Home && CoinModule::Instance()) CoinModule::Save();
    };
    return listener;
}
}  // namespace

void CoinModule::OnCreate() {
    ISingleton::OnCreate();
    _total = _getCoinsData();
    _previous = _total;
    if (GAME) GAME->onStateChange().AddListener(SaveOnHome());
}

void CoinModule::OnStart() {
    ISingleton::OnStart();
    _onUpdate.Invoke();
}

void CoinModule::OnPause(bool paused) {
    ISingleton::OnPause(paused);
    if (paused) _save();
}

void CoinModule::OnQuit() {
    ISingleton::OnQuit();
    _save();
}

int CoinModule::Total() { return Instance() ? Instance()->_total : 0; }
int CoinModule::Current() { return Instance() ? Instance()->_current : 0; }
int CoinModule::Previous() { return Instance() ? Instance()->_previous : 0; }

void CoinModule::AddListener(std::function<void()> action) {
    if (Instance()) Instance()->_onUpdate.AddListener(std::move(action));
}

void CoinModule::AddCoins(int toAdd) {
    if (Instance()) Instance()->_addCoins(toAdd);
}

bool CoinModule::TryRemoveCoin(int toRemove) {
    // With a total of 30, a request for 50 returns false and changes nothing, whereas
    // RemoveCoins(50) takes the total to 0.
    if (!Instance() || Instance()->_total < toRemove) return false;
    AddCoins(-toRemove);
    return true;
}

void CoinModule::RemoveCoins(int toRemove) { AddCoins(-toRemove); }

void CoinModule::Reset() {
    if (!Instance()) return;
    CoinModule& coins = *Instance();
    coins._total = coins._previous = coins._current = 0;
    _setCoinsData(0);
    coins._onUpdate.Invoke();
}

void CoinModule::CheatGiveCoin() {
    if (Instance()) AddCoins(Instance()->_coinToGive);
}

void CoinModule::Save() {
    if (Instance()) Instance()->_save();
}

void CoinModule::_save() {
    const int saved = _getCoinsData();
    if (_total != saved) {
        // Listeners see the whole unsaved change at once: with 50 stored and 80 in memory they
        // read Previous 50 and Total 80. Afterwards both are 80.
        _previous = saved;
        _onUpdate.Invoke();
        _setCoinsData(_total);
        _previous = _total;
    }
    // Cleared even when nothing had to be written, so _current counts from the latest save.
    _current = 0;
}

void CoinModule::_addCoins(int toAdd) {
    _previous = _total;
    if (GAME && GAME->state() == Game::States::Playing) {
        _current += toAdd;
        _total = std::max(0, _total + toAdd);
    } else {
        _addCoinsData(toAdd);
    }
    _onUpdate.Invoke();
}

// Outside Playing the new total comes from the in-memory total, which already holds the changes
// not yet saved, and is saved at once.
void CoinModule::_addCoinsData(int toAdd) {
    _total = std::max(0, _total + toAdd);
    _setCoinsData(_total);
}

void CoinModule::_setCoinsData(int total) { SetInt(COINS, total); }
int CoinModule::_getCoinsData() { return GetInt(COINS, 0); }

}  // namespace Kappora
