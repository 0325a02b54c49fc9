#include "Engine/App/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "Engine/Device/Browser.h"
#endif

#include "Engine/App/ButtonLocator.h"
#include "Engine/App/SaveFailureNotice.h"
#include "Engine/App/Script.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Screen.h"
#include "Engine/Data/PersistentStorage.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Data/StoreCommitter.h"
#include "Engine/Device/AdvertisingIdentifier.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Sdk/AdMediation.h"

namespace Engine {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool BrowserFrames = true;  // the browser paces the frames: never sleep in one
#else
constexpr bool BrowserFrames = false;
#endif

constexpr int DefaultWidth = 468;
constexpr int DefaultHeight = 1012;

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();  // a full disk shows only when the buffered text is written out
    if (out.fail()) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

// The screen centre (pixels, bottom-left origin) of the visible button of that name, as the game
// finds it, else as the engine does.
std::optional<Vector2> FindButton(const GameHooks& hooks, Runtime& runtime, const std::string& name) {
    return hooks.locateButton ? hooks.locateButton(name) : LocateButton(runtime, name);
}

// Feeds a script's steps into the input system at their times (seconds of real time from start).
class ScriptDriver {
public:
    ScriptDriver(Script script, const GameHooks& hooks) : _script(std::move(script)), _hooks(hooks) {}

    // Returns false when the script asks to quit.
    bool Apply(Runtime& runtime, double time) {
        for (const Script::Step& step : _script.TakeDue(time)) {
            auto& input = runtime.Service<PointerInput>();
            switch (step.kind) {
                case Script::Step::Kind::PointerDown:
                case Script::Step::Kind::PointerMove:
                case Script::Step::Kind::PointerUp: {
                    const auto kind = step.kind == Script::Step::Kind::PointerDown ? PointerEvent::Kind::Down
                                      : step.kind == Script::Step::Kind::PointerMove ? PointerEvent::Kind::Move
                                                                                     : PointerEvent::Kind::Up;
                    input.Inject(PointerEvent::FromWindow(kind, step.position.x, step.position.y, Screen::height()));
                    break;
                }
                case Script::Step::Kind::Tap: {
                    const auto at = FindButton(_hooks, runtime, step.target);
                    if (!at) {
                        Log::Warning("script: no visible button named " + step.target + " to tap at " + std::to_string(step.time) + " s");
                        break;
                    }
                    input.Inject({PointerEvent::Kind::Down, *at, 0});
                    input.Inject({PointerEvent::Kind::Up, *at, 0});
                    break;
                }
                case Script::Step::Kind::Pause: runtime.Pause(step.flag); break;
                case Script::Step::Kind::Quit: return false;
            }
        }
        return true;
    }

private:
    Script _script;
    const GameHooks& _hooks;
};

}  // namespace

std::string Program::ScenesDirectory() {
#ifdef __EMSCRIPTEN__
    return "/game/Scenes";  // where the page's packaged data puts them
#endif
    const auto beside = ExecutableDirectory() / "Scenes";
    if (std::filesystem::is_directory(beside)) return beside.string();
    return std::string(POTIONSHOP_SOURCE_DIR) + "/Src/Scenes";
}

// One run of the program, split into its start, its frames and its end, so that the loop can be
// the program's own (the desktop) or the browser's frame callback.
class Program::Run {
public:
    explicit Run(const GameHooks& hooks) : _hooks(hooks) {}

    // Everything before the first frame; an exit code when the run ends before it.
    std::optional<int> Start(std::vector<std::string> arguments);
    // One turn of the loop; false once the run is over.
    bool Frame();
    // Everything after the last frame; the exit code.
    int Finish();
    // Whether frames wait for real time; headless and fixed-step runs go as fast as they can.
    bool realTime() const { return _window && !_options.fixedDeltaTimeGiven; }
    bool headless() const { return !_window; }
    // The program's name in messages.
    void program(std::string name) { _program = std::move(name); }
    // The game as --dump-state writes it, with the run's frame count and slowest frame so far.
    OrderedJson State() const;
    // Where a tap on the visible button of that name lands, in window pixels (origin top-left).
    std::optional<Vector2> Locate(const std::string& name) const;
    // Whether the run is between its start and its end (its scene loaded, its frames running).
    bool running() const { return _runtime && !_finished; }

private:
    using ClockType = std::chrono::steady_clock;

