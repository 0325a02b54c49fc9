#pragma once
#include <vector>

#include "Engine/Scene/Behaviour.h"

namespace Engine {

class MeshRenderer;

// Merges the opaque, untextured meshes of its object's hierarchy that never move against it into
// one mesh with one part per material, drawn by a new child, at the first frame; the original
// renderers are switched off (their colliders and everything else stay). The hierarchy may still
// move, turn and scale as a whole. Pieces that run a behaviour of their own (and may move) are
// left out with their children, as are pieces that batch themselves. Each merged piece keeps its
// own darkening toward its bottom.
// For scenery and models of many parts: tens of draws instead of hundreds.
class StaticBatch final : public Behaviour {
    ENGINE_OBJECT(StaticBatch, Behaviour)

    // Renderers merged at the first frame (0 before it).
    int mergedRenderers() const { return _merged; }

protected:
    void OnStart() override;

private:
    void Collect(const GameObject& o, std::vector<MeshRenderer*>& out) const;

    int _merged = 0;
};

}  // namespace Engine
