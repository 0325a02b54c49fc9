// Potion Shop on the desktop: the program shell with the game's main scene.
#include "Engine/App/Program.h"

int main(int argc, char** argv) {
    Engine::GameHooks hooks;
    hooks.sceneFile = "Main.scene.json";
    return Engine::Program::Main(argc, argv, hooks);
}
