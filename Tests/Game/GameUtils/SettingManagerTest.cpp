/*
 * Opens the settings panel in a full services scene and clicks its buttons, checking that each
 * click changes the player's stored state, the sound, haptics or language service behind it, and
 * the button's own look. Content files must be written before Open(), which loads the scene,
 * applies the config switches, lets the services run a frame and only then shows the panel. The
 * panel starts inactive, so it first reads its settings when shown. Clicks take effect at once,
 * and most checks follow them without a frame in between.
 */
#include <string>
#include <vector>

#include "Engine/Data/Prefs.h"
#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/DesktopHaptics.h"
#include "Engine/UI/Image.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/SettingManager.h"
#include "GameUtils/SoundManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using GameUtils::SettingManager;

// The services with the panel as the game authors it: hidden, its switches grouped.
const char* kPanelScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Sound", "components": [{"type": "SoundManager"}]},
    {"name": "Vibration", "components": [{"type": "VibrationManager"}]},
    {"name": "I18n", "components": [{"type": "I18nManager",
       "fields": {"i18NResourcesManager": {"ref": "texts", "component": "I18nResourcesManager"}}}],
     "children": [{"name": "I18nResources", "id": "texts", "components": [{"type": "I18nResourcesManager"}]}]},
    {"name": "Settings", "active": false, "components": [{"type": "SettingManager", "fields": {
        "bClose": {"ref": "close"}, "bRestorePurchase": {"ref": "restore"}, "bDataPrivacy": {"ref": "privacy"},
        "bSoundEffect": {"ref": "sound"}, "bSoundMusic": {"ref": "music"}, "bVibration": {"ref": "vibration"},
        "panelBts": {"ref": "switches"}, "bLang": {"ref": "lang"}, "tVersion": {"ref": "version", "component": "Text"},
        "bVersion": {"ref": "versionButton"}}}],
     "children": [
       {"name": "Close", "components": [{"type": "Image"}, {"type": "Button", "id": "close"}]},
       {"name": "Restore", "components": [{"type": "Image"}, {"type": "Button", "id": "restore"}]},
       {"name": "Privacy", "components": [{"type": "Image"}, {"type": "Button", "id": "privacy"}]},
       {"name": "Switches", "id": "switches", "children": [
         {"name": "Sound", "components": [{"type": "Image"}, {"type": "Button", "id": "sound"}]},
         {"name": "Music", "components": [{"type": "Image"}, {"type": "Button", "id": "music"}]},
         {"name": "Vibration", "components": [{"type": "Image"}, {"type": "Button", "id": "vibration"}]},
         {"name": "Lang", "components": [{"type": "Image"}, {"type": "Button", "id": "lang"}]}]},
       {"name": "VersionButton", "components": [{"type": "Image"}, {"type": "Button", "id": "versionButton"}], "children": [
         {"name": "Version", "id": "version", "components": [{"type": "Text"}]}]}]}]}
]})";

// Every language gets this same picture, so the tests compare the button's sprite with the
// language service's current one and not by its look.
const char* kFlag = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><rect width="30" height="20" fill="#00f"/></svg>)";

