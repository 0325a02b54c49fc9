/*
 * Works through a first-in, first-out queue of graphics a few per call, after an optional wait
 * counted in calls.
 */
#include "Engine/UI/UIPreparer.h"

#include "Engine/Render/GL.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Graphic.h"

namespace Engine {

void UIPreparer::Prepare(GameObject& root, int waitFrames) {
    // The longest wait asked for wins, and it holds back the whole queue, earlier entries
    // included.
    if (waitFrames > _wait) _wait = waitFrames;
    for (Graphic* graphic : root.GetComponentsInChildren<Graphic>(true)) _queue.emplace_back(graphic);
}

void UIPreparer::PrepareSome() {
    if (!GL::ready()) {
        _queue.clear();
        return;
    }
    if (_wait > 0) {
        --_wait;
        return;
    }
    int done = 0;
    while (!_queue.empty() && done < _perFrame) {
        Ref<Graphic> next = _queue.front();
        _queue.pop_front();
        if (next && next->Prepare()) ++done;
    }
}

}  // namespace Engine
