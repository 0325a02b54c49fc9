// A frame that writes 100 entries and commits them at its end, on a real data directory.
// Budget: at most 2 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Data/TextAsset.h"

namespace {

// Times two paths through real files: committing a store after a burst of writes, and asking again
// for an asset that is already loaded. Both work in a ScratchDirectory, which removes itself and
// its contents when destroyed. It has to be declared before the store or resources that use it, so
// that they are destroyed first.
class ScratchDirectory {
public:
    ScratchDirectory() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "potionshop-bench-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~ScratchDirectory() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

void BM_StoreFrameWritingHundredEntries(benchmark::State& state) {
    ScratchDirectory dir;
    std::string error;
    auto store = Engine::Store::Open(dir.path(), &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // The frame number goes into each value, so the same 100 keys (34 ints, 33 floats, 33
        // strings) get new contents before each commit.
        ++frame;
        for (int i = 0; i < 100; ++i) {
            const std::string key = "Item" + std::to_string(i);
            if (i % 3 == 0) store->SetInt(key, frame);
            else if (i % 3 == 1) store->SetFloat(key, frame * 0.5f);
            else store->SetString(key, "value " + std::to_string(frame));
        }
        store->CommitIfDirty();
    }
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(BM_StoreFrameWritingHundredEntries)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A cached packaged asset, as the game asks for a map or a clip again.
void BM_ResourcesCachedLoad(benchmark::State& state) {
    ScratchDirectory dir;
    std::filesystem::create_directories(dir.path() / "Texts");
    for (int i = 0; i < 20; ++i) std::ofstream(dir.path() / "Texts" / ("Text" + std::to_string(i) + ".txt")) << "text";
    Engine::Resources resources(dir.path());
    // This untimed first load reads the file, leaving the loop with repeat requests only.
    resources.Load<Engine::TextAsset>("Texts/Text7");
    for (auto _ : state) benchmark::DoNotOptimize(resources.Load<Engine::TextAsset>("Texts/Text7"));
}
BENCHMARK(BM_ResourcesCachedLoad);

}  // namespace
