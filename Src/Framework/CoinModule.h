#pragma once
#include <functional>
#include <string>

#include "Engine/Core/Event.h"
#include "Framework/ISingleton.h"

namespace Kappora {

// The coin total: loaded at creation, changed in memory while Playing and saved at the save points
// (Home, pause, quit); outside Playing a change is saved at once. Labels listen to onUpdate.
class CoinModule : public ISingleton<CoinModule> {
    ENGINE_OBJECT(CoinModule, ISingleton<CoinModule>)

    inline static const std::string COINS = "COINS";
    using CoinEvent = Engine::AuthoredEvent<>;

    int total() const { return _total; }
    int current() const { return _current; }
    int previous() const { return _previous; }
    CoinEvent& onUpdate() { return _onUpdate; }

    // Class-wide operations on the live instance; they do nothing (or give 0/false) without one.
    static int Total();
    static int Current();
    static int Previous();
    static void AddListener(std::function<void()> action);
    static void AddCoins(int toAdd);
    static bool TryRemoveCoin(int toRemove);
    static void RemoveCoins(int toRemove);
    static void Reset();
    static void CheatGiveCoin();
    // Saves the live instance's total now (the Home listener's save point).
    static void Save();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void _save();
    void _addCoins(int toAdd);
    void _addCoinsData(int toAdd);
    static void _setCoinsData(int total);
    static int _getCoinsData();

    int _coinToGive = 100;
    CoinEvent _onUpdate;
    int _total = 0;
    int _current = 0;
    int _previous = 0;
};

}  // namespace Kappora
