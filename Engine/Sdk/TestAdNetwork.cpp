/*
 * Simulates a mediation network, making up loads, failures, rewards and revenue from the settings
 * and a seeded random generator. Each unit id has a Unit that goes from None through Loading to
 * Ready, and a full-screen one then through Showing back to None. The calls start these steps, and
 * OnUpdate runs the timers for start-up, loads, banner refresh and the open full-screen
 * advertisement. Notifications go through Post into a queue that the end of OnUpdate delivers, by
 * which time the state they report is already set. One full-screen advertisement can be open at a
 * time, named by _shownUnit.
 */
#include "Engine/Sdk/TestAdNetwork.h"

#include "Engine/Sdk/TestAdWidgets.h"

#include <cmath>

#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"

namespace Engine {

AdMediation& AdMediation::Current() { return Runtime::Current().Service<TestAdNetwork>(); }

namespace {
constexpr int NoFill = 204;
constexpr int NotReady = -24;
constexpr int DisplayError = -23;
const char* const NetworkName = "Test Network";
}  // namespace

TestAdNetwork::TestAdNetwork() { settings(TestAdNetworkSettings::Packaged()); }
TestAdNetwork::~TestAdNetwork() = default;

// Null gives the default settings, so _settings is not null afterwards. Reseeding restarts the
// draws, so the same seed and the same order of loads and shows give the same outcomes.
void TestAdNetwork::settings(std::shared_ptr<const TestAdNetworkSettings> value) {
    _settings = value ? std::move(value) : std::make_shared<TestAdNetworkSettings>();
    _random.Seed(static_cast<uint64_t>(_settings->seed));
}

const char* TestAdNetwork::FormatName(Format format) {
    switch (format) {
        case Format::Banner: return "banner";
        case Format::Interstitial: return "interstitial";
        case Format::Rewarded: return "rewarded";
    }
    return "";
}

const char* TestAdNetwork::StateName(UnitState state) {
    switch (state) {
        case UnitState::None: return "not loaded";
        case UnitState::Loading: return "loading";
        case UnitState::Ready: return "ready";
        case UnitState::Showing: return "showing";
    }
    return "";
}

std::string TestAdNetwork::Label(const std::string& key, const char* english) const { return TestAdWidgets::Localized(_labels, key, english); }

// Each draw advances the one generator, so an added draw shifts the outcome of later loads and
// shows.
float TestAdNetwork::Chance() { return _random.Value(); }

// Whatever is not Rewarded gets the interstitial events, so code that may hold a banner must
// branch off before calling this.
AdMediation::FullscreenEvents& TestAdNetwork::Events(Format format) {
    return format == Format::Rewarded ? static_cast<FullscreenEvents&>(Rewarded) : Interstitial;
}

// Callers take this before posting, so the notification carries the facts of that moment even if
// the unit is loaded again meanwhile.
AdInfo TestAdNetwork::Info(const std::string& adUnitId, const Unit& unit) const {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.networkName = NetworkName;
    info.networkPlacement = std::string("test_") + FormatName(unit.format);
    info.placement = "";
    info.creativeIdentifier = "test-creative-" + std::to_string(unit.creative);
    switch (unit.format) {
        case Format::Banner: info.revenue = _settings->bannerRevenue; break;
        case Format::Interstitial: info.revenue = _settings->interstitialRevenue; break;
        case Format::Rewarded: info.revenue = _settings->rewardedRevenue; break;
    }
    return info;
}

TestAdNetwork::UnitState TestAdNetwork::unitState(const std::string& adUnitId) const {
    const auto it = _units.find(adUnitId);
    return it == _units.end() ? UnitState::None : it->second.state;
}

std::string TestAdNetwork::fullscreenFormat() const {
    if (!_screen.shown()) return "";
    const auto it = _units.find(_shownUnit);
    return it == _units.end() ? "" : FormatName(it->second.format);
}

bool TestAdNetwork::fullscreenRewardEarned() const {
    const auto it = _units.find(_shownUnit);
    return _screen.shown() && it != _units.end() && it->second.rewarded;
}

// ---- start-up ----

void TestAdNetwork::InitializeSdk() {
    // A second call, during or after start-up, changes nothing, so OnSdkInitializedEvent is raised
    // once.
    if (_initialized || _initializing) return;
    _initializing = true;
    _initTimer = _settings->startupDelay;
    _configuration.consentDialogState = ConsentState();
    _configuration.countryCode = _settings->countryCode;
}

// ---- loads ----

void TestAdNetwork::Load(Format format, const std::string& adUnitId) {
    Unit& unit = _units[adUnitId];
    unit.format = format;
    if (unit.state != UnitState::None) return;  // a load in progress, one ready or one on screen
    // Asked right after InitializeSdk, with a startupDelay of 1 and a loadDelay of 0.5, the timer
    // is 1.5 and the load ends half a second after start-up; once started, a load takes 0.5.
    unit.state = UnitState::Loading;
    // Before start-up a load waits for it, as a real SDK queues it.
    unit.timer = (_initialized ? 0.0 : _initTimer) + _settings->loadDelay;
}

// Settles a load whose timer has run out: with a fill of 0.9, a draw of 0.95 is a failure. The
// state is set before the notification is queued, so a listener may load again after a failure or
// show after a success.
void TestAdNetwork::FinishLoad(const std::string& adUnitId, Unit& unit) {
    if (!_initialized || Chance() >= _settings->fill) {
        unit.state = UnitState::None;
        AdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.revenue = -1;
        // The unit is already None, so Load accepts the banner's retry, which takes another
        // loadDelay.
        Post([this, adUnitId, format = unit.format, info] {
            const AdError error{NoFill, "No fill"};
            if (format == Format::Banner) {
                // A banner retries by itself, as mediation SDKs do.
                Load(Format::Banner, adUnitId);
                return;
            }
            Events(format).OnAdLoadFailedEvent.Invoke(adUnitId, error, info);
        });
        return;
    }
    unit.state = UnitState::Ready;
    unit.creative = ++_creatives;
    const AdInfo info = Info(adUnitId, unit);
    const Format format = unit.format;
    Post([this, adUnitId, info, format] {
        if (format == Format::Banner) {
            Banner.OnAdLoadedEvent.Invoke(adUnitId, info);
            const auto it = _units.find(adUnitId);
            if (it != _units.end() && it->second.bannerVisible) Banner.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
            return;
        }
        Events(format).OnAdLoadedEvent.Invoke(adUnitId, info);
    });
}

bool TestAdNetwork::IsReady(Format format, const std::string& adUnitId) const {
    const auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

// ---- full-screen advertisements ----

void TestAdNetwork::Show(Format format, const std::string& adUnitId) {
    auto it = _units.find(adUnitId);
    const bool ready = it != _units.end() && it->second.format == format && it->second.state == UnitState::Ready;
    if (!ready || _screen.shown()) {
        // An unknown id has no unit to describe, so a temporary one supplies the format for Info
        // and _units stays as it was.
        Unit probe;
        probe.format = format;
        const AdInfo info = Info(adUnitId, it != _units.end() ? it->second : probe);
        Post([this, format, adUnitId, info] {
            Events(format).OnAdDisplayFailedEvent.Invoke(adUnitId, AdError{NotReady, "Ad not ready"}, info);
        });
        return;
    }
    Unit& unit = it->second;
    const AdInfo info = Info(adUnitId, unit);
    if (Chance() < _settings->displayFailure) {
        unit.state = UnitState::None;  // the failed advertisement is used up
        Post([this, format, adUnitId, info] {
            Events(format).OnAdDisplayFailedEvent.Invoke(adUnitId, AdError{DisplayError, "Test display failure"}, info);
        });
        return;
    }
    unit.state = UnitState::Showing;
    unit.shownFor = 0;
    unit.rewarded = false;
    // Set before the screen opens, because its two callbacks and OnUpdate find the unit through
    // this id.
    _shownUnit = adUnitId;
    const bool rewardedAd = format == Format::Rewarded;
    _screen.Open({rewardedAd ? Label("TESTAD_REWARDED", "Test rewarded video") : Label("TESTAD_INTERSTITIAL", "Test advertisement"),
                  Label("TESTAD_NOTICE", "Test network: no real advertisement is shown"),
                  rewardedAd ? Label("TESTAD_CLOSE", "Close") : Label("TESTAD_SKIP", "Skip")},
                 {[this] { ClickFullscreen(); }, [this] { Close(); }});
    Post([this, format, adUnitId, info] {
        Events(format).OnAdDisplayedEvent.Invoke(adUnitId, info);
        Events(format).OnAdRevenuePaidEvent.Invoke(adUnitId, info);
    });
}

void TestAdNetwork::ClickFullscreen() {
    const auto it = _units.find(_shownUnit);
    if (it == _units.end()) return;
    const AdInfo info = Info(_shownUnit, it->second);
    Post([this, format = it->second.format, unitId = _shownUnit, info] { Events(format).OnAdClickedEvent.Invoke(unitId, info); });
}

// Ends the showing and frees the unit for a new load. The id is cleared last, since Info and the
// notification still take it from _shownUnit. A rewarded advertisement closed before its watch
// time has raised no reward.
void TestAdNetwork::Close() {
    const auto it = _units.find(_shownUnit);
    _screen.Close();
    if (it == _units.end()) return;
    Unit& unit = it->second;
    unit.state = UnitState::None;
    const AdInfo info = Info(_shownUnit, unit);
    Post([this, format = unit.format, unitId = _shownUnit, info] { Events(format).OnAdHiddenEvent.Invoke(unitId, info); });
    _shownUnit.clear();
}

// ---- banner ----

void TestAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    // The position is not used, since the strip lies at the bottom anyway. A repeated call while
    // the unit is loading or ready starts no new load.
    Unit& unit = _units[adUnitId];
    unit.format = Format::Banner;
    Load(Format::Banner, adUnitId);
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
    const auto it = _units.find(adUnitId);
    if (it == _units.end() || it->second.format != Format::Banner) return;
    Unit& unit = it->second;
    // A repeated call would otherwise restart the refresh count and report the revenue again.
    if (unit.bannerVisible) return;
    unit.bannerVisible = true;
    unit.shownFor = 0;
    _banner.Show(Label("TESTAD_BANNER", "Test banner"), [this, adUnitId] {
        const auto found = _units.find(adUnitId);
        if (found == _units.end()) return;
        const AdInfo info = Info(adUnitId, found->second);
        Post([this, adUnitId, info] { Banner.OnAdClickedEvent.Invoke(adUnitId, info); });
    });
    // The loaded banner earns once it is seen.
    if (unit.state == UnitState::Ready) {
        const AdInfo info = Info(adUnitId, unit);
        Post([this, adUnitId, info] { Banner.OnAdRevenuePaidEvent.Invoke(adUnitId, info); });
    }
}

void TestAdNetwork::HideBanner(const std::string& adUnitId) {
    const auto it = _units.find(adUnitId);
    if (it == _units.end() || it->second.format != Format::Banner) return;
    // Hidden time does not count towards the refresh, and a loaded advertisement stays ready.
    it->second.bannerVisible = false;
    _banner.Hide();
}

// ---- debugger ----

void TestAdNetwork::ShowMediationDebugger() {
    _debugger.Open([this] { _debugger.Close(); });
    // The rows are filled in at once; the status text stays empty until the next OnUpdate writes
    // it.
    _debugger.Refresh("", DebuggerRows());
}

std::vector<TestAdDebugger::Row> TestAdNetwork::DebuggerRows() const {
    std::vector<TestAdDebugger::Row> rows;
    for (const Format format : {Format::Banner, Format::Interstitial, Format::Rewarded})
        for (const auto& [id, unit] : _units)
            if (unit.format == format) {
                std::string state = StateName(unit.state);
                if (format == Format::Banner) state += unit.bannerVisible ? ", on screen" : ", hidden";
                rows.push_back({FormatName(format), id, state});
            }
    return rows;
}

// ---- the frame ----

void TestAdNetwork::OnUpdate() {
    // Unscaled time is used, so start-up and advertisements go on while the game's own time is
    // slowed or stopped.
    const double dt = Time::unscaledDeltaTime();
    if (_initializing) {
        _initTimer -= dt;
        if (_initTimer <= 0) {
            _initializing = false;
            _initialized = true;
            _initTimer = 0;
            const AdSdkConfiguration configuration = _configuration;
            Post([this, configuration] { OnSdkInitializedEvent.Invoke(configuration); });
        }
    }
    for (auto& [id, unit] : _units) {
        if (unit.state == UnitState::Loading) {
            unit.timer -= dt;
            // While start-up runs, a load that is due waits. If InitializeSdk has not been called,
            // the load is let through and FinishLoad fails it.
            if (unit.timer <= 0 && (_initialized || !_initializing)) FinishLoad(id, unit);
        }
        if (unit.format == Format::Banner && unit.bannerVisible) {
            unit.shownFor += dt;
            if (unit.shownFor >= _settings->bannerRefresh && unit.state == UnitState::Ready) {
                unit.shownFor = 0;
                // Load ignores a unit that is not None, so the state is reset first. The id
                // already exists, so Load adds nothing to _units during this loop, and the strip
                // stays on screen meanwhile.
                unit.state = UnitState::None;
                Load(Format::Banner, id);
            }
        }
    }
    if (_screen.shown()) {
        const auto it = _units.find(_shownUnit);
        if (it != _units.end()) {
            Unit& unit = it->second;
            unit.shownFor += dt;
            const bool rewardedAd = unit.format == Format::Rewarded;
            // The two rewarded times are separate: with a minimum of 5 and a watch time of 15, the
            // minimum is reached at 5 seconds but the reward comes at 15.
            const double minimum = rewardedAd ? _settings->rewardedMinimumTime : _settings->interstitialMinimumTime;
            if (rewardedAd && !unit.rewarded && unit.shownFor >= _settings->rewardedWatchTime) {
                // Keeps the reward to one per showing; Show clears the flag.
                unit.rewarded = true;
                const AdInfo info = Info(_shownUnit, unit);
                Post([this, unitId = _shownUnit, info] { Rewarded.OnAdReceivedRewardEvent.Invoke(unitId, AdReward{"coins", 1}, info); });
            }
            // Rounded up, so 4.2 seconds left reads 5 and the count does not show 0 while time
            // remains.
            const auto seconds = [](double left) { return std::to_string(static_cast<int>(std::ceil(left))); };
            std::string line;
            if (rewardedAd)
                line = unit.rewarded ? Label("TESTAD_REWARD_EARNED", "Reward earned!")
                                     : Label("TESTAD_NO_REWARD", "Watch to the end to earn the reward") + "\n" + seconds(_settings->rewardedWatchTime - unit.shownFor);
            else if (unit.shownFor < minimum)
                line = seconds(minimum - unit.shownFor);
            _screen.Refresh(line, unit.shownFor >= minimum);
        }
    }
    if (_debugger.shown()) {
        std::string status = std::string("SDK: ") + (_initialized ? "started" : _initializing ? "starting" : "not started");
        status += std::string("\nKey: ") + (_hasKey ? "given" : "none (test mode)");
        status += std::string("\nUser consent: ") + (_hasUserConsent ? "yes" : "no") + "   Age restricted: " + (_ageRestricted ? "yes" : "no");
        _debugger.Refresh(status, DebuggerRows());
    }
    // Notifications raised by this frame's calls and timers, in the order they happened. A
    // listener may call in again; what that raises waits for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping empties _queue first, so a Post from a listener cannot invalidate the vector being
    // walked. Running after the loop over _units also lets a listener load a new unit id without
    // disturbing that loop.
    due.swap(_queue);
    for (auto& notify : due) notify();
}

}  // namespace Engine
