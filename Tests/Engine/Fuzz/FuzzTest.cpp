// A seeded mutation loop over the readers of outside input: JSON records and scripts, command
// lines, scene and template files, data assets, glTF models, pictures and damaged store files,
// with the checks of FuzzReaders.h. A crash or a sanitizer report stops the run, an input taking over two seconds
// of CPU time counts as a hang, and what a check throws is a finding. The seeds are the packaged content and
// inputs built here (Tools/fuzz runs the same checks under libFuzzer).
// Each reader runs for POTIONSHOP_FUZZ_SECONDS (default 10) or POTIONSHOP_FUZZ_INPUTS inputs,
// whichever comes first; the sequence of inputs is always the same unless POTIONSHOP_FUZZ_SEED is
// set. The input under test is kept in the temporary folder as potionshop-fuzz-<reader>.last, so a
// crash leaves it behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include "FuzzReaders.h"

// SDL2 (2.26) keeps a few 16-byte blocks when it converts some malformed PNGs that libpng still
// decodes; the loss is inside the library, after every surface we hold is freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

namespace Engine {
namespace {

// CPU time of this process: a loaded machine stretches an input's wall-clock time, not its work.
std::chrono::duration<double> CpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::duration<double>(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
}

uint64_t Setting(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Byte-level and JSON-aware mutations of a seed.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : _random(seed) {}

    std::string Mutate(std::string input, const std::vector<std::string>& seeds) {
        const int rounds = 1 + Pick(4);
        for (int r = 0; r < rounds; ++r) {
            if (input.empty()) input = " ";
            const size_t at = Pick(input.size());
            switch (Pick(9)) {
                case 0: input[at] = static_cast<char>(input[at] ^ (1 << Pick(8))); break;
                case 1: input[at] = Interesting()[Pick(Interesting().size())]; break;
                case 2: input.erase(at, 1 + Pick(std::min<size_t>(input.size() - at, 64))); break;
                case 3: input.insert(at, input.substr(Pick(input.size()), 1 + Pick(64))); break;
                case 4: input.resize(at); break;
                case 5: {  // a number replaced by one at the edges of what readers hold
                    static const char* numbers[] = {"1e400", "-1e400", "4294967301", "3000000000", "-1", "0", "1e300", "18446744073709551615",
                                                    "-9223372036854775808", "7", "2147483648", "0.5", "1e-300", "65535"};
                    const size_t digit = input.find_first_of("0123456789", at);
                    if (digit == std::string::npos) break;
                    const size_t end = input.find_first_not_of("0123456789.eE+-", digit);
                    input.replace(digit, (end == std::string::npos ? input.size() : end) - digit, numbers[Pick(std::size(numbers))]);
                    break;
                }
                case 6: {  // deep nesting
                    const size_t depth = Pick(2) ? 1 + Pick(40) : 600 + Pick(2000);
                    input.insert(at, std::string(depth, Pick(2) ? '[' : '{'));
                    break;
                }
                case 7: {  // a piece of another seed
                    const std::string& other = seeds[Pick(seeds.size())];
                    if (!other.empty()) input.insert(at, other.substr(Pick(other.size()), 1 + Pick(256)));
                    break;
                }
                default: {  // a word that means something to a reader
                    static const char* words[] = {"\"children\": [", "\"template\": \"", "\"ref\": \"", "null", "true", "\"\\u0000\"", "\"../../x\"",
                                                  "\"count\": ", "\"bufferView\": 0", "\"byteStride\": 1", "\"sparse\": {\"count\": 1}", "\"mode\": 5",
                                                  "\"extensionsRequired\": [\"X\"]", "\"children\": [0, 0]", "IHDR", "<svg width=\"99999\" "};
                    input.insert(at, words[Pick(std::size(words))]);
                    break;
                }
            }
        }
        return input;
    }

private:
    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
    static const std::string& Interesting() {
        static const std::string bytes = std::string("\0\xff\x7f\x80\"\\[]{}:,0-9eE.\n", 19);
        return bytes;
    }
    std::mt19937_64 _random;
};

struct Outcome {
    uint64_t inputs = 0, refused = 0, accepted = 0;
    std::vector<std::string> findings;  // wrong exceptions, losses and hangs
};

// Runs mutations of the seeds through check for the time budget; check returns whether the
// reader took the input, and anything it throws is a finding.
Outcome Mutations(const std::string& reader, const std::vector<std::string>& seeds, const std::function<bool(const std::string&)>& check) {
    const uint64_t inputs = Setting("POTIONSHOP_FUZZ_INPUTS", 10'000'000);
    const auto budget = std::chrono::seconds(Setting("POTIONSHOP_FUZZ_SECONDS", 10));
    Mutator mutator(Setting("POTIONSHOP_FUZZ_SEED", 15) ^ std::hash<std::string>()(reader));
    const auto last = std::filesystem::temp_directory_path() / ("potionshop-fuzz-" + reader + ".last");
    Outcome outcome;
    const auto begin = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < inputs && (i < seeds.size() || std::chrono::steady_clock::now() - begin < budget); ++i) {
        const std::string input = i < seeds.size() ? seeds[i] : mutator.Mutate(seeds[i % seeds.size()], seeds);
        std::ofstream(last, std::ios::binary | std::ios::trunc) << input;
        const auto start = CpuTime();
        try {
            if (check(input)) ++outcome.accepted;
            else ++outcome.refused;
        } catch (const std::exception& e) {
            outcome.findings.push_back("input " + std::to_string(i) + ": " + e.what());
        }
        if (CpuTime() - start > std::chrono::seconds(2))
            outcome.findings.push_back("input " + std::to_string(i) + ": took over two seconds of CPU time");
        ++outcome.inputs;
        if (outcome.findings.size() > 5) break;
    }
    std::filesystem::remove(last);
    std::printf("%s: %llu inputs, %llu accepted, %llu refused, %zu findings\n", reader.c_str(), static_cast<unsigned long long>(outcome.inputs),
                static_cast<unsigned long long>(outcome.accepted), static_cast<unsigned long long>(outcome.refused), outcome.findings.size());
    return outcome;
}

TEST(Fuzz, JsonRecordsAndScripts) {
    const Outcome outcome = Mutations("json", Fuzz::Seeds("json"), Fuzz::JsonRecord);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, CommandLines) {
    const Outcome outcome = Mutations("arguments", Fuzz::Seeds("arguments"), Fuzz::Arguments);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, ScenesAndTemplates) {
    const Outcome outcome = Mutations("scene", Fuzz::Seeds("scene"), Fuzz::SceneOrTemplate);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, DataAssets) {
    const Outcome outcome = Mutations("asset", Fuzz::Seeds("asset"), Fuzz::DataAsset);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, GltfModels) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-gltf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "fuzz.gltf";
    const Outcome outcome = Mutations("gltf", Fuzz::Seeds("gltf"), [&](const std::string& input) { return Fuzz::GltfModel(input, file); });
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, Pictures) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::string kind : {"png", "svg"}) {
        const auto file = folder / ("fuzz." + kind);
        const Outcome outcome = Mutations("picture" + kind, Fuzz::Seeds(kind), [&](const std::string& input) { return Fuzz::Picture(input, file); });
        EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
    }
    std::filesystem::remove_all(folder);
}

// Store files damaged at random (bits flipped, bytes and pages overwritten or cut off) open as a
// store that saves: as they were, or repaired with what could be read, saying how much.
TEST(Fuzz, DamagedStores) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-store-" + std::to_string(::getpid()));
    const std::vector<std::string> seeds = Fuzz::Seeds("store");
    ASSERT_GT(seeds[0].size(), 16000u);
    std::mt19937_64 pages(Setting("POTIONSHOP_FUZZ_SEED", 15));
    uint64_t run = 0;
    const Outcome outcome = Mutations("store", seeds, [&](const std::string& mutated) {
        // Byte mutations as for the other readers, and whole pages of noise where a disk lost them.
        std::string input = mutated;
        if (pages() % 2 && input.size() >= 4096) {
            const size_t page = pages() % (input.size() / 4096);
            for (size_t i = 0; i < 4096; ++i) input[page * 4096 + i] = static_cast<char>(pages());
        }
        return Fuzz::DamagedStore(input, folder / std::to_string(run++));
    });
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

}  // namespace
}  // namespace Engine
