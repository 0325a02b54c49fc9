// The settings panel and the rate popup over the real main scene: a language change through the
// panel's flag reaches every translated text, and offscreen pictures at the window sizes the game
// meets (PNG files beside the test) show the board, the switches in their colours, the flag, the
// version, and the popup's stars above the dimmed game.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "Engine/Data/Prefs.h"
#include "Engine/Device/Application.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "GameUtils/I18nElement.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SettingManager.h"
#include "Tests/Game/Content/SceneContent.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Kappora {
namespace {

using namespace Engine;

// A language's texts as the packaged files give them: the game's file over the base file.
std::map<std::string, std::string> Texts(const std::string& code) {
    std::map<std::string, std::string> texts;
    // The order decides which text wins: the base is read first and the game's file then
    // overwrites the keys they share.
    for (const char* folder : {"I18nBase", "I18n"}) {
        std::ifstream in(Resources::DefaultRoot() / folder / (code + ".json"));
        if (!in) continue;
        const nlohmann::json file = nlohmann::json::parse(in);
        // Empty values are passed over, so an empty text in the game's file leaves the base text
        // standing.
        for (const auto& [key, value] : file.items())
            if (value.is_string() && !value.get<std::string>().empty()) texts[key] = value.get<std::string>();
    }
    return texts;
}

class SettingsPanel : public SceneContent::Fixture {
protected:
    // Loads the scene in the given language and leaves the settings panel open. It asserts inside,
    // so a caller that must stop on failure wraps it in ASSERT_NO_FATAL_FAILURE.
    void Open(const std::string& language) {
        // The choice is stored before Load so that the services find it when they start; written
        // later, it would not set the language the scene comes up in.
        Prefs::SetString(GameUtils::KPDataManager::LANGUAGE + "1", language);
        ASSERT_NO_FATAL_FAILURE(Load());
        Frames(2);
        panel().Show();
        Frames(1);
    }
    // Usable only once Open has loaded the scene, because it dereferences the instance.
    GameUtils::KPManager& services() { return *GameUtils::KPManager::instance; }
    GameUtils::SettingManager& panel() { return *services().settingManager(); }
    // Gathers from the active and the persistent scene, since objects in the latter are not among
    // the former's roots. Passing true includes inactive objects, so texts on closed menus are
    // found as well.
    std::vector<GameUtils::I18nElement*> Elements() {
        std::vector<GameUtils::I18nElement*> all;
        for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
            for (auto* root : scene->rootObjects())
                for (auto* e : root->GetComponentsInChildren<GameUtils::I18nElement>(true)) all.push_back(e);
        return all;
    }
};

TEST_F(SettingsPanel, TheFlagButtonChangesTheLanguageOfEveryTranslatedText) {
    Open("FR");
    ASSERT_TRUE(panel().bLang->gameObject().activeInHierarchy()) << "six languages: the flag button is shown";
    panel().bLang->Click();
    auto& i18n = *services().i18nManager();
    ASSERT_EQ(i18n.GetLanguage(), "IT") << "the loaded codes in order: DE EN ES FR IT PT";
    // The expected texts are read from the files, not asked of the manager, so the comparison does
    // not rest on the code under test.
    const auto italian = Texts("IT"), french = Texts("FR");
    int checked = 0, changed = 0;
    for (GameUtils::I18nElement* e : Elements()) {
        if (e->key().empty()) continue;  // not created yet: translated when it is
        auto* text = e->GetComponent<Text>();
        ASSERT_TRUE(italian.contains(e->key())) << e->key() << " has no Italian text";
        EXPECT_EQ(text->text(), italian.at(e->key())) << e->gameObject().name() << " (" << e->key() << ")";
        ++checked;
        // Counts only texts that differ between the two languages; a word spelt alike in both
        // can't show that a change took place.
        if (french.contains(e->key()) && french.at(e->key()) != italian.at(e->key())) ++changed;
    }
    EXPECT_GE(checked, 5) << "the panel's own labels at least";
    // Integer division: with 9 texts checked, at least 4 must differ.
    EXPECT_GE(changed, checked / 2) << "most texts read differently in the two languages";
    // The button has to show the very sprite the manager gives for the new language.
    EXPECT_EQ(panel().bLang->GetComponent<Image>()->sprite(), i18n.GetCurrentStrite());
}

struct WindowSize {
    int width, height;
};

TEST_F(SettingsPanel, TheRatePopupSpeaksThePlayersLanguage) {
    Open("EN");
    auto& i18n = *services().i18nManager();
    auto& popup = runtime.Service<DesktopRatePopup>();
    std::set<std::string> titles;
    // Six passes starting at EN, one for each language. The panel opened by Open stays open behind
    // the popup, because its flag button makes the switch.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i18n.GetLanguage());
        const auto texts = Texts(i18n.GetLanguage());
        services().rateManager()->Show(true);
        ASSERT_TRUE(popup.popup());
        std::string title = texts.at("RATE_TITLE");
        // The 6 is the length of [GAME]. A title without the placeholder makes replace throw
        // std::out_of_range, which fails the test.
        title.replace(title.find("[GAME]"), 6, Application::productName());
        EXPECT_EQ(popup.title()->text(), title);
        EXPECT_EQ(popup.rateButton()->GetComponentInChildren<Text>()->text(), texts.at("RATE_RATE"));
        EXPECT_EQ(popup.laterButton()->GetComponentInChildren<Text>()->text(), texts.at("RATE_LATER"));
        EXPECT_EQ(popup.neverButton()->GetComponentInChildren<Text>()->text(), texts.at("RATE_NEVER"));
        titles.insert(title);
        // The popup is dismissed before the language changes, so the next Show builds on the new
        // language.
        popup.laterButton()->Click();
        panel().bLang->Click();  // the next language, for the next popup
    }
    // The set drops duplicates, so two languages with the same title leave fewer than six.
    EXPECT_EQ(titles.size(), 6u) << "a language shows another's title";
}

