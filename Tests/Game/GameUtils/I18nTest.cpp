/*
 * Checks how translated texts are loaded, looked up and pushed to labels. Each test writes JSON
 * files for a game folder and a base folder, may store a language code, and then calls Load, which
 * reads the files; they have to be in place by then. Lookups go through I18nManager for the stored
 * language, or through its I18nResourcesManager for a named one. I18nElement ties a Text to its
 * key, so a language change can rewrite the labels that are still alive.
 */
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Text.h"
#include "GameUtils/I18nElement.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/I18nResourcesManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using GameUtils::I18nManager;
using L = Engine::SystemLanguage;

const char* kFlag = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><rect width="30" height="20" fill="#00f"/></svg>)";

class I18nTest : public Testing::ServicesFixture {
protected:
    // Game texts for EN and FR, base texts for EN, FR and DE (DE has no game file).
    void WriteTexts() {
        // CLOSE is empty here but filled in the base file, and MUSIC is only in the base file, so
        // the two cases of a missing game text can be told apart.
        Write("I18n/EN.json", R"({"TITLE": "Potion settings", "CLOSE": ""})");
        Write("I18nBase/EN.json", R"({"TITLE": "Settings", "CLOSE": "Close", "MUSIC": "Music"})");
        Write("I18n/FR.json", R"({"TITLE": "Réglages de la boutique"})");
        Write("I18nBase/FR.json", R"({"TITLE": "Réglages", "MUSIC": "Musique"})");
        Write("I18nBase/DE.json", R"({"TITLE": "Einstellungen"})");
        // Only FR gets a flag, which leaves EN as the case without an image.
        Write("Sprites/I18n/FR.svg", kFlag);
    }
    I18nManager& i18n() { return *services().i18nManager(); }
    // A label with the key as its text, translated by an I18nElement.
    Engine::Text& Label(const std::string& key) {
        Engine::GameObject* object = Engine::GameObject::Create("Label");
        auto* text = object->AddComponent<Engine::Text>();
        // The key has to be in the Text before I18nElement is added, because the element takes it
        // from there and replaces it with the translation.
        text->text(key);
        object->AddComponent<GameUtils::I18nElement>();
        return *text;
    }
};

TEST_F(I18nTest, GameTextsWinOverBaseTextsAndMissingOnesFallBackToTheKey) {
    WriteTexts();
    StoreLanguage("EN");
    Load();
    auto& texts = *i18n().i18NResourcesManager;
    // The two are EN and FR. A game file decides whether a language exists; the base file only
    // fills gaps in it.
    EXPECT_EQ(texts.i18ns().size(), 2u) << "a language with only a base file is not loaded";
    EXPECT_EQ(texts.GetStrings("DE"), nullptr);
    EXPECT_EQ(i18n().GetString("TITLE"), "Potion settings");
    EXPECT_EQ(i18n().GetString("MUSIC"), "Music") << "only in the base file";
    EXPECT_EQ(i18n().GetString("CLOSE"), "CLOSE") << "an empty game text reads as the key, not the base text";
    EXPECT_EQ(i18n().GetString("NOPE"), "NOPE");
    // Lookups by code do not depend on the stored language, which is EN here. An unknown code
    // gives the key back, as an unknown key does.
    EXPECT_EQ(texts.GetString("MUSIC", "FR"), "Musique");
    EXPECT_EQ(texts.GetString("MUSIC", "XX"), "MUSIC");
}

TEST_F(I18nTest, AStoredLanguageWithoutTextsReadsAsEnglishButTranslatesKeysToThemselves) {
    WriteTexts();
    StoreLanguage("DE");
    Load();
    // The two calls differ on purpose in this case: GetLanguage falls back to EN, while GetString
    // looks under the stored DE, finds no texts and returns the key.
    EXPECT_EQ(i18n().GetLanguage(), "EN");
    EXPECT_EQ(i18n().GetString("TITLE"), "TITLE");
    EXPECT_EQ(data().GetLanguage(), "DE") << "the stored code stays";
}

TEST_F(I18nTest, DeviceLanguagesMapToTextCodes) {
    // Several device languages share one code, such as Catalan and Basque with Spanish. Hindi and
    // Unknown show the fallback to EN.
    const std::pair<L, const char*> cases[] = {
        {L::Catalan, "ES"}, {L::Basque, "ES"}, {L::Spanish, "ES"}, {L::Ukrainian, "RU"}, {L::Belarusian, "RU"},
        {L::ChineseTraditional, "ZH"}, {L::ChineseSimplified, "ZH"}, {L::Hebrew, "IW"}, {L::Indonesian, "IN"},
        {L::SerboCroatian, "SH"}, {L::Portuguese, "PT"}, {L::Hindi, "EN"}, {L::Unknown, "EN"},
    };
    for (const auto& [language, code] : cases) EXPECT_EQ(I18nManager::LanguageCode(language), code) << static_cast<int>(language);
}