    const GameHooks _hooks;  // a copy: in the browser the run outlives the call that started it
    std::string _program = "potionshop";
    Options _options;
    std::filesystem::path _dataDirectory;
    std::unique_ptr<Store> _store;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<Window> _window;
    std::optional<ScriptDriver> _driver;
    bool _scriptAfterAutoplay = false;
    std::optional<double> _scriptStart;
    ClockType::time_point _last;
    ClockType::time_point _frameStart;
    double _elapsed = 0;
    uint64_t _frames = 0;
    double _longestFrame = 0;
    uint64_t _persistedCommits = 0;
    bool _finished = false;

    void PersistCommits();
};

std::optional<int> Program::Run::Start(std::vector<std::string> arguments) {
    const GameHooks& hooks = _hooks;
    const std::string& program = _program;
    std::string error;
    const std::optional<Options> parsed = ParseCommandLine(arguments, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), UsageText(program).c_str());
        return 2;
    }
    _options = *parsed;
    const Options& options = _options;
    if (options.help) {
        std::printf("%s", UsageText(program).c_str());
        return 0;
    }
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        script = Script::FromFile(options.scriptFile, &error);
        if (!script) {
            std::fprintf(stderr, "%s: --script %s\n", program.c_str(), error.c_str());
            return 2;
        }
    }
    if (options.autoplayLevels && !hooks.startAutoplay) {
        std::fprintf(stderr, "%s: --autoplay is not available in this build\n", program.c_str());
        return 2;
    }
    if (!options.importSettings.empty()) {
        if (!hooks.importSettings) {
            std::fprintf(stderr, "%s: --import-settings is not available in this build\n", program.c_str());
            return 2;
        }
        return hooks.importSettings(options);
    }
    if (options.seed) Random::Seed(*options.seed);
    AdvertisingIdentifier::Supply(options.advertisingId);
    if (hooks.configure) hooks.configure(options);

    // The store first: --print-prefs needs nothing else, and only reads.
    _dataDirectory = options.dataDirectory.empty() ? Store::DefaultDirectory() : std::filesystem::path(options.dataDirectory);
    _store = options.printPrefs ? Store::Snapshot(_dataDirectory, &error) : Store::Open(_dataDirectory, &error);
    if (!_store) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    if (options.printPrefs) {
        std::printf("%s\n", _store->ToJson().dump().c_str());
        return 0;
    }
    Store::Current(_store.get());
    SystemInfo::DataDirectory(_dataDirectory);
    _persistedCommits = _store->commitCount();

    _runtime = std::make_unique<Runtime>();
    Runtime& runtime = *_runtime;
    runtime.Service<StoreCommitter>();
    runtime.Service<SaveFailureNotice>();
    _resources = std::make_unique<Resources>(Resources::DefaultRoot());
    Resources& resources = *_resources;

    if (options.headless) {
        Screen::Size(options.width ? options.width : DefaultWidth, options.height ? options.height : DefaultHeight);
        AudioSystem::UseSilentBackend();
    } else {
        WindowOptions windowOptions;
        windowOptions.width = options.width ? options.width : DefaultWidth;
        windowOptions.height = options.height ? options.height : DefaultHeight;
        windowOptions.fitToDesktop = options.width == 0;
        _window = Window::Open(windowOptions, &error);
        if (!_window) {
            std::fprintf(stderr, "%s: cannot open the window: %s\n(run with --headless to play without one)\n", program.c_str(),
                         error.c_str());
            Store::Current(nullptr);
            return 1;
        }
    }

    const std::string scenePath = ScenesDirectory() + "/" + hooks.sceneFile;
    runtime.Service<AudioSystem>();  // open the sound device (or the silent backend) before the scene plays
    try {
        SceneFile::LoadScene(runtime, scenePath, ReadResourceFile(scenePath));
    } catch (const LoadError& e) {
        // A template or asset that failed to load left its own reason with the resources.
        const std::string cause = resources.lastError().empty() ? "" : "\n  caused by: " + resources.lastError();
        std::fprintf(stderr, "%s: the game cannot start: %s%s\n", program.c_str(), e.what(), cause.c_str());
        Store::Current(nullptr);
        return 1;
    }
    if (hooks.checkContent) {
        if (const std::string problem = hooks.checkContent(); !problem.empty()) {
            std::fprintf(stderr, "%s: the game cannot start: %s\n", program.c_str(), problem.c_str());
            Store::Current(nullptr);
            return 1;
        }
    }
    if (options.adsDebugger) AdMediation::Current().ShowMediationDebugger();
    if (options.noStaticLayer) runtime.Service<RenderSystem>().staticLayer(false);
    if (options.autoplayLevels) hooks.startAutoplay(*options.autoplayLevels);
    if (script) _driver.emplace(std::move(*script), hooks);
    // With both --autoplay and --script the player plays first: the script's clock starts once it has
    // played its levels, and the script (or --frames) ends the run.
    _scriptAfterAutoplay = _driver && options.autoplayLevels && hooks.autoplayFinished;
    if (!_scriptAfterAutoplay) _scriptStart = 0;
    _last = _frameStart = ClockType::now();
    return std::nullopt;
}

