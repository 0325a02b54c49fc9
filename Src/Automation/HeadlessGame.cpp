/*
 * Sets up the engine's store, runtime, resources, screen and audio without the program's window,
 * then loads the main scene into the runtime.
 */
#include "Automation/HeadlessGame.h"

#include "Engine/App/Program.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Screen.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/StoreCommitter.h"
#include "Engine/Scene/SceneFile.h"

namespace Kappora {

HeadlessGame::HeadlessGame(int width, int height, bool sound) : _store(Engine::Store::InMemory()) {
    // The same order as the program: the store, the runtime, resources, the screen, then the scene.
    Engine::Store::Current(_store.get());
    _runtime = std::make_unique<Engine::Runtime>();
    _runtime->Service<Engine::StoreCommitter>();
    _resources = std::make_unique<Engine::Resources>(Engine::Resources::DefaultRoot());
    Engine::Screen::Size(width, height);
    Engine::AudioSystem::UseSilentBackend(!sound);
    _runtime->Service<Engine::AudioSystem>();
    const std::string scene = Engine::Program::ScenesDirectory() + "/Main.scene.json";
    Engine::SceneFile::LoadScene(*_runtime, scene, Engine::ReadResourceFile(scene));
}

HeadlessGame::~HeadlessGame() {
    // Quit runs while the resources and the current store still exist. The runtime then goes
    // before the resources, and the store object last, as a member, once it is no longer current.
    _runtime->Quit();
    _runtime.reset();
    _resources.reset();
    Engine::Store::Current(nullptr);
}

}  // namespace Kappora
