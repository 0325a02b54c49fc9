/*
 * Builds starting inputs for the fuzzed readers and judges how each reader copes with one input.
 * Seeds hands out texts and bytes, some taken from the packaged content and some made on the spot
 * by the engine's own PNG writer and store. Each check then feeds one input to its reader and
 * sorts the result three ways: true for taken, false for refused with a proper error, and a thrown
 * Finding for a broken promise. Readers that work on files get the input written to disk first.
 * Finding is a logic_error, so the handlers for runtime_error here do not mistake it for a
 * refusal.
 */
#include "FuzzReaders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/App/CommandLine.h"
#include "Engine/App/Script.h"
#include "Engine/Core/JsonText.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/JsonRecord.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Render/GltfFile.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/SceneFile.h"
#include "Tests/Support/Base64.h"

namespace Engine::Fuzz {
namespace {

using ::Testing::Base64;

// The values leave a gap: 1 and 2 lie between the two enumerators but belong to neither, so a
// number within the range is not necessarily a Taste.
enum class Taste { Sweet = 0, Bitter = 3 };

// A record with a field of every kind the records of the game use.
struct Recipe {
    struct Step {
        std::string what;
        float seconds = 0;
        static void Reflect(StructBuilder<Step>& b) { b.Field("what", &Step::what).Field("seconds", &Step::seconds); }
    };
    int level = 0;
    // Narrower than level, so a number such as 65535 fits level but not this field. In the other
    // direction, the seed's 90000000000 coins need more than 32 bits.
    uint8_t stars = 0;
    int64_t coins = 0;
    double score = 0;
    bool done = false;
    Taste taste = Taste::Sweet;
    // Has three cases to keep apart in JSON: absent, null (as in the first seed) and a string.
    std::optional<std::string> note;
    std::vector<Step> steps;
    static void Reflect(StructBuilder<Recipe>& b) {
        b.Field("level", &Recipe::level).Field("stars", &Recipe::stars).Field("coins", &Recipe::coins).Field("score", &Recipe::score)
            .Field("done", &Recipe::done).Field("taste", &Recipe::taste).Field("note", &Recipe::note).Field("steps", &Recipe::steps);
    }
};

// Fills the name table during static initialization, before main runs, so that "Sweet" and
// "Bitter" are known by the first time a Recipe is read. The bool exists to run the lambda; its
// value is not read.
[[maybe_unused]] const bool tasteNamed = [] {
    EnumNames<Taste>::Entries() = {{"Sweet", Taste::Sweet}, {"Bitter", Taste::Bitter}};
    return true;
}();

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG of width x height made by our own writer.
std::vector<uint8_t> TinyPng(int width = 2, int height = 2) {
    // Four bytes a pixel, so the default 2 x 2 picture has 16. The pattern i * 37 wraps at 256 (i
    // = 7 gives 259, stored as 3), which makes neighbouring bytes differ.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    // The process id keeps test processes that run side by side from overwriting each other's seed
    // picture.
    const auto file = std::filesystem::temp_directory_path() / ("potionshop-fuzz-seed-" + std::to_string(::getpid()) + ".png");
    std::string error;
    if (!ImageFile::WritePng(file, width, height, pixels.data(), &error)) throw std::runtime_error("cannot write a seed picture: " + error);
    const std::string bytes = ReadAll(file);
    std::filesystem::remove(file);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Collects up to most files below root whose path ends in suffix. The suffix is compared as text
// and not as a file extension, because ".asset.json" has two dots and path::extension would give
// just ".json".
std::vector<std::string> SeedsWithExtension(const std::filesystem::path& root, const std::string& suffix, size_t most) {
    std::vector<std::string> seeds;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().string().size() > suffix.size() &&
            entry.path().string().compare(entry.path().string().size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path());
    // Directory iteration has no defined order. Sorting fixes which files are picked and where
    // each seed stands, which a repeatable mutation sequence depends on.
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size() && seeds.size() < most; ++i) {
        std::string text = ReadAll(files[i]);
        // Files above 64 KiB are passed over and do not use up the quota: the loop goes on until
        // most seeds are found or the files run out.
        if (text.size() <= 64 * 1024) seeds.push_back(std::move(text));
    }
    return seeds;
}

// A textured quad with its picture in a data URI, a sparse accessor and a node hierarchy.
std::string QuadModel() {
    // The buffer is three blocks back to back: 4 positions of 3 floats (48 bytes), 6 indices of 2
    // bytes (12, at offset 48) and 4 texture coordinates of 2 bytes (8, at offset 60), 68 in all.
    // The byteLength and byteOffset numbers in the JSON repeat this layout by hand, so a change to
    // one needs the same change in the other.
    std::vector<uint8_t> bin;
    const auto append = [&](const auto& values) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        bin.insert(bin.end(), bytes, bytes + values.size() * sizeof(values[0]));
    };
    append(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    append(std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    append(std::vector<uint8_t>{0, 0, 255, 0, 255, 255, 0, 255});
    // The sparse part reuses existing views: its single index is the first of view 1, which is 0,
    // and its value is the first position of view 0. It thus replaces vertex 0 with the position
    // it already has, and the quad keeps its shape while the sparse path is exercised.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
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
                    {"bufferView": 2, "componentType": 5121, "normalized": true, "count": 4, "type": "VEC2"}]})";
}

