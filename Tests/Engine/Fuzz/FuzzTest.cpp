// A seeded mutation loop over the readers of outside input: JSON records and scripts, scene and
// template files, glTF models, pictures and damaged store files. Each mutated input must give a
// value or the reader's own error; a crash or a sanitizer report stops the run, an input taking
// over two seconds counts as a hang, and a record that reads but does not come back the same
// from its own text counts as a loss. The seeds are the packaged content and inputs built here.
// Each reader runs for POTIONSHOP_FUZZ_SECONDS (default 10) or POTIONSHOP_FUZZ_INPUTS inputs,
// whichever comes first; the sequence of inputs is always the same unless POTIONSHOP_FUZZ_SEED is
// set. The input under test is kept in the temporary folder as potionshop-fuzz-<reader>.last, so a
// crash leaves it behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include "Engine/App/Script.h"
#include "Engine/Core/Asset.h"
#include "Engine/Core/JsonText.h"
#include "Engine/Data/JsonRecord.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/GltfFile.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/SceneFile.h"

// SDL2 (2.26) keeps a few 16-byte blocks when it converts some malformed PNGs that libpng still
// decodes; the loss is inside the library, after every surface we hold is freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

namespace Engine {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// Runs mutations of the seeds through read for the time budget. read returns true for accepted
// input and false (or throws `Expected`) for refused input; anything else is a finding.
template <class Expected>
Outcome Fuzz(const std::string& reader, const std::vector<std::string>& seeds, const std::function<bool(const std::string&)>& read,
             uint64_t mostInputs = 10'000'000) {
    const uint64_t inputs = Setting("POTIONSHOP_FUZZ_INPUTS", mostInputs);
    const auto budget = std::chrono::seconds(Setting("POTIONSHOP_FUZZ_SECONDS", 10));
    Mutator mutator(Setting("POTIONSHOP_FUZZ_SEED", 15) ^ std::hash<std::string>()(reader));
    const auto last = std::filesystem::temp_directory_path() / ("potionshop-fuzz-" + reader + ".last");
    Outcome outcome;
    const auto begin = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < inputs && (i < seeds.size() || std::chrono::steady_clock::now() - begin < budget); ++i) {
        const std::string input = i < seeds.size() ? seeds[i] : mutator.Mutate(seeds[i % seeds.size()], seeds);
        std::ofstream(last, std::ios::binary | std::ios::trunc) << input;
        const auto start = std::chrono::steady_clock::now();
        try {
            if (read(input)) ++outcome.accepted;
            else ++outcome.refused;
        } catch (const Expected&) {
            ++outcome.refused;
        } catch (const std::exception& e) {
            outcome.findings.push_back("input " + std::to_string(i) + ": unexpected exception: " + e.what());
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
            outcome.findings.push_back("input " + std::to_string(i) + ": took over two seconds");
        ++outcome.inputs;
        if (outcome.findings.size() > 5) break;
    }
    std::filesystem::remove(last);
    std::printf("%s: %llu inputs, %llu accepted, %llu refused, %zu findings\n", reader.c_str(), static_cast<unsigned long long>(outcome.inputs),
                static_cast<unsigned long long>(outcome.accepted), static_cast<unsigned long long>(outcome.refused), outcome.findings.size());
    return outcome;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// A PNG of width x height made by our own writer.
std::vector<uint8_t> TinyPng(int width = 2, int height = 2) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    const auto file = std::filesystem::temp_directory_path() / ("potionshop-fuzz-seed-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(ImageFile::WritePng(file, width, height, pixels.data(), &error)) << error;
    const std::string bytes = ReadAll(file);
    std::filesystem::remove(file);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::filesystem::path Packaged() { return std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Resources"; }

std::vector<std::string> SeedsWithExtension(const std::filesystem::path& root, const std::string& suffix, size_t most) {
    std::vector<std::string> seeds;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().string().size() > suffix.size() &&
            entry.path().string().compare(entry.path().string().size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size() && seeds.size() < most; ++i) {
        std::string text = ReadAll(files[i]);
        if (text.size() <= 64 * 1024) seeds.push_back(std::move(text));
    }
    return seeds;
}

enum class Taste { Sweet = 0, Bitter = 3 };

struct Recipe {
    struct Step {
        std::string what;
        float seconds = 0;
        static void Reflect(StructBuilder<Step>& b) { b.Field("what", &Step::what).Field("seconds", &Step::seconds); }
    };
    int level = 0;
    uint8_t stars = 0;
    int64_t coins = 0;
    double score = 0;
    bool done = false;
    Taste taste = Taste::Sweet;
    std::optional<std::string> note;
    std::vector<Step> steps;
    static void Reflect(StructBuilder<Recipe>& b) {
        b.Field("level", &Recipe::level).Field("stars", &Recipe::stars).Field("coins", &Recipe::coins).Field("score", &Recipe::score)
            .Field("done", &Recipe::done).Field("taste", &Recipe::taste).Field("note", &Recipe::note).Field("steps", &Recipe::steps);
    }
};

TEST(Fuzz, JsonRecordsAndScripts) {
    EnumNames<Taste>::Entries() = {{"Sweet", Taste::Sweet}, {"Bitter", Taste::Bitter}};
    std::vector<std::string> seeds = {
        R"({"level": 3, "stars": 2, "coins": 90000000000, "score": 2.5, "done": true, "taste": "Bitter", "note": null,
            "steps": [{"what": "stir", "seconds": 1.5}, {"what": "pour"}]})",
        R"([{"t": 0, "pointer": "down", "x": 10, "y": 20}, {"t": 0.5, "tap": "bMix"}, {"t": 1, "pause": true}, {"t": 2, "quit": true}])",
        "[1, 2.5e3, -0, \"\\ud83d\\ude00\", {\"a\": [null, true, false]}]",
    };
    for (auto& s : SeedsWithExtension(Packaged() / "Data", ".json", 8)) seeds.push_back(std::move(s));
    const Outcome outcome = Fuzz<std::runtime_error>("json", seeds, [](const std::string& input) {
        Json value;
        std::string error;
        const bool parsed = ParseJsonText(input, value, &error);
        if (!parsed && error.rfind("not valid JSON at line ", 0) != 0) throw std::logic_error("a parse error without its position: " + error);
        // A record that reads comes back the same from its own text; one that is refused is left
        // as it was.
        Recipe recipe;
        recipe.note = "before";
        const std::string before = ToJson(recipe);
        const bool read = FromJson(input, recipe, &error);
        if (!read && error.empty()) throw std::logic_error("a refused record without a reason");
        if (!read && ToJson(recipe) != before) throw std::logic_error("a refused record was changed: " + ToJson(recipe));
        if (read) {
            Recipe again;
            const std::string text = ToJson(recipe);
            if (!FromJson(text, again, &error)) throw std::logic_error("a record's own text does not read: " + text + ": " + error);
            if (ToJson(again) != text) throw std::logic_error("a record changed on its way through its text: " + text);
        }
        if (!Script::FromText("fuzz.json", input, &error) && error.rfind("fuzz.json: ", 0) != 0)
            throw std::logic_error("a script error that does not name the file: " + error);
        return parsed && read;
    });
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, ScenesAndTemplates) {
    Resources resources(Packaged());
    std::vector<std::string> seeds = SeedsWithExtension(Packaged(), ".template.json", 12);
    seeds.push_back(ReadAll(std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Scenes" / "Main.scene.json").substr(0, 64 * 1024));
    const Outcome outcome = Fuzz<LoadError>("scene", seeds, [](const std::string& input) {
        if (input.find("\"objects\"") != std::string::npos) SceneFile::ParseScene("fuzz.scene.json", input);
        else SceneFile::ParseTemplate("fuzz.template.json", input);
        return true;
    });
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, GltfModels) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-gltf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> seeds = SeedsWithExtension(Packaged(), ".gltf", 2);
    // A textured quad with its picture in a data URI, a sparse accessor and a node hierarchy.
    std::vector<uint8_t> bin;
    const auto append = [&](const auto& values) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        bin.insert(bin.end(), bytes, bytes + values.size() * sizeof(values[0]));
    };
    append(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    append(std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    append(std::vector<uint8_t>{0, 0, 255, 0, 255, 255, 0, 255});
    seeds.push_back(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"children": [1], "scale": [2, 2, 2]}, {"mesh": 0, "translation": [1, 0, 0]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 2}, "indices": 1, "material": 0, "mode": 4}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "roughnessFactor": 0.5}}],
      "textures": [{"source": 0, "sampler": 0}], "samplers": [{"wrapS": 10497, "wrapT": 33071}],
      "images": [{"uri": "data:image/png;base64,)" + Base64(TinyPng()) + R"("}],
      "buffers": [{"byteLength": 68, "uri": "data:application/octet-stream;base64,)" + Base64(bin) + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12},
                      {"buffer": 0, "byteOffset": 60, "byteLength": 8}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                     "sparse": {"count": 1, "indices": {"bufferView": 1, "componentType": 5123}, "values": {"bufferView": 0}}},
                    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
                    {"bufferView": 2, "componentType": 5121, "normalized": true, "count": 4, "type": "VEC2"}]})");
    const auto file = folder / "fuzz.gltf";
    const Outcome outcome = Fuzz<std::runtime_error>("gltf", seeds, [&](const std::string& input) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
        const auto mesh = GltfFile::Read(file);
        // Pictures inside the model decode when first drawn: decode them here.
        LogCapture log;
        for (const auto& material : mesh->materials)
            if (material && material->texture()) (void)material->texture()->pixels();
        return log.Count(LogLevel::Error) == 0;
    });
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