// Adds a haptics recorder and sound files to the services scene, with helpers to open the panel
// and look at its buttons.
class SettingManagerTest : public Testing::ServicesFixture {
protected:
    // Runs before any scene is loaded: the recorder has to be current when the services use it,
    // and Load() installs only files already written.
    SettingManagerTest() {
        Engine::Haptics::Current(&haptics);
        // Two seconds at 8000 samples per second are 16000 samples, or 32000 bytes of silence, far
        // longer than the few frames a test steps after starting the track.
        Write("Sounds/Musics/Theme.wav", Testing::SilentWav(2.0));
        Write("Sounds/Effects/Pop.wav", Testing::SilentWav(0.5));
    }
    // The scene has to go first. The recorder is a member of this class and dies before the base
    // destructor would reset the runtime, so without this reset the services would briefly outlive
    // the haptics they were given.
    ~SettingManagerTest() override {
        runtime.reset();
        Engine::Haptics::Current(nullptr);
    }
    // Languages with a game text file and a flag each.
    void Languages(const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            // For "EN" this writes {"SETTINGS_TITLE": "EN"}, the smallest text file that makes the
            // language count as available.
            Write("I18n/" + code + ".json", R"({"SETTINGS_TITLE": ")" + code + R"("})");
            Write("Sprites/I18n/" + code + ".svg", kFlag);
        }
    }
    // Loads the scene with the settings asset's switches, then opens the panel and runs its first frame.
    void Open(bool sound = true, bool music = true, bool vibration = true) {
        Load(kPanelScene);
        // Load() creates a fresh config with every feature on, so the switches can be changed only
        // after it, and must be changed before Show() makes the panel read them.
        config->SoundEffect = sound;
        config->SoundMusic = music;
        config->Vibration = vibration;
        // This frame lets the services start before the panel asks them for its state; the one
        // after Show() runs the panel's own start.
        Frames(1);
        services().settingManager()->Show();
        Frames(1);
    }
    SettingManager& panel() { return *services().settingManager(); }
    // Looks at the whole chain of parents, so a button inside the hidden switch group counts as
    // hidden whatever its own flag says.
    static bool Shown(const Engine::Ref<Engine::Button>& b) { return b->gameObject().activeInHierarchy(); }
    static Engine::Color Colour(const Engine::Ref<Engine::Button>& b) { return b->GetComponent<Engine::Image>()->color(); }

    Engine::DesktopHaptics haptics;
};

TEST_F(SettingManagerTest, TheSwitchGroupShowsOnlyWhatTheSettingsAndLanguagesAllow) {
    struct Case {
        bool sound, music, vibration;
        int languages;
        bool group;
    };
    // The group disappears only when nothing in it is left to show. In the last case all three
    // switches are off, but two languages keep the language button, and with it the group,
    // visible.
    const Case cases[] = {{true, true, true, 2, true}, {false, false, false, 1, false}, {false, true, false, 1, true},
                          {false, false, false, 2, true}};
    for (const Case& c : cases) {
        Languages(c.languages == 2 ? std::vector<std::string>{"EN", "FR"} : std::vector<std::string>{"EN"});
        Open(c.sound, c.music, c.vibration);
        // Names the failing case in the output: music alone with one language reads "010 1".
        const std::string what = std::to_string(c.sound) + std::to_string(c.music) + std::to_string(c.vibration) + " " +
                                 std::to_string(c.languages);
        EXPECT_EQ(Shown(panel().bSoundEffect), c.sound) << what;
        EXPECT_EQ(Shown(panel().bSoundMusic), c.music) << what;
        EXPECT_EQ(Shown(panel().bVibration), c.vibration) << what;
        EXPECT_EQ(Shown(panel().bLang), c.languages == 2) << what;
        EXPECT_EQ(panel().panelBts->activeSelf(), c.group) << what;
        EXPECT_FALSE(Shown(panel().bRestorePurchase)) << "no store: nothing to restore";
        EXPECT_TRUE(Shown(panel().bClose) && Shown(panel().bDataPrivacy) && panel().tVersion->gameObject().activeInHierarchy());
        // The next case reuses this folder, and a left-over FR text would give it two languages
        // where it expects one. The flags stay under Sprites, which does no harm because a flag
        // without a text file does not make a language.
        std::filesystem::remove_all(_root / "I18n");
    }
}

TEST_F(SettingManagerTest, TheVersionLabelNamesBothVersionsAndTheSample) {
    // The sdk number comes from KPConfig::VERSION, as the last check of this test shows, so these
    // literals have to change together with it. The sample is added in brackets only when there is
    // one.
    EXPECT_EQ(SettingManager::VersionText("1.0.0", ""), "v1.0.0  sdk1.20.0");
    EXPECT_EQ(SettingManager::VersionText("2.3.4", "1-B"), "v2.3.4  sdk1.20.0 (1-B)");
    Open();
    EXPECT_EQ(panel().tVersion->text(), "v" + Engine::Application::version() + "  sdk" + GameUtils::KPConfig::VERSION);
}

