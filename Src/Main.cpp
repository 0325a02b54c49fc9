// Potion Shop on the desktop: the program shell with the game's main scene.
#include "Engine/App/Application.h"

int main(int argc, char** argv) {
    Engine::GameHooks hooks;
    hooks.sceneFile = "Main.scene.json";
    return Engine::Application::Main(argc, argv, hooks);
}