// A saved store of 600 entries of the three kinds.
std::string StoreFile() {
    const auto folder = std::filesystem::temp_directory_path() / ("potionshop-fuzz-seed-store-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would add its entries to the seed.
    std::filesystem::remove_all(folder);
    {
        // The inner block ends the store's life before the database file is read as plain bytes
        // below.
        std::string error;
        auto store = Store::Open(folder, &error);
        if (!store) throw std::runtime_error("cannot make the seed store: " + error);
        for (int i = 0; i < 200; ++i) {
            store->SetString("TEXT" + std::to_string(i), std::string(60, static_cast<char>('a' + i % 26)));
            store->SetInt("LEVEL" + std::to_string(i), i);
            // Eighths are exact in binary floating point (i = 199 gives 24.875), so no rounding
            // enters the stored values.
            store->SetFloat("VOLUME" + std::to_string(i), i / 8.0f);
        }
        if (!store->Save()) throw std::runtime_error("cannot save the seed store");
    }
    std::string bytes = ReadAll(folder / "prefs.sqlite");
    std::filesystem::remove_all(folder);
    return bytes;
}

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before a reader opens it. Truncating matters because successive inputs reuse one path,
// and a short input must not keep the tail of a longer one.
void Write(const std::filesystem::path& file, const std::string& input) { std::ofstream(file, std::ios::binary | std::ios::trunc) << input; }

// A loader's error must name the file it is about.
void ExpectNamed(const std::exception& e, const std::filesystem::path& file) {
    // Looks for the file name alone, so a message may give the path in full, relative or not at
    // all.
    if (std::string(e.what()).find(file.filename().string()) == std::string::npos)
        throw Finding(std::string("an error that does not name the file: ") + e.what());
}

}  // namespace

