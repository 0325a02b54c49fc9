// One frame of the player's selection step (one ray cast among the shop's colliders) together
// with a queue of five walking customers (their per-frame stop test, path followers and
// animators). Budget: 20 microseconds per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Core/Screen.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Spline/SplineFollower.h"
#include "Player/Player.h"

namespace {

// Generates a scene as JSON text and an animator controller as a file, then times whole runtime
// steps over them. The player's mask is layer 8, which the cauldron and a row of twelve
// ingredients share, so its ray has colliders to test; the five clients follow one common path.
// The controller must be on disk and the Resources built on its directory before the scene is
// parsed. After the loop, two checks reject a run in which nothing was selected or no walking took
// place.
std::string Scene() {
    std::string objects = R"({"objects": [
  {"name": "Player", "components": [{"type": "Player", "fields": {"mask": [8]}}], "children": [
     {"name": "Rig", "transform": {"position": [0, 6, -6], "rotation": [20, 0, 0]}, "components": [{"type": "Character"}],
      "children": [{"name": "Camera", "id": "camera", "components": [{"type": "Camera"}, {"type": "Cam", "fields": {"kpCamera": {"ref": "camera", "component": "Camera"}}}]}]}]},
  {"name": "Cauldron", "layer": 8, "transform": {"position": [0, 2.58, 3.4]}, "components": [{"type": "BoxCollider"}, {"type": "Interactable"}]},
  {"name": "Path", "id": "path", "components": [{"type": "SplinePath", "fields": {"points": [[0, 0, 10], [4, 0, 12], [8, 0, 10], [12, 0, 12]]}}]})";
    // A shelf of ingredients around the view.
    for (int i = 0; i < 12; ++i)
        objects += R"(, {"name": "Ingredient", "layer": 8, "transform": {"position": [)" + std::to_string(-6 + i) +
                   R"(, 4, 6]}, "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Interactable"}]})";
    // Clients are appended last because the benchmark takes the last root object as its walker.
    // The tiny followSpeed keeps them moving along the path without soon reaching its end.
    for (int i = 0; i < 5; ++i)
        objects += R"(, {"name": "Client", "components": [{"type": "Client"},
            {"type": "SplineFollower", "fields": {"path": {"ref": "path", "component": "SplinePath"}, "followSpeed": 0.0001}}],
          "children": [{"name": "Model", "components": [{"type": "Animator", "fields": {"controller": "Anims/Customer"}}]}]})";
    // Closes the array and object opened by the first literal; each appended object brings its own
    // leading comma.
    return objects + "]}";
}

void BM_SelectionAndFiveWalkingCustomers(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from sharing, and deleting, one
    // directory.
    const auto root = std::filesystem::temp_directory_path() / ("kappora_bench_player_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Anims");
    // The clients' controller field, "Anims/Customer", names this file relative to the root,
    // without its extension. The stream is a temporary, so the file is flushed and closed by the
    // end of the statement.
    std::ofstream(root / "Anims" / "Customer.asset.json") << R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Drink", "type": "Trigger"}],
        "states": [{"name": "Idle"}, {"name": "Walking"}, {"name": "Drinking"}],
        "transitions": [{"from": "Idle", "to": "Walking", "conditions": [{"parameter": "Walk", "value": true}]},
                        {"from": "Walking", "to": "Idle", "conditions": [{"parameter": "Walk", "value": false}]},
                        {"from": "*", "to": "Drinking", "conditions": [{"parameter": "Drink"}]}]}})";
    {
        // This block ends the runtime, store and resources before their directory is deleted
        // below.
        Engine::Resources resources(root);
        auto store = Engine::Store::InMemory();
        Engine::Store::Current(store.get());
        Engine::Screen::Size(1248, 2688);
        Engine::Runtime runtime;
        runtime.AdoptAll(Engine::SceneFile::ParseScene("bench.scene.json", Scene()));
        for (int i = 0; i < 3; ++i) runtime.Step(1.0 / 60);  // past every first frame
        const Engine::SplineFollower* walker = runtime.activeScene().rootObjects().back()->GetComponent<Engine::SplineFollower>();
        // Taken after the warm-up steps, so only progress made during the timed loop counts in the
        // check.
        const double start = walker->percent();
        for (auto _ : state) runtime.Step(1.0 / 60);
        // What was measured really was a selection and a walk.
        if (!Kappora::KPBehaviour::PLAYER->lastInteraction()) state.SkipWithError("nothing was selected");
        // The comparison is strict, so a walker that stayed in place turns the result into an
        // error. Only the last client is looked at.
        if (!(walker->percent() > start)) state.SkipWithError("the customers did not walk");
        Engine::Store::Current(nullptr);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SelectionAndFiveWalkingCustomers)->Unit(benchmark::kMicrosecond);

}  // namespace
