// The packaged translations, flags and sounds the services and the game's cues rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/ImageFile.h"
#include "GameUtils/I18nResourcesManager.h"

namespace Kappora {
namespace {

namespace fs = std::filesystem;
using Strings = GameUtils::I18nResourcesManager::Strings;

// Set during static initialisation, before a test or engine runtime exists, so DefaultRoot has to
// work without either.
const fs::path Root = Engine::Resources::DefaultRoot();

// A file that can't be opened gives an empty string rather than an error, so callers check that
// the file exists or let their parser report it.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A language's texts as the game sees them: its game file over its base file.
Strings Texts(const std::string& code) {
    Strings game, base;
    std::string error;
    EXPECT_TRUE(GameUtils::I18nResourcesManager::ParseStrings(Read(Root / "I18n" / (code + ".json")), code, game, error)) << error;
    EXPECT_TRUE(GameUtils::I18nResourcesManager::ParseStrings(Read(Root / "I18nBase" / (code + ".json")), code, base, error)) << error;
    // merge takes from the base only the keys the game file lacks, so where both have a key the
    // game's text stays.
    game.merge(base);
    return game;
}

// English is the reference: the other languages are compared with its merged texts key by key.
TEST(ServicesContent, SixLanguagesEachWithEveryTextAndAFlag) {
    const Strings english = Texts("EN");
    for (const std::string code : {"EN", "FR", "ES", "DE", "IT", "PT"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(fs::exists(Root / "I18n" / (code + ".json")));
        const Strings texts = Texts(code);
        for (const auto& [key, text] : english) {
            ASSERT_TRUE(texts.contains(key)) << key;
            EXPECT_FALSE(texts.at(key).empty()) << key;
            // Compares presence on both sides, so a translation fails if it loses the [GAME]
            // placeholder and also if it has one where English has none.
            EXPECT_EQ(text.find("[GAME]") != std::string::npos, texts.at(key).find("[GAME]") != std::string::npos) << key;
        }
        // With each English key already found above, equal sizes mean that the two key sets are
        // the same.
        EXPECT_EQ(texts.size(), english.size()) << "a key only some languages have";
        const fs::path flag = Root / "Sprites" / "I18n" / (code + ".svg");
        ASSERT_TRUE(fs::exists(flag));
        auto picture = Engine::ImageFile::Read(flag);
        ASSERT_TRUE(picture);
        EXPECT_GT(picture->width(), picture->height()) << "a flag is wider than tall";
    }
    // Looking in English is enough, since the loop above holds the other languages to the same
    // keys.
    for (const char* prefix : {"SETTINGS_", "GDPR_", "NOINTERNET_", "TESTAD_"}) {
        const bool covered = std::any_of(english.begin(), english.end(), [&](const auto& e) { return e.first.starts_with(prefix); });
        EXPECT_TRUE(covered) << prefix;
    }
}

TEST(ServicesContent, EveryCueOfTheMainSceneNamesAShortPackagedClip) {
    const nlohmann::json scene = nlohmann::json::parse(Read(Root.parent_path() / "Scenes" / "Main.scene.json"));
    // Points into the parsed scene, which must therefore outlive it. It stays null when no object
    // carries a GameAudio component, and the assertion after the loop catches that.
    const nlohmann::json* cues = nullptr;
    for (const auto& object : scene.at("objects")) {
        if (!object.contains("components")) continue;
        for (const auto& component : object.at("components"))
            if (component.at("type") == "GameAudio") cues = &component.at("fields");
    }
    ASSERT_TRUE(cues);
    int count = 0;
    for (const auto& [name, cue] : cues->items()) {
        // Fields that are not objects are no cues: music, for one, is a plain string and is
        // checked by itself below.
        if (!cue.is_object()) continue;
        ++count;
        const fs::path clip = Root / "Sounds" / "Effects" / (cue["clip"].get<std::string>() + ".wav");
        ASSERT_TRUE(fs::exists(clip)) << name;
        EXPECT_LT(Engine::AudioClip::FromFile(clip)->length(), 2.0f) << name << ": effects stay short";
    }
    // An exact count, so a cue added to or removed from the scene needs this number changed too.
    EXPECT_EQ(count, 10);
    const fs::path music = Root / "Sounds" / "Musics" / ((*cues)["music"].get<std::string>() + ".ogg");
    ASSERT_TRUE(fs::exists(music));
    // Music has the opposite limit from the effects: longer than 10 s, where they stay under 2 s.
    EXPECT_GT(Engine::AudioClip::FromFile(music)->length(), 10.0f);
}

}  // namespace
}  // namespace Kappora
