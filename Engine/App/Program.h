#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Engine/App/CommandLine.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Type.h"

namespace Engine {

class Runtime;

// What a game gives the program shell: its main scene, and the optional automation hooks.
struct GameHooks {
    // The main scene file, found under the scenes folder next to the binary or in the sources.
    std::string sceneFile = "Main.scene.json";
    // A JSON snapshot of the game for --dump-state.
    std::function<OrderedJson()> dumpState;
    // Starts the built-in player for --autoplay; it reports when it has played enough.
    std::function<void(int levels)> startAutoplay;
    std::function<bool()> autoplayFinished;
    // Why the built-in player gave up (the run then exits 1); empty when it did not.
    std::function<std::string()> autoplayFailure;
    // Checks, once the main scene is loaded, what the game loads later (its levels); the first
    // problem found, or empty. A problem stops the start with exit code 1.
    std::function<std::string()> checkContent;
    // The screen centre (pixels, bottom-left origin) of a visible button by object name, for taps;
    // when not given, the first active button or toggle of that name.
    std::function<std::optional<Vector2>(const std::string& name)> locateButton;
    // Applies the run's options that concern the game (the backend base) before the scene loads.
    std::function<void(const Options& options)> configure;
    // --import-settings: updates the settings asset from the backend and returns the exit code.
    std::function<int(const Options& options)> importSettings;
};

// The program: reads the command line, opens the store and the window (or runs headless), loads
// the main scene and runs frames until the player quits or the run's frame count is reached.
class Program {
public:
    // Returns the process exit code: 0, 1 on a runtime failure, 2 on bad arguments.
    static int Main(int argc, char** argv, const GameHooks& hooks);

    // The folder holding the scene files: "Scenes" next to the binary, else the source tree's.
    static std::string ScenesDirectory();

private:
    class Run;
};

}  // namespace Engine
