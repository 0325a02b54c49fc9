// A libFuzzer program over one reader of outside input (POTIONSHOP_FUZZ_READER), with the checks
// and seeds of the tests' mutation loop (Tests/Engine/Fuzz/FuzzReaders.h). A finding aborts, so
// libFuzzer keeps the input that showed it. `--write-seeds DIR` writes the reader's seeds into DIR
// and exits (run.sh starts each corpus from them).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Engine/Core/Log.h"
#include "FuzzReaders.h"

// SDL2 (2.26) keeps a few 16-byte blocks when it converts some malformed PNGs that libpng still
// decodes; the loss is inside the library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

namespace {

const std::string Reader = POTIONSHOP_FUZZ_READER;

// Where the inputs are written for the readers that read files; removed at exit.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        const auto made = std::filesystem::temp_directory_path() / ("potionshop-libfuzzer-" + Reader + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        return made;
    }();
    return folder;
}

bool Check(const std::string& input) {
    using namespace Engine::Fuzz;
    if (Reader == "json") return JsonRecord(input);
    if (Reader == "arguments") return Arguments(input);
    if (Reader == "scene") return SceneOrTemplate(input);
    if (Reader == "asset") return DataAsset(input);
    if (Reader == "gltf") return GltfModel(input, Scratch() / "fuzz.gltf");
    if (Reader == "png" || Reader == "svg") return Picture(input, Scratch() / ("fuzz." + Reader));
    if (Reader == "store") return DamagedStore(input, Scratch() / "store");
    std::fprintf(stderr, "no reader %s\n", Reader.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i + 1 < *argc; ++i)
        if (std::strcmp((*argv)[i], "--write-seeds") == 0) {
            const std::filesystem::path folder = (*argv)[i + 1];
            std::filesystem::create_directories(folder);
            int n = 0;
            for (const std::string& seed : Engine::Fuzz::Seeds(Reader))
                std::ofstream(folder / ("seed-" + std::to_string(n++)), std::ios::binary) << seed;
            std::printf("%s: %d seeds in %s\n", Reader.c_str(), n, folder.c_str());
            std::exit(0);
        }
    // The readers log what they refuse; a million refusals would drown libFuzzer's own lines.
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        Check(input);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "finding (%s): %s\n", Reader.c_str(), e.what());
        std::abort();
    }
    return 0;
}