// SetUp only makes the window. Loading is left to Open, which each test calls with its own
// language, and the window must exist before that so the scene is laid out at its size.
class SettingsPreview : public SettingsPanel, public ::testing::WithParamInterface<WindowSize> {
protected:
    SettingsPreview() : W(GetParam().width), H(GetParam().height) {}
    void SetUp() override { ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false); }
    std::vector<uint8_t> Shoot(const std::string& name) {
        // The size is part of the file name, so the runs at different sizes don't overwrite each
        // other's pictures.
        return Testing::Shoot(runtime, *window, name + "_" + std::to_string(W) + "x" + std::to_string(H), 3);
    }
    // The component's object must have a RectTransform, as the result is dereferenced unchecked.
    // The rect is in screen pixels with y counted from the bottom.
    static Rect RectOf(const Component& c) { return c.gameObject().GetComponent<RectTransform>()->screenRect(); }
    template <class Test>
    float Share(const std::vector<uint8_t>& rgba, Test test, Rect in) const {
        return Testing::ShareOf(rgba, W, H, in, test);
    }
    // Turns a colour into a test that accepts pixels near it and hands over to the overload above.
    // The tolerance is widened by callers whose colour is blurred by edges or thin strokes.
    float Share(const std::vector<uint8_t>& rgba, Color c, Rect in, float tolerance = 0.1f) const {
        return Share(rgba, [&](Color p) { return Testing::Near(p, c, tolerance); }, in);
    }
    // The face of a button beside its label: a point a sixth of the way in from its left edge.
    Color Face(const std::vector<uint8_t>& rgba, const Component& button) const {
        // A button at x 100 and 120 wide is sampled at x 120, and just above its middle.
        const Rect r = RectOf(button);
        return Testing::PixelAt(rgba, W, H, {r.x + r.width / 6, r.y + r.height * 0.55f, 0});
    }
    static float Light(Color c) { return (c.r + c.g + c.b) / 3; }
    // The mean lightness of the pixels in a rect.
    float MeanLight(const std::vector<uint8_t>& rgba, Rect in) const {
        float sum = 0;
        int n = 0;
        // Reads each row but only every second column, which is enough for a mean: a rect of 100
        // by 10 gives 500 samples. A rect without pixels gives 0 instead of dividing by zero.
        for (int y = static_cast<int>(in.y); y < static_cast<int>(in.y + in.height); ++y)
            for (int x = static_cast<int>(in.x); x < static_cast<int>(in.x + in.width); x += 2, ++n)
                sum += Light(Testing::PixelAt(rgba, W, H, {static_cast<float>(x), static_cast<float>(y), 0}));
        return n ? sum / n : 0.0f;
    }

    const int W, H;
    std::unique_ptr<Window> window;
};

