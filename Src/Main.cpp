// Potion Shop on the desktop: the program shell with the game's main scene and its automation.
#include "Automation/Autoplayer.h"
#include "Automation/StateDump.h"
#include "Engine/App/Program.h"
#include "Engine/Scene/Runtime.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/RequestManager.h"
#include "GameUtils/SettingsImport.h"

#include <cstdio>

// The hooks are filled in first and handed over to the shell at the end. None of them captures
// anything: they look up the current runtime or a global at the moment they are called.
int main(int argc, char** argv) {
    Engine::GameHooks hooks;
    hooks.sceneFile = "Main.scene.json";
    hooks.dumpState = [] { return Kappora::StateDump::Capture(); };
    hooks.startAutoplay = [](int levels) { Engine::Runtime::Current().Service<Kappora::Autoplayer>().Start(levels); };
    hooks.autoplayFinished = [] { return Engine::Runtime::Current().Service<Kappora::Autoplayer>().finished(); };
    // An empty backend option leaves RequestManager untouched.
    hooks.configure = [](const Engine::Options& options) {
        if (!options.backend.empty()) Kappora::GameUtils::RequestManager::BackendOverride(options.backend);
    };
    // The backend override has to come before the import runs, so that a given backend is already
    // in place. Success prints the message to stdout and returns 0, failure prints it to stderr
    // and returns 1.
    hooks.importSettings = [](const Engine::Options& options) {
        if (!options.backend.empty()) Kappora::GameUtils::RequestManager::BackendOverride(options.backend);
        std::string message;
        const bool ok = Kappora::GameUtils::SettingsImport::Run(options.importSettings, &message);
        std::fprintf(ok ? stdout : stderr, "%s\n", message.c_str());
        return ok ? 0 : 1;
    };
    // With no ResourcesManager in the slot the check answers with a message of its own and does
    // not dereference null.
    hooks.checkContent = [] {
        return Kappora::KPBehaviour::RESOURCESMANAGER ? Kappora::KPBehaviour::RESOURCESMANAGER->CheckMaps()
                                                      : std::string("the main scene has no ResourcesManager");
    };
    hooks.autoplayFailure = [] { return Engine::Runtime::Current().Service<Kappora::Autoplayer>().failure(); };
    return Engine::Program::Main(argc, argv, hooks);
}
