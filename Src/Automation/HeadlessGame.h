#pragma once
#include <memory>

#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"

namespace Kappora {

// The game's main scene running in this process without a window, on an in-memory store: for
// tests and benchmarks of whole levels. One at a time per process.
class HeadlessGame {
public:
    // Loads the main scene on a portrait virtual screen; throws Engine::LoadError when it fails.
    // Silent unless sound is true: then the audio device is opened (SDL's driver, which
    // SDL_AUDIODRIVER can set to "dummy") and clips decode and play as in the program.
    explicit HeadlessGame(int width = 468, int height = 1012, bool sound = false);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine::Runtime& runtime() { return *_runtime; }
    Engine::Store& store() { return *_store; }
    // Steps frames of 1/60 s until done() is true or maxFrames have run; returns the frames run.
    template <typename Done>
    int StepUntil(Done done, int maxFrames) {
        return StepUntil(done, maxFrames, [] { return 1.0 / 60; });
    }
    // The same with each frame's length in seconds given by frameTime().
    template <typename Done, typename FrameTime>
    int StepUntil(Done done, int maxFrames, FrameTime frameTime) {
        int frames = 0;
        while (frames < maxFrames && !done()) {
            _runtime->Step(frameTime());
            ++frames;
        }
        return frames;
    }

private:
    std::unique_ptr<Engine::Store> _store;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Engine::Resources> _resources;
};

}  // namespace Kappora