TEST_P(SettingsPreview, ThePanelShowsItsSwitchesInTheirColoursTheFlagAndTheVersion) {
    ASSERT_NO_FATAL_FAILURE(Open("FR"));
    panel().bSoundMusic->Click();  // music off: its switch greys
    const auto rgba = Shoot("settings_panel");
    const Color cream{1.0f, 0.945f, 0.84f, 1};
    const Color ink{0.29f, 0.17f, 0.1f, 1};
    ASSERT_TRUE(panel().content);
    // A quarter is enough, because the switches, labels and flag cover part of the board.
    EXPECT_GT(Share(rgba, cream, RectOf(*panel().content->GetComponent<Image>())), 0.25f) << "no board";

    // Sound effects and vibration are left on and music is off, so one picture gives both states
    // to compare.
    const float on = Light(Face(rgba, *panel().bSoundEffect)), vibration = Light(Face(rgba, *panel().bVibration));
    const float off = Light(Face(rgba, *panel().bSoundMusic));
    EXPECT_GT(on, 0.85f) << "a switch that is on shows its face as authored";
    EXPECT_NEAR(vibration, on, 0.03f);
    // Together with the check below this keeps the grey in a band: if on is 0.9, off must lie
    // between 0.54 and 0.72, darker but still readable as a button.
    EXPECT_LT(off, on * 0.8f) << "a switch that is off is darker";
    EXPECT_GT(off, on * 0.6f);

    // Kept for the second picture too, since the button stays in place when its flag changes.
    const Rect flag = RectOf(*panel().bLang);
    // Each band is about a third of the flag, so a fifth leaves room for the edges.
    EXPECT_GT(Share(rgba, Color{0.0f, 0.33f, 0.64f, 1}, flag, 0.12f), 0.2f) << "no French flag (blue band)";
    EXPECT_GT(Share(rgba, Color{0.94f, 0.25f, 0.21f, 1}, flag, 0.12f), 0.2f) << "no French flag (red band)";
    // Letters are thin strokes in a larger box, so one percent of ink already shows that text was
    // drawn.
    for (const Text* label : {panel().tVersion.get(), panel().bSoundEffect->GetComponentInChildren<Text>()})
        EXPECT_GT(Share(rgba, ink, RectOf(*label), 0.15f), 0.01f) << label->gameObject().name() << ": no text drawn";
    EXPECT_FALSE(panel().bRestorePurchase->gameObject().activeInHierarchy());

    panel().bLang->Click();
    const auto italian = Shoot("settings_panel_it");
    // Green must appear and the French blue must go. Red is in both flags and would prove nothing.
    EXPECT_GT(Share(italian, Color{0.0f, 0.57f, 0.27f, 1}, flag, 0.12f), 0.2f) << "the flag did not turn Italian";
    EXPECT_LT(Share(italian, Color{0.0f, 0.33f, 0.64f, 1}, flag, 0.12f), 0.02f);
}

TEST_P(SettingsPreview, TheRatePopupShowsItsBoardStarsAndButtonsAboveTheGame) {
    ASSERT_NO_FATAL_FAILURE(Open("DE"));  // the longest texts
    // The panel is closed so that it is in neither of the two pictures compared.
    panel().bClose->Click();
    // Screen y grows upwards, so the top eighth starts at H - H / 8: for a height of 1400 it runs
    // from 1225 to 1400.
    const Rect top{0, H - H / 8.0f, static_cast<float>(W), H / 8.0f};  // the coin count and the gear, above the popup's board
    // Taken before the popup opens, as the measure for the dimming check at the end.
    const float before = MeanLight(Shoot("rate_popup_behind"), top);
    services().rateManager()->Show(true);
    auto& popup = runtime.Service<DesktopRatePopup>();
    ASSERT_TRUE(services().rateManager()->IsShow());
    // Stars are numbered from 0, so star 3 is the fourth and star 4 has to stay unlit.
    popup.star(3)->Click();  // four stars
    const auto rgba = Shoot("rate_popup");
    const auto yellow = [](Color c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.6f; };
    // A lit star is about a fifth bright yellow inside its rect (less with its outline antialiased
    // at the size drawn), an unlit one none.
    for (int i = 0; i < 4; ++i) EXPECT_GT(Share(rgba, yellow, RectOf(*popup.star(i))), 0.15f) << "star " << i + 1 << " is not lit";
    EXPECT_LT(Share(rgba, yellow, RectOf(*popup.star(4))), 0.02f) << "the fifth star is lit";
    // The check above would also pass with no star there at all; this one asks for the darker
    // pixels of an unlit star.
    EXPECT_GT(Share(rgba, [](Color c) { return c.r < 0.7f && c.g < 0.6f && c.b < 0.55f; }, RectOf(*popup.star(4))), 0.2f)
        << "no unlit fifth star drawn";
    const Color green{0.3f, 0.72f, 0.35f, 1};
    EXPECT_GT(Share(rgba, green, RectOf(*popup.rateButton()), 0.12f), 0.3f) << "no Rate button";
    for (const Button* button : {popup.laterButton(), popup.neverButton()})
        EXPECT_GT(Share(rgba, Color{0.55f, 0.55f, 0.6f, 1}, RectOf(*button), 0.12f), 0.3f) << button->gameObject().name();
    const Color ink{0.25f, 0.16f, 0.1f, 1};
    EXPECT_GT(Share(rgba, ink, RectOf(*popup.title()), 0.15f), 0.01f) << "no question drawn";
    // Compared with the same strip before the popup: a mean of 0.5 there must fall below 0.3.
    EXPECT_LT(MeanLight(rgba, top), before * 0.6f) << "the game behind is not dimmed";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SettingsPreview,
                         ::testing::Values(WindowSize{468, 1012}, WindowSize{540, 1170}, WindowSize{720, 1400}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace Kappora
