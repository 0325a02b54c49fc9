// Potion Shop on the desktop: the program shell with the game's main scene and its automation.
#include "Automation/Autoplayer.h"
#include "Automation/StateDump.h"
#include "Engine/App/Program.h"
#include "Engine/Scene/Runtime.h"

int main(int argc, char** argv) {
    Engine::GameHooks hooks;
    hooks.sceneFile = "Main.scene.json";
    hooks.dumpState = [] { return Kappora::StateDump::Capture(); };
    hooks.startAutoplay = [](int levels) { Engine::Runtime::Current().Service<Kappora::Autoplayer>().Start(levels); };
    hooks.autoplayFinished = [] { return Engine::Runtime::Current().Service<Kappora::Autoplayer>().finished(); };
    return Engine::Program::Main(argc, argv, hooks);
}