TEST_F(I18nTest, TheFirstLaunchStoresTheDeviceLanguageAndLaterLaunchesKeepTheStoredOne) {
    WriteTexts();
    ::setenv("LC_ALL", "ca_ES.UTF-8", 1);
    // The locale must be set before this call, since the first load with nothing stored turns it
    // into a code: ca_ES is Catalan, which maps to ES.
    Load();
    EXPECT_EQ(data().GetLanguage(), "ES");
    EXPECT_EQ(i18n().GetLanguage(), "EN") << "no Spanish texts in this fixture";

    data().SetLanguage("FR");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The locale now says German, but FR is stored, so the device is not asked again. The variable
    // belongs to the whole process and is removed at the end to keep it from later tests.
    Load();
    EXPECT_EQ(data().GetLanguage(), "FR");
    ::unsetenv("LC_ALL");
}

TEST_F(I18nTest, NextLanguageCyclesTheLoadedLanguagesAndUpdatesEveryLiveText) {
    WriteTexts();
    StoreLanguage("FR");
    Load();
    Engine::Text& title = Label("TITLE");
    Engine::Text& music = Label("MUSIC");
    Engine::Text& gone = Label("TITLE");
    EXPECT_EQ(title.text(), "Réglages de la boutique");
    EXPECT_EQ(music.text(), "Musique");
    int changes = 0;
    i18n().onChange.AddListener([&] { ++changes; });
    // The third label is destroyed and a frame is run before the language changes, so the update
    // has to cope with a label that registered and then went away.
    Engine::Destroy(&gone.gameObject());
    Frames(1);

    // With two languages loaded each step lands on the other one: FR to EN, then EN to FR.
    i18n().NextLanguages();
    EXPECT_EQ(data().GetLanguage(), "EN");
    EXPECT_EQ(title.text(), "Potion settings");
    EXPECT_EQ(music.text(), "Music");
    // The event fires once for each language change, not once for each label.
    EXPECT_EQ(changes, 1);
    i18n().NextLanguages();
    EXPECT_EQ(data().GetLanguage(), "FR") << "wraps to the first";
    EXPECT_EQ(title.text(), "Réglages de la boutique");

    data().SetLanguage("ZZ");
    i18n().NextLanguages();
    EXPECT_EQ(data().GetLanguage(), "EN") << "a stored code that is not loaded moves to the first loaded";
}

TEST_F(I18nTest, TheFlagIsTheStoredLanguagesImage) {
    WriteTexts();
    StoreLanguage("FR");
    Load();
    auto flag = i18n().GetCurrentStrite();
    ASSERT_TRUE(flag);
    EXPECT_GT(flag->rect().width, 0);
    // Changing the stored code is enough to change the flag looked up; no reload takes place.
    data().SetLanguage("EN");
    Engine::LogCapture log;
    EXPECT_FALSE(i18n().GetCurrentStrite()) << "no EN flag in this fixture";
}

TEST_F(I18nTest, BrokenTextFilesAreReportedAndLeaveOnlyTheirLanguageOut) {
    // One fault for each file: FR is cut off after a comma, IT has a number as a text, PT is an
    // array, and ES is sound but has a broken base file. EN is the intact control.
    Write("I18n/EN.json", R"({"TITLE": "Settings"})");
    Write("I18n/FR.json", R"({"TITLE": "Réglages", )");
    Write("I18n/IT.json", R"({"TITLE": 3})");
    Write("I18n/PT.json", R"(["TITLE"])");
    Write("I18n/ES.json", R"({"TITLE": "Ajustes"})");
    Write("I18nBase/ES.json", R"({"MUSIC": )");
    Engine::LogCapture log;
    Load();
    auto& texts = *i18n().i18NResourcesManager;
    // EN and ES remain. A fault in a game file drops that language, while a fault in a base file
    // costs only the base texts.
    EXPECT_EQ(texts.i18ns().size(), 2u);
    EXPECT_TRUE(log.Contains("I18n/FR: not valid JSON"));
    EXPECT_TRUE(log.Contains("I18n/IT: the text of \"TITLE\" is not a string"));
    EXPECT_TRUE(log.Contains("I18n/PT: expected an object"));
    EXPECT_TRUE(log.Contains("I18nBase/ES: not valid JSON"));
    EXPECT_EQ(texts.GetString("TITLE", "ES"), "Ajustes") << "a broken base file keeps the game's texts";
}

TEST_F(I18nTest, ALabelWithoutTextIsAnAuthoringErrorNotACrash) {
    WriteTexts();
    Load();
    Engine::LogCapture log;
    Engine::GameObject::Create("Bare")->AddComponent<GameUtils::I18nElement>();
    EXPECT_TRUE(log.Contains("Bare: I18nElement needs a Text on the same object"));
    // The element without a Text is still in the scene, so the language update must pass over it.
    i18n().NextLanguages();
}

}  // namespace
}  // namespace Kappora
