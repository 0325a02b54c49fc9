/*
 * Supplies the scene, settings and helpers for tests that drive the advertisement services. The
 * small string builders produce JSON pieces that AdsScene() joins into one services tree, linked
 * by ids. AdsFixture writes the settings asset and a silent music file, configures the test
 * network and only then loads the scene; the tests afterwards advance time by hand through
 * Ready(), Seconds() and CloseAdvertisement(). LinkRecorder stands apart: it swaps the program
 * that opens links for a script that writes them to a file.
 */
#pragma once
// The services root with its data store, purchases, advertisement manager (with its veil, loader,
// banner bar and remove-ads button) and consent dialog, over the desktop test network; the
// settings asset is written per test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Tests/Support/QuickAdNetwork.h"
#include "Tests/Support/StepUntil.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Toggle.h"
#include "Engine/Audio/AudioSystem.h"
#include "Game/Framework/FrameworkFixture.h"
#include "Game/GameUtils/ServicesFixture.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/AnalyticsManager.h"
#include "GameUtils/GdprManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/SoundManager.h"

namespace Kappora::Testing {

// The extra text lands inside the components array right after the Image entry, so it must begin
// with a comma when it is not empty.
inline std::string Widget(const std::string& name, const std::string& id, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"})" + extra + "]}";
}

// An empty label leaves out the child object altogether. Label and names go into the JSON
// unescaped, so they must not contain quotes or backslashes.
inline std::string ButtonWith(const std::string& name, const std::string& id, const std::string& label = "", bool active = true) {
    const std::string child = label.empty() ? "" : R"(, "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": ")" + label + R"("}}]}])";
    return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}])" + child + "}";
}

// Without a component the reference names the object itself; Ref("veil", "Image") gives {"ref":
// "veil", "component": "Image"} and names the Image on that object.
inline std::string Ref(const std::string& id, const std::string& component = "") {
    return component.empty() ? R"({"ref": ")" + id + R"("})" : R"({"ref": ")" + id + R"(", "component": ")" + component + R"("})";
}

// extra: more services, each a JSON object followed by a comma.
inline std::string AdsScene(const std::string& extra = "") {
    // References and objects meet only through their id strings: iInterstitial points to "veil",
    // which Widget("Veil", "veil") defines further down, so an id has to be changed in both
    // places. The Row button is created inactive because it is handed to the dialog as pfBPrivacy,
    // not as a button of a page.
    return R"({"objects": [{"name": "Services", "components": [{"type": "KPManager", "fields": {"kpConfig": "KPConfigData"}}], "children": [
  {"name": "Data", "components": [{"type": "KPDataManager"}]},
  {"name": "Rate", "components": [{"type": "RateManager"}]},
  {"name": "Mmp", "components": [{"type": "MmpManager", "fields": {"tenjinManager": {"ref": "tenjin", "component": "TenjinManager"}}}],
   "children": [{"name": "Tenjin", "id": "tenjin", "active": false, "components": [{"type": "TenjinManager"}]}]},
  )" + extra + R"(
  {"name": "InApp", "components": [{"type": "InAppManager"}]},
  {"name": "Sound", "components": [{"type": "SoundManager"}]},
  {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]},
  {"name": "Ads", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "AdsManager", "fields": {
      "iInterstitial": )" + Ref("veil", "Image") + R"(, "iLoader": )" + Ref("loader", "Image") + R"(, "iBanner": )" + Ref("bar", "Image") +
           R"(, "bRemoveAds": )" + Ref("remove", "Button") + R"(}}],
   "children": [)" + Widget("Veil", "veil") + "," + Widget("Loader", "loader") + "," + Widget("Bar", "bar") + "," + ButtonWith("RemoveAds", "remove") + R"(]},
  {"name": "Gdpr", "components": [{"type": "GdprManager", "fields": {
      "canvas": )" + Ref("canvas") + R"(, "pfBPrivacy": )" + Ref("row", "Button") + R"(, "gridPrivacies": )" + Ref("grid") +
           R"(, "step1": )" + Ref("s1") + R"(, "step2": )" + Ref("s2") + R"(, "step3": )" + Ref("s3") +
           R"(, "bS1Accept": )" + Ref("b1a", "Button") + R"(, "bS1No": )" + Ref("b1n", "Button") + R"(, "bS2Accept": )" + Ref("b2a", "Button") +
           R"(, "bS2Next": )" + Ref("b2n", "Button") + R"(, "bS3Accept": )" + Ref("b3a", "Button") + R"(, "bS3Back": )" + Ref("b3b", "Button") +
           R"(, "togAnalytics": )" + Ref("tana", "Toggle") + R"(, "togAds": )" + Ref("tads", "Toggle") + R"(, "texts": [)" + Ref("title", "Text") + R"(]}}],
   "children": [{"name": "Canvas", "id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "title", "fields": {"text": "[GAME] cares. Welcome to [GAME]!"}}]},
      {"name": "Step1", "id": "s1", "components": [{"type": "RectTransform"}], "children": [)" + ButtonWith("Accept", "b1a") + "," + ButtonWith("No", "b1n") + R"(]},
      {"name": "Step2", "id": "s2", "components": [{"type": "RectTransform"}], "children": [)" + ButtonWith("Accept", "b2a") + "," + ButtonWith("Next", "b2n") + R"(,
         {"name": "Grid", "id": "grid", "components": [{"type": "RectTransform"}]}]},
      {"name": "Step3", "id": "s3", "components": [{"type": "RectTransform"}], "children": [)" + ButtonWith("Save", "b3a") + "," + ButtonWith("Back", "b3b") + R"(,
         {"name": "Analytics", "components": [{"type": "RectTransform"}, {"type": "Toggle", "id": "tana"}]},
         {"name": "Ads", "components": [{"type": "RectTransform"}, {"type": "Toggle", "id": "tads"}]}]},
      )" + ButtonWith("Row", "row", "row", false) + R"(]}]}]}]})";
}