bool Program::Run::Frame() {
    const Options& options = _options;
    Runtime& runtime = *_runtime;
    if (_window && !_window->PollEvents()) return false;
    double dt = options.fixedDeltaTime;
    if (_window && !options.fixedDeltaTimeGiven) {
        const auto now = ClockType::now();
        dt = std::chrono::duration<double>(now - _last).count();
        _last = now;
    }
    _elapsed += dt;
    if (!_scriptStart && _hooks.autoplayFinished()) _scriptStart = _elapsed;
    if (_driver && _scriptStart && !_driver->Apply(runtime, _elapsed - *_scriptStart)) return false;
    if (runtime.paused()) {
        // A paused game gets no frames, as on a phone in the background: its clocks stand
        // still and the window is only polled, a few times a second. A script's times go on.
        if (_window && !options.fixedDeltaTimeGiven && !BrowserFrames) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PersistCommits();
        ++_frames;
        return !(options.frames && _frames >= *options.frames);
    }
    runtime.Step(dt);
    if (_window) {
        _window->Present();
        if (!_window->hasVsync() && !BrowserFrames) {
            // No vsync (offscreen, Xvfb): hold the frame to about 60 per second.
            const auto target = _last + std::chrono::microseconds(16667);
            if (!options.fixedDeltaTimeGiven && ClockType::now() < target) std::this_thread::sleep_until(target);
        }
    }
    PersistCommits();
    ++_frames;
    if (options.frames && _frames >= *options.frames) return false;
    if (options.autoplayLevels && !_scriptAfterAutoplay && _hooks.autoplayFinished && _hooks.autoplayFinished()) return false;
    // Wall time of each frame after the first (which loads the scene's first level), for --dump-state.
    const auto frameEnd = ClockType::now();
    if (_frames > 1) _longestFrame = std::max(_longestFrame, std::chrono::duration<double>(frameEnd - _frameStart).count());
    _frameStart = frameEnd;
    return true;
}

void Program::Run::PersistCommits() {
    // Where the data directory is a copy in memory of the device's storage (the browser), each
    // frame that committed is written through, so a closed tab loses nothing committed.
    if (_store->commitCount() == _persistedCommits) return;
    _persistedCommits = _store->commitCount();
    PersistentStorage::Flush();
}