std::filesystem::path Packaged() { return std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Resources"; }

// An unknown reader name gives an empty list. The mutation loop picks a seed by index modulo the
// list's size, so a new reader needs a branch here with at least one seed.
std::vector<std::string> Seeds(const std::string& reader) {
    std::vector<std::string> seeds;
    if (reader == "json") {
        seeds = {
            R"({"level": 3, "stars": 2, "coins": 90000000000, "score": 2.5, "done": true, "taste": "Bitter", "note": null,
                "steps": [{"what": "stir", "seconds": 1.5}, {"what": "pour"}]})",
            R"([{"t": 0, "pointer": "down", "x": 10, "y": 20}, {"t": 0.5, "tap": "bMix"}, {"t": 1, "pause": true}, {"t": 2, "quit": true}])",
            "[1, 2.5e3, -0, \"\\ud83d\\ude00\", {\"a\": [null, true, false]}]",
        };
        for (auto& s : SeedsWithExtension(Packaged() / "Data", ".json", 8)) seeds.push_back(std::move(s));
    } else if (reader == "arguments") {
        seeds = {"--headless\n--frames\n30\n--fixed-dt\n0.016\n--seed\n7\n--size\n468x1012",
                 "--data-dir=/tmp/x\n--autoplay=2\n--script\ns.json\n--dump-state\nstate.json\n--screenshot\nshot.png",
                 "--print-prefs\n--backend\nhttp://127.0.0.1:8787/v\n--advertising-id\nabc\n--ads-debugger",
                 "--import-settings\nSrc/Resources/KPConfigData.asset.json\n--help"};
    } else if (reader == "scene") {
        seeds = SeedsWithExtension(Packaged(), ".template.json", 12);
        // A scene longer than 64 KiB is cut there, which can leave JSON that breaks off in the
        // middle; it still serves as material for mutations.
        seeds.push_back(ReadAll(std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Scenes" / "Main.scene.json").substr(0, 64 * 1024));
    } else if (reader == "asset") {
        seeds = SeedsWithExtension(Packaged(), ".asset.json", 40);
    } else if (reader == "gltf") {
        seeds = SeedsWithExtension(Packaged(), ".gltf", 2);
        seeds.push_back(QuadModel());
    } else if (reader == "png") {
        // Besides the small square, one picture wider than high and one a single pixel wide with
        // an odd height.
        for (const auto& [w, h] : {std::pair{2, 2}, std::pair{16, 8}, std::pair{1, 33}}) {
            const auto png = TinyPng(w, h);
            seeds.emplace_back(png.begin(), png.end());
        }
    } else if (reader == "svg") {
        seeds = SeedsWithExtension(Packaged() / "Sprites", ".svg", 4);
    } else if (reader == "store") {
        seeds = {StoreFile()};
    }
    return seeds;
}

bool JsonRecord(const std::string& input) {
    Json value;
    std::string error;
    const bool parsed = ParseJsonText(input, value, &error);
    // rfind with position 0 tests for a prefix: the message has to begin with these words, not
    // merely contain them.
    if (!parsed && error.rfind("not valid JSON at line ", 0) != 0) throw Finding("a parse error without its position: " + error);
    // A record that reads comes back the same from its own text; one that is refused is left as
    // it was.
    Recipe recipe;
    // A value that differs from the default, so a refused read that resets or half fills the
    // record shows up in the comparison with before.
    recipe.note = "before";
    const std::string before = ToJson(recipe);
    const bool read = FromJson(input, recipe, &error);
    if (!read && error.empty()) throw Finding("a refused record without a reason");
    if (!read && ToJson(recipe) != before) throw Finding("a refused record was changed: " + ToJson(recipe));
    if (read) {
        // Reads into a fresh record, so a field missing from the text falls back to its default
        // and shows as a difference. The texts are compared because Recipe defines no equality.
        Recipe again;
        const std::string text = ToJson(recipe);
        if (!FromJson(text, again, &error)) throw Finding("a record's own text does not read: " + text + ": " + error);
        if (ToJson(again) != text) throw Finding("a record changed on its way through its text: " + text);
    }
    // The same input also goes through the script reader, where both outcomes are fine and just
    // the start of the error message is checked. The result does not affect the return value,
    // which speaks for the record alone.
    if (!Script::FromText("fuzz.json", input, &error) && error.rfind("fuzz.json: ", 0) != 0)
        throw Finding("a script error that does not name the file: " + error);
    return parsed && read;
}

bool Arguments(const std::string& input) {
    std::vector<std::string> arguments;
    // The <= keeps empty arguments: "a\n" gives "a" and "", and an empty input gives one empty
    // argument. Without a further newline, find returns npos, min turns it into the input's size,
    // and start then moves past the end and stops the loop.
    for (size_t start = 0; start <= input.size();) {
        const size_t end = std::min(input.find('\n', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    const auto options = ParseCommandLine(arguments, &error);
    if (!options) {
        // An argument counts as named if the message holds it whole or up to its '=', so "--size"
        // is enough for "--size=1x1". Empty strings are left out because find reports them in
        // every message, which would make the check pass on its own.
        const bool named = std::any_of(arguments.begin(), arguments.end(), [&](const std::string& a) {
            const std::string name = a.substr(0, a.find('='));
            return (!a.empty() && error.find(a) != std::string::npos) || (!name.empty() && error.find(name) != std::string::npos);
        });
        if (!named && error.find("an empty argument") == std::string::npos) throw Finding("a refused command line whose message names no argument: " + error);
        return false;
    }
    // Both ends are included. A NaN fails both comparisons and so counts as out of range.
    const auto within = [](double value, double least, double most) { return value >= least && value <= most; };
    if (options->fixedDeltaTimeGiven && !within(options->fixedDeltaTime, 0.0001, 1)) throw Finding("a time step out of range was taken");
    // Width and height both zero skips the check; once either is set, both must be in range, so a
    // size with one side zero is a finding.
    if ((options->width || options->height) && !(within(options->width, 16, 16384) && within(options->height, 16, 16384)))
        throw Finding("a size out of range was taken");
    if ((options->frames && *options->frames == 0) || (options->autoplayLevels && *options->autoplayLevels <= 0))
        throw Finding("a count of zero or less was taken");
    if (!options->backend.empty() && !IsBackendBase(options->backend)) throw Finding("a backend that is no base URL was taken");
    return true;
}

bool SceneOrTemplate(const std::string& input) {
    // Built on the first call and kept for the life of the process. The parsers below are handed
    // just a name and the text, so nothing in the calls shows that they depend on it.
    static Resources resources(Packaged());
    try {
        // The choice is made on the raw text before any parsing, so broken JSON that contains the
        // word still goes to the scene parser. Both made-up names start with "fuzz.", which the
        // check on the error looks for.
        if (input.find("\"objects\"") != std::string::npos) SceneFile::ParseScene("fuzz.scene.json", input);
        else SceneFile::ParseTemplate("fuzz.template.json", input);
        return true;
    } catch (const LoadError& e) {
        if (std::string(e.what()).find("fuzz.") == std::string::npos) throw Finding(std::string("a load error that does not name the file: ") + e.what());
        return false;
    }
}

bool DataAsset(const std::string& input) {
    // A resources folder that holds the packaged content (linked) and a folder of its own for the
    // input; made once per process and removed at exit.
    static const std::filesystem::path root = [] {
        const auto made = std::filesystem::temp_directory_path() / ("potionshop-fuzz-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "FuzzInput");
        // Links the top-level entries instead of copying them. When the folder is removed at exit,
        // remove_all deletes the links themselves and does not follow them into the packaged
        // content.
        for (const auto& entry : std::filesystem::directory_iterator(Packaged())) std::filesystem::create_symlink(entry.path(), made / entry.path().filename());
        // The handler is registered while root is still being initialized, so it runs after root
        // and resources have been destroyed. That is why it builds the path again from the process
        // id instead of using root; atexit also takes a plain function, which rules out a capture.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("potionshop-fuzz-assets-" + std::to_string(::getpid())), ignored);
        });
        return made;
    }();
    static Resources resources(root);
    Write(root / "FuzzInput" / "fuzz.asset.json", input);
    // Resources outlives the call, so an error from an earlier input could otherwise satisfy the
    // check on the file name below.
    resources.ClearLastError();
    LogCapture log;  // a refused asset is logged; the log is not the point here
    bool loaded = resources.Load<Asset>("FuzzInput/fuzz") != nullptr;
    if (!loaded && resources.lastError().find("fuzz.asset.json") == std::string::npos)
        throw Finding("a refused data asset whose error does not name the file: " + resources.lastError());
    // Each input is loaded under the same asset name, and the pointer from Load is already gone,
    // so the asset can be dropped before the next input takes its place.
    resources.UnloadUnusedAssets();
    return loaded;
}

bool GltfModel(const std::string& input, const std::filesystem::path& file) {
    Write(file, input);
    std::shared_ptr<Mesh> mesh;
    try {
        // Refusal means a runtime_error. An exception of another kind, such as bad_alloc, passes
        // through to the caller, and the mutation loop records it as a finding.
        mesh = GltfFile::Read(file);
    } catch (const std::runtime_error& e) {
        ExpectNamed(e, file);
        return false;
    }
    if (!mesh) throw Finding("no model and no error");
    // Pictures inside the model decode when first drawn: decode them here.
    LogCapture log;
    // Calls pixels() for its side effect of decoding. A picture that fails does so through the log
    // and not an exception, so a model counts as taken when no error was logged here.
    for (const auto& material : mesh->materials)
        if (material && material->texture()) (void)material->texture()->pixels();
    return log.Count(LogLevel::Error) == 0;
}

bool Picture(const std::string& input, const std::filesystem::path& file) {
    Write(file, input);
    std::shared_ptr<Texture> texture;
    try {
        texture = ImageFile::Read(file);
    } catch (const std::runtime_error& e) {
        ExpectNamed(e, file);
        return false;
    }
    if (!texture) throw Finding("no picture and no error");
    // The size comes from the header; the pixels are decoded when first needed: now. A picture
    // that does not decode is reported and drawn transparent.
    LogCapture log;
    // The length must hold even for a picture that fails to decode: 16 x 8 needs 512 bytes. The
    // sides are widened to size_t before multiplying, so a large declared size does not overflow
    // int.
    const size_t bytes = texture->pixels().size();
    if (bytes != static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4)
        throw Finding("the pixels do not match the declared size");
    return log.Count(LogLevel::Error) == 0;
}

bool DamagedStore(const std::string& input, const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    Write(directory / "prefs.sqlite", input);
    LogCapture log;
    std::string error;
    auto store = Store::Open(directory, &error);
    // Unlike the other readers, the store may not refuse: whatever the bytes are, Open has to give
    // a usable store.
    if (!store) throw Finding("the store does not open: " + error);
    // SQLite keeps no checksums: a flipped byte inside an entry can change it unseen, so what is
    // read is only checked to be entries of the kinds a store holds.
    const OrderedJson entries = store->ToJson();
    // Read before AFTER is added below, so that entries.size() is the number the repair message
    // has to state.
    for (const auto& [key, value] : entries.items())
        if (!value.is_string() && !value.is_number()) throw Finding("an entry of no store kind: " + key + " = " + value.dump());
    const bool damaged = log.Contains("is damaged");
    // The wording follows the count, "1 entry" but "2 entries" or "0 entries", and has to stay in
    // step with the message the store logs.
    if (damaged && !log.Contains("the new store starts with the " + std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries")))
        throw Finding("a repair that does not say how many entries it kept");
    store->SetInt("AFTER", 1);
    if (!store->Save()) throw Finding("the opened store does not save: " + store->failure());
    // Closes the first store before opening the second, so AFTER has to come from the disk and not
    // from the first store's memory.
    store.reset();
    store = Store::Open(directory, &error);
    if (!store || store->GetInt("AFTER") != 1) throw Finding("what was saved after opening is gone");
    store.reset();
    std::filesystem::remove_all(directory);
    // False here means that the store was repaired, so the loop's count of refused inputs stands
    // for repairs in this case.
    return !damaged;
}

}  // namespace Engine::Fuzz
