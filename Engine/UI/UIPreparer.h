#pragma once
#include <deque>

#include "Engine/Core/Object.h"
#include "Engine/Scene/System.h"

namespace Engine {

class GameObject;
class Graphic;

// Makes a screen ready before it is first shown: Prepare(root) queues every graphic under root,
// inactive ones included, and each frame's late update prepares a few of them (decodes and
// uploads their pictures, rasterises their texts), so a screen that appears later draws its first
// frame with nothing left to make. The work is spread by count, not by a clock, so runs repeat:
// at most perFrame graphics that had work are prepared in a frame. Graphics that were ready
// already cost nothing and do not count; graphics destroyed meanwhile are skipped. Without a GL
// context nothing is prepared (a headless run decodes and rasterises nothing).
class UIPreparer final : public System {
public:
    // Queues root's graphics; none is prepared before waitFrames more frames have passed (to keep
    // clear of a screen's own busy first frames).
    void Prepare(GameObject& root, int waitFrames = 0);
    // Graphics still queued.
    size_t pending() const { return _queue.size(); }
    int perFrame() const { return _perFrame; }
    void perFrame(int value) { _perFrame = value < 1 ? 1 : value; }

    // Prepares up to perFrame graphics with work now; what the late update runs.
    void PrepareSome();
    void OnLateUpdate() override { PrepareSome(); }

private:
    std::deque<Ref<Graphic>> _queue;
    int _perFrame = 2;
    int _wait = 0;
};

}  // namespace Engine