TEST_F(SettingManagerTest, SwitchesFlipThePlayersStateAndTheirColours) {
    Open();
    services().soundManager()->PlayMusic("Theme");
    auto music = services().soundManager()->musicSource();
    ASSERT_TRUE(music && music->isPlaying());
    // All three switches begin on, matching the config Open() was given, so each first click below
    // turns its switch off.
    for (const auto* b : {&panel().bSoundEffect, &panel().bSoundMusic, &panel().bVibration})
        EXPECT_EQ(Colour(*b), SettingManager::COLOR_ON);

    panel().bSoundMusic->Click();
    EXPECT_FALSE(data().GetSoundMusic());
    EXPECT_FALSE(music->isPlaying()) << "music off pauses the playing track at once";
    EXPECT_EQ(Colour(panel().bSoundMusic), SettingManager::COLOR_OFF);
    panel().bSoundMusic->Click();
    EXPECT_TRUE(music->isPlaying()) << "and music on resumes it";
    EXPECT_EQ(Colour(panel().bSoundMusic), SettingManager::COLOR_ON);

    auto& sound = *services().soundManager();
    // Each call uses its own key and so its own source, "Popbefore" or "Popoff" for example. An
    // earlier effect that is still playing therefore cannot pass for the new one, and a missing
    // source counts as silence.
    auto heard = [&](const std::string& key) {
        sound.PlayEffect("Pop", 1.0f, key);
        auto source = sound.EffectSource("Pop" + key);
        return source && source->isPlaying();
    };
    EXPECT_TRUE(heard("before"));
    panel().bSoundEffect->Click();
    EXPECT_FALSE(data().GetSoundEffect());
    EXPECT_FALSE(heard("off")) << "effects off: nothing is heard";
    EXPECT_EQ(Colour(panel().bSoundEffect), SettingManager::COLOR_OFF);
    panel().bSoundEffect->Click();
    EXPECT_TRUE(heard("on"));
    EXPECT_EQ(Colour(panel().bSoundEffect), SettingManager::COLOR_ON);

    panel().bVibration->Click();  // now off: nothing felt
    // Also covers the music and effect clicks above, none of which may be felt.
    EXPECT_TRUE(haptics.played().empty());
    EXPECT_EQ(Colour(panel().bVibration), SettingManager::COLOR_OFF);
    Frames(3);
    panel().bVibration->Click();  // back on: a light tap confirms it
    // Compares the whole record, so a second tap or a different pattern would fail as well.
    EXPECT_EQ(haptics.played(), std::vector{Engine::HapticPattern::LightImpact});
    EXPECT_EQ(Colour(panel().bVibration), SettingManager::COLOR_ON);
}

TEST_F(SettingManagerTest, TheLanguageButtonCyclesWithItsFlagAndCloseHidesThePanel) {
    Languages({"EN", "FR", "DE"});
    // Fixes the starting point, so the cycle does not depend on a default language.
    StoreLanguage("EN");
    Open();
    auto& i18n = *services().i18nManager();
    auto flag = [&] { return panel().bLang->GetComponent<Engine::Image>()->sprite(); };
    EXPECT_EQ(flag(), i18n.GetCurrentStrite());
    // Two missing sprites would also compare equal, so the flag must be shown to exist for the
    // comparisons to mean anything.
    ASSERT_TRUE(flag());
    panel().bLang->Click();
    EXPECT_EQ(i18n.GetLanguage(), "FR") << "the loaded codes in sorted order: DE, EN, FR";
    EXPECT_EQ(flag(), i18n.GetCurrentStrite());
    panel().bLang->Click();
    EXPECT_EQ(i18n.GetLanguage(), "DE");

    panel().bClose->Click();
    EXPECT_FALSE(panel().gameObject().activeSelf());
    panel().Show();
    Frames(1);
    // From DE one step wraps to EN. If showing the panel again had added a second listener, this
    // click would move two steps and end on FR.
    panel().bLang->Click();  // set up once: one listener, one step
    EXPECT_EQ(i18n.GetLanguage(), "EN");
}

}  // namespace
}  // namespace Kappora
