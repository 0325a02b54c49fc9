/*
 * Fills the store from a JSON file at start. LoadSeed reads the whole file, parses it strictly and
 * checks it against the SeedFile schema before the first record is put into the store. Promos go
 * in first, then settings, and the first failure ends the load with a message that begins with the
 * file's path.
 */
#include "Tools/devbackend/Seed.h"

#include <fstream>
#include <sstream>

#include "Tools/devbackend/BackendStore.h"
#include "Tools/devbackend/Records.h"
#include "Tools/devbackend/StrictJson.h"

namespace DevBackend {
namespace {

// Both lists must be present, though either may be empty. The strings are Required because
// LoadSeed reads them as std::string, and that conversion throws on null.
const Schema& SeedFile() {
    static const Schema schema =
        Schema::Object({{"promos", Schema::ArrayOf(Schema::Object({{"video_id", Schema::Int()},
                                                                   {"game_key", Schema::String().Required()},
                                                                   {"game_id", Schema::Int()},
                                                                   {"link", Schema::String().Required()},
                                                                   {"video", Schema::String().Required()},
                                                                   {"name", Schema::String().Required()}}))},
                        {"settings", Schema::ArrayOf(Schema::Object({{"game_key", Schema::String().Required()},
                                                                     {"app_id", Schema::String().Required()},
                                                                     {"record", SettingsRecord()}}))}});
    return schema;
}

}  // namespace

bool LoadSeed(const std::filesystem::path& file, BackendStore& store, std::string* error) {
    // Lets each failing step return in one line. The caller may pass a null error when it needs no
    // text.
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    const auto seed = ParseStrict(text.str(), &why);
    if (!seed) return fail(why);
    // After this check the at and get calls below cannot meet an absent key, a wrong type or a
    // number too large for int. A fault reads like "promos[0].link: missing".
    why = SeedFile().Check(*seed);
    if (!why.empty()) return fail(why);

    for (const auto& p : seed->at("promos")) {
        // The values are matched to the members of Promo by position, so their order here has to
        // follow its declaration.
        const Promo promo{p.at("video_id").get<int>(),      p.at("game_key").get<std::string>(),
                          p.at("game_id").get<int>(),       p.at("link").get<std::string>(),
                          p.at("video").get<std::string>(), p.at("name").get<std::string>()};
        if (!store.PutPromo(promo, &why)) return fail(why);
    }
    // The record is handed over as compact JSON text, written anew from the parsed value, so the
    // spacing of the seed file is not kept.
    for (const auto& s : seed->at("settings"))
        if (!store.PutSettings(s.at("game_key").get<std::string>(), s.at("app_id").get<std::string>(),
                               s.at("record").dump(), &why))
            return fail(why);
    return true;
}

}  // namespace DevBackend
