#include "Engine/App/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "Engine/App/ButtonLocator.h"
#include "Engine/App/SaveFailureNotice.h"
#include "Engine/App/Script.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Screen.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Data/StoreCommitter.h"
#include "Engine/Device/AdvertisingIdentifier.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Sdk/AdMediation.h"

namespace Engine {
namespace {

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
                    const auto at = _hooks.locateButton ? _hooks.locateButton(step.target) : LocateButton(runtime, step.target);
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
    const auto beside = ExecutableDirectory() / "Scenes";
    if (std::filesystem::is_directory(beside)) return beside.string();
    return std::string(POTIONSHOP_SOURCE_DIR) + "/Src/Scenes";
}

int Program::Main(int argc, char** argv, const GameHooks& hooks) {
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "potionshop";
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    const std::optional<Options> parsed = ParseCommandLine(arguments, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), UsageText(program).c_str());
        return 2;
    }
    const Options& options = *parsed;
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
    const std::filesystem::path dataDirectory =
        options.dataDirectory.empty() ? Store::DefaultDirectory() : std::filesystem::path(options.dataDirectory);
    std::unique_ptr<Store> store = options.printPrefs ? Store::Snapshot(dataDirectory, &error) : Store::Open(dataDirectory, &error);
    if (!store) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    if (options.printPrefs) {
        std::printf("%s\n", store->ToJson().dump().c_str());
        return 0;
    }
    Store::Current(store.get());
    SystemInfo::DataDirectory(dataDirectory);

    Runtime runtime;
    runtime.Service<StoreCommitter>();
    runtime.Service<SaveFailureNotice>();
    Resources resources(Resources::DefaultRoot());

    std::unique_ptr<Window> window;
    if (options.headless) {
        Screen::Size(options.width ? options.width : DefaultWidth, options.height ? options.height : DefaultHeight);
        AudioSystem::UseSilentBackend();
    } else {
        WindowOptions windowOptions;
        windowOptions.width = options.width ? options.width : DefaultWidth;
        windowOptions.height = options.height ? options.height : DefaultHeight;
        windowOptions.fitToDesktop = options.width == 0;
        window = Window::Open(windowOptions, &error);
        if (!window) {
            std::fprintf(stderr, "%s: cannot open the window: %s\n(run with --headless to play without one)\n", program.c_str(),
                         error.c_str());
            Store::Current(nullptr);
            return 1;
        }
    }

    const std::string scenePath = ScenesDirectory() + "/" + hooks.sceneFile;
    runtime.Service<AudioSystem>();  // open the sound device (or the silent backend) before the scene plays
    try {
        SceneFile::LoadScene(runtime, scenePath);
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
    if (options.autoplayLevels) hooks.startAutoplay(*options.autoplayLevels);
    std::optional<ScriptDriver> driver;
    if (script) driver.emplace(std::move(*script), hooks);
    // With both --autoplay and --script the player plays first: the script's clock starts once it has
    // played its levels, and the script (or --frames) ends the run.
    const bool scriptAfterAutoplay = driver && options.autoplayLevels && hooks.autoplayFinished;
    std::optional<double> scriptStart;
    if (!scriptAfterAutoplay) scriptStart = 0;

    using ClockType = std::chrono::steady_clock;
    auto last = ClockType::now();
    double elapsed = 0;
    uint64_t frames = 0;
    double longestFrame = 0;
    auto frameStart = ClockType::now();
    while (true) {
        if (window && !window->PollEvents()) break;
        double dt = options.fixedDeltaTime;
        if (window && !options.fixedDeltaTimeGiven) {
            const auto now = ClockType::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        elapsed += dt;
        if (!scriptStart && hooks.autoplayFinished()) scriptStart = elapsed;
        if (driver && scriptStart && !driver->Apply(runtime, elapsed - *scriptStart)) break;
        if (runtime.paused()) {
            // A paused game gets no frames, as on a phone in the background: its clocks stand
            // still and the window is only polled, a few times a second. A script's times go on.
            if (window && !options.fixedDeltaTimeGiven) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++frames;
            if (options.frames && frames >= *options.frames) break;
            continue;
        }
        runtime.Step(dt);
        if (window) {
            window->Present();
            if (!window->hasVsync()) {
                // No vsync (offscreen, Xvfb): hold the frame to about 60 per second.
                const auto target = last + std::chrono::microseconds(16667);
                if (!options.fixedDeltaTimeGiven && ClockType::now() < target) std::this_thread::sleep_until(target);
            }
        }
        ++frames;
        if (options.frames && frames >= *options.frames) break;
        if (options.autoplayLevels && !scriptAfterAutoplay && hooks.autoplayFinished && hooks.autoplayFinished()) break;
        // Wall time of each frame after the first (which loads the scene's first level), for --dump-state.
        const auto frameEnd = ClockType::now();
        if (frames > 1) longestFrame = std::max(longestFrame, std::chrono::duration<double>(frameEnd - frameStart).count());
        frameStart = frameEnd;
    }

    int exitCode = 0;
    if (options.autoplayLevels && hooks.autoplayFailure) {
        if (const std::string failure = hooks.autoplayFailure(); !failure.empty()) {
            std::fprintf(stderr, "%s: --autoplay gave up: %s\n", program.c_str(), failure.c_str());
            exitCode = 1;
        }
    }
    if (!options.screenshotFile.empty()) {
        if (!window) {
            std::fprintf(stderr, "%s: --screenshot needs a rendered frame (not with --headless)\n", program.c_str());
            exitCode = 1;
        } else if (!window->SaveScreenshot(options.screenshotFile, &error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            exitCode = 1;
        }
    }
    if (!options.dumpStateFile.empty()) {
        OrderedJson state = hooks.dumpState ? hooks.dumpState() : OrderedJson::object();
        state["run"] = {{"frames", frames}, {"longest_frame_ms", longestFrame * 1000}};
        if (!WriteFile(options.dumpStateFile, state.dump(2) + "\n", &error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            exitCode = 1;
        }
    }
    runtime.Quit();
    if (!store->Save()) {
        std::fprintf(stderr, "%s: the game could not be saved in %s: %s\n", program.c_str(), dataDirectory.c_str(), store->failure().c_str());
        exitCode = 1;
    }
    Store::Current(nullptr);
    return exitCode;
}

}  // namespace Engine