TEST(Fuzz, Pictures) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* kind : {".png", ".svg"}) {
        std::vector<std::string> seeds = SeedsWithExtension(Packaged() / "Sprites", kind, 4);
        if (std::string(kind) == ".png")
            for (const auto& [w, h] : {std::pair{2, 2}, std::pair{16, 8}, std::pair{1, 33}}) {
                const auto png = TinyPng(w, h);
                seeds.emplace_back(png.begin(), png.end());
            }
        const auto file = folder / (std::string("fuzz") + kind);
        const Outcome outcome = Fuzz<std::runtime_error>(std::string("picture") + (kind + 1), seeds, [&](const std::string& input) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
            // The size comes from the header; the pixels are decoded when first needed: now.
            const auto texture = ImageFile::Read(file);
            LogCapture log;
            const size_t bytes = texture->pixels().size();
            if (bytes != static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4)
                throw std::logic_error("the pixels do not match the declared size");
            return log.Count(LogLevel::Error) == 0;
        });
        EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
    }
    std::filesystem::remove_all(folder);
}

// Store files damaged at random (bits flipped, bytes and pages overwritten or cut off) open as a
// store that saves: as they were, or repaired with what could be read, saying how much.
TEST(Fuzz, DamagedStores) {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "seed");
    {
        std::string error;
        auto store = Store::Open(folder / "seed", &error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < 200; ++i) {
            store->SetString("TEXT" + std::to_string(i), std::string(60, static_cast<char>('a' + i % 26)));
            store->SetInt("LEVEL" + std::to_string(i), i);
            store->SetFloat("VOLUME" + std::to_string(i), i / 8.0f);
        }
        ASSERT_TRUE(store->Save());
    }
    const std::vector<std::string> seeds = {ReadAll(folder / "seed" / "prefs.sqlite")};
    ASSERT_GT(seeds[0].size(), 16000u);
    std::mt19937_64 pages(Setting("POTIONSHOP_FUZZ_SEED", 15));
    uint64_t run = 0;
    const Outcome outcome = Fuzz<std::logic_error>("store", seeds, [&](const std::string& mutated) {
        // Byte mutations as for the other readers, and whole pages of noise where a disk lost them.
        std::string input = mutated;
        if (pages() % 2 && input.size() >= 4096) {
            const size_t page = pages() % (input.size() / 4096);
            for (size_t i = 0; i < 4096; ++i) input[page * 4096 + i] = static_cast<char>(pages());
        }
        const auto directory = folder / std::to_string(run++);
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "prefs.sqlite", std::ios::binary) << input;
        LogCapture log;
        std::string error;
        auto store = Store::Open(directory, &error);
        if (!store) throw std::runtime_error("the store does not open: " + error);
        // SQLite keeps no checksums: a flipped byte inside an entry can change it unseen, so what
        // is read is only checked to be entries of the kinds a store holds.
        const OrderedJson entries = store->ToJson();
        if (entries.size() > 600) throw std::runtime_error("more entries than were written: " + std::to_string(entries.size()));
        for (const auto& [key, value] : entries.items())
            if (!value.is_string() && !value.is_number()) throw std::runtime_error("an entry of no store kind: " + key + " = " + value.dump());
        const bool damaged = log.Contains("is damaged");
        if (damaged && !log.Contains("the new store starts with the " + std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries")))
        {
            std::string said;
            for (const auto& line : log.lines()) said += line.text + "\n";
            throw std::runtime_error("a repair that does not say how many entries it kept: " + said);
        }
        store->SetInt("AFTER", 1);
        if (!store->Save()) throw std::runtime_error("the opened store does not save: " + store->failure());
        store.reset();
        store = Store::Open(directory, &error);
        if (!store || store->GetInt("AFTER") != 1) throw std::runtime_error("what was saved after opening is gone");
        store.reset();
        std::filesystem::remove_all(directory);
        return !damaged;
    });
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(outcome.findings.empty()) << outcome.findings.front();
}

}  // namespace
}  // namespace Engine
