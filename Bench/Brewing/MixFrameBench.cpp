// The cauldron's work in one frame of a mix: water level, display, gauge, bubble gradients, ticks.
#include <benchmark/benchmark.h>

#include "Brewing/Bubbles.h"
#include "Brewing/Cauldron.h"
#include "Engine/Data/Store.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/UI/Image.h"

// Wires a small scene from inline JSON, runs one ordinary frame, then times UpdateMix alone, so
// the rest of a runtime step stays out of the figure. The text links the Cauldron's fields, and
// those of its Bubbles child, to objects in the same tree by id. An in-memory store is made
// current before the runtime exists.
static void BM_CauldronMixFrame(benchmark::State& state) {
    auto store = Engine::Store::InMemory();
    Engine::Store::Current(store.get());
    Engine::Runtime runtime;
    runtime.AdoptAll(Engine::SceneFile::ParseScene("bench.scene.json", R"({"objects": [
      {"name": "Cauldron", "components": [{"type": "Cauldron", "fields": {
          "surface": {"ref": "surface"}, "_sWater": {"ref": "water"}, "_iFillMix": {"ref": "bar"},
          "_bubbles": {"ref": "bubbles"}, "_limit": {"ref": "limit"}, "_danger": {"ref": "danger"},
          "_dangerHard": {"ref": "hard"}, "_limitParent": {"ref": "gauge"}}}],
       "children": [
         {"name": "Surface", "id": "surface", "children": [{"name": "Water", "id": "water", "components": [{"type": "SpriteRenderer"}]}]},
         {"name": "Bar", "id": "bar", "components": [{"type": "Image"}]},
         {"name": "Gauge", "id": "gauge", "children": [
           {"name": "Limit", "id": "limit", "components": [{"type": "Image"}]},
           {"name": "Danger", "id": "danger"}, {"name": "Hard", "id": "hard"}]},
         {"name": "Bubbles", "id": "bubbles", "components": [{"type": "Bubbles", "fields": {
           "_psMainBubbles": {"ref": "main"}, "_psEmbers": {"ref": "embers"}, "_psTinyBubbles": {"ref": "tiny"}}}],
          "children": [{"name": "Main", "id": "main", "components": [{"type": "ParticleSystem"}]},
                       {"name": "Embers", "id": "embers", "components": [{"type": "ParticleSystem"}]},
                       {"name": "Tiny", "id": "tiny", "components": [{"type": "ParticleSystem"}]}]}]}]})"));
    // First-frame work of the components happens in this step, ahead of the timed loop.
    runtime.Step(1.0 / 60);
    // Index 0 is the Cauldron because the text has a single top-level object; another one put
    // ahead of it would break this lookup.
    auto* cauldron = runtime.activeScene().rootObjects()[0]->GetComponent<Kappora::Cauldron>();
    cauldron->StartMixing();
    for (auto _ : state) {
        // The mix is started once and carries on between iterations: 600 of them advance the same
        // mix by 10 s.
        cauldron->UpdateMix(1.0f / 60);
        benchmark::ClobberMemory();
    }
    Engine::Store::Current(nullptr);
}
BENCHMARK(BM_CauldronMixFrame);