// Tests call Start() or StartScene() first, then usually Ready(), and may change the shared
// network settings before or between these calls.
class AdsFixture : public GameFixture {
protected:
    // A settings asset with the test network's unit ids unless `config` (JSON fields) says otherwise.
    void Start(const std::string& config = "", const std::string& extraServices = "") { StartScene(config, AdsScene(extraServices)); }
    // The same over a scene of the test's own (AdsScene() changed).
    void StartScene(const std::string& config, const std::string& scene) {
        // The config text is pasted in after the last field, so it must start with a comma. A
        // field it repeats, such as BannerDisplayOnInit, appears twice in the object and the later
        // value is the one the tests rely on. The stream is a temporary, so the file is closed at
        // the end of the statement, before Load() needs it.
        std::ofstream(maps.root() / "KPConfigData.asset.json")
            << R"({"type": "KPConfig", "fields": {"InterstitialInterval": 20, "BannerDisplayOnInit": false, "SoundMusic": true,
                "AndroidInterstitial": "i", "AndroidRewarded": "r", "AndroidBanner": "b", "InAppRemoveAds": "noads",
                "InAppRemoveAdsCanRemoveInBanner": true, "DataPrivacyUrl": "https://example.org/privacy",
                "PrivacyOtherNetwork": "Further", "PrivacyLinks": [{"label": "AppLovin", "link": "https://applovin.example/privacy"}])"
            << config << "}}";
        // An output stream does not create missing directories, so they have to exist before the
        // music file is written.
        std::filesystem::create_directories(maps.root() / "Sounds" / "Musics");
        std::ofstream(maps.root() / "Sounds" / "Musics" / "Theme.wav", std::ios::binary) << SilentWav(2.0);
        Engine::AudioSystem::UseSilentBackend(true);
        // The network shares this object with the fixture, which is why a test can change fill or
        // displayFailure after the start and see the effect.
        network().settings(settings);
        // Loading comes last, since the services start up from the files and network settings
        // prepared above.
        Load(scene.c_str());
    }
    // Up to the SDK's start-up and the first loads.
    void Ready(double dt = 1.0 / 60) { Seconds(settings->startupDelay + settings->loadDelay + 0.1, dt); }
    // Steps whole frames until the time is covered, rounding up: 0.15 s at 1/30 takes 5 steps,
    // about 0.167 s. The small tolerance keeps accumulated rounding error from adding a step when
    // the time is an exact multiple of dt.
    void Seconds(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) runtime.Step(dt);
    }
    // Presses the full-screen advertisement's close button once it can be pressed.
    void CloseAdvertisement() {
        // Gives up after 600 frames, ten simulated seconds, so an advertisement that never offers
        // its button fails the test instead of hanging it.
        for (int i = 0; i < 600 && !network().closeButton(); ++i) runtime.Step(1.0 / 60);
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_NE(network().closeButton(), nullptr);
        network().closeButton()->Click();
        // One more frame lets the close reach the manager, so callers can check the continuation
        // right after this returns.
        runtime.Step(1.0 / 60);
    }
    Engine::TestAdNetwork& network() { return runtime.Service<Engine::TestAdNetwork>(); }
    GameUtils::AdsManager& ads() { return *services().adsManager(); }
    GameUtils::GdprManager& gdpr() { return *services().gdprManager(); }
    GameUtils::KPDataManager& data() { return *services().dataManager(); }
    // Looks at the whole parent chain, so a widget that is itself active but sits under a hidden
    // parent counts as not shown. Null counts as not shown too.
    static bool Shown(const Engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    static bool Shown(const Engine::GameObject* o) { return o && o->activeInHierarchy(); }

    std::shared_ptr<Engine::TestAdNetworkSettings> settings = Engine::Testing::QuickAdNetworkSettings();
};

// Records the links the system browser is asked to open.
class LinkRecorder {
public:
    // The process id in the directory name keeps test processes running side by side from writing
    // to the same file.
    LinkRecorder() : _dir(std::filesystem::temp_directory_path() / ("kappora_links_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_dir);
        const auto opener = _dir / "opener";
        // The script appends its first argument and a newline to the links file, giving one line
        // per opened link.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (_dir / "links").string() << "'\n";
        ::chmod(opener.c_str(), 0755);
        // Installed only after the script has been written and made executable.
        Engine::Application::urlOpener(opener.string());
    }
    // Puts the usual opener back before deleting the script, so that the application is not left
    // pointing to a missing program.
    ~LinkRecorder() {
        Engine::Application::urlOpener("xdg-open");
        std::filesystem::remove_all(_dir);
    }
    // The links opened so far, waiting a little for the browser processes to write them.
    std::string Links(size_t expected) const {
        // Reads the file afresh on each poll and compares the number of newlines with the expected
        // one. A file that does not exist yet reads as empty. With an expected count of 0 the
        // condition already holds on the first look, so links written later are not waited for.
        std::string text;
        ::Testing::WaitUntil([&] {
            std::ifstream in(_dir / "links");
            text.assign(std::istreambuf_iterator<char>(in), {});
            return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= expected;
        });
        return text;
    }

private:
    std::filesystem::path _dir;
};

}  // namespace Kappora::Testing