int Program::Run::Finish() {
    const Options& options = _options;
    const std::string& program = _program;
    std::string error;
    int exitCode = 0;
    if (options.autoplayLevels && _hooks.autoplayFailure) {
        if (const std::string failure = _hooks.autoplayFailure(); !failure.empty()) {
            std::fprintf(stderr, "%s: --autoplay gave up: %s\n", program.c_str(), failure.c_str());
            exitCode = 1;
        }
    }
    if (!options.screenshotFile.empty()) {
        if (!_window) {
            std::fprintf(stderr, "%s: --screenshot needs a rendered frame (not with --headless)\n", program.c_str());
            exitCode = 1;
        } else if (!_window->SaveScreenshot(options.screenshotFile, &error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            exitCode = 1;
        }
    }
    if (!options.dumpStateFile.empty()) {
        if (!WriteFile(options.dumpStateFile, State().dump(2) + "\n", &error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            exitCode = 1;
        }
    }
    _finished = true;
    _runtime->Quit();
    if (!_store->Save()) {
        std::fprintf(stderr, "%s: the game could not be saved in %s: %s\n", program.c_str(), _dataDirectory.c_str(),
                     _store->failure().c_str());
        exitCode = 1;
    }
    PersistCommits();
    Store::Current(nullptr);
    return exitCode;
}

OrderedJson Program::Run::State() const {
    OrderedJson state = _hooks.dumpState ? _hooks.dumpState() : OrderedJson::object();
    state["run"] = {{"frames", _frames}, {"longest_frame_ms", _longestFrame * 1000}};
    return state;
}

std::optional<Vector2> Program::Run::Locate(const std::string& name) const {
    const auto at = FindButton(_hooks, *_runtime, name);
    if (!at) return std::nullopt;
    return Vector2{at->x, static_cast<float>(Screen::height()) - at->y};
}

int Program::Main(int argc, char** argv, const GameHooks& hooks) {
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: each of its animation frames runs one turn (a headless run takes
    // as many turns as fit in a few milliseconds). main returns at once and the run lives on.
    static Run* run = new Run(hooks);
    std::string error;
    const auto arguments = ArgumentsFromQuery(Browser::Query(), &error);
    if (!arguments) {
        std::fprintf(stderr, "potionshop: %s\n", error.c_str());
        Browser::ReportExit(2);
        return 2;
    }
    if (const auto code = run->Start(*arguments)) {
        Browser::ReportExit(*code);
        return *code;
    }
    // The page may read the game while it runs (its tests do); once the run is over, it reads null.
    Browser::ExposeReaders(
        [] {
            static std::string text;
            text = run->running() ? run->State().dump() : "null";
            return text.c_str();
        },
        [](const char* name) {
            static std::string text;
            const auto at = run->running() ? run->Locate(name) : std::nullopt;
            text = at ? OrderedJson{{"x", at->x}, {"y", at->y}}.dump() : "null";
            return text.c_str();
        });
    // One turn of the loop; false once the run is over (and finished).
    static const auto turn = [] {
        if (run->Frame()) return true;
        emscripten_cancel_main_loop();
        Browser::ReportExit(run->Finish());
        return false;
    };
    emscripten_set_main_loop_arg(
        [](void*) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(run->realTime() ? 0 : 12);
            do {
                if (!turn()) return;
            } while (std::chrono::steady_clock::now() < until);
            Browser::ReportFirstFrame();
        },
        nullptr, 0, false);
    // A hidden page gets no animation frames, so its pause (the game's pause steps, the session
    // report, the save) would wait until it is shown again, and a page closed in the background
    // would never have it: a turn runs at once, which takes the window's hidden event and pauses.
    Browser::OnHidden([] {
        if (run->running() && !run->headless()) turn();
    });
    return 0;
#else
    Run run(hooks);
    if (argc > 0) run.program(std::filesystem::path(argv[0]).filename().string());
    if (const auto code = run.Start(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))) return *code;
    while (run.Frame()) {
    }
    return run.Finish();
#endif
}

}  // namespace Engine
