// Interface objects written in a scene file: names for enumerations, nested records, authored
// click listeners, and clear errors for bad values.
#include "Engine/Scene/SceneFile.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine::Testing {

// A listener that authored click events can name.
class ClickLog : public Behaviour {
    // Reflect is defined below without a visible declaration, so that declaration has to come from
    // this macro.
    ENGINE_OBJECT(ClickLog, Behaviour)
    std::vector<std::string> log;
    // A scene file reaches this through the name passed to Method in Reflect; changing that text
    // breaks the authored listeners that use it.
    void Clicked() { log.push_back("authored"); }
};
// Makes the type known to the scene loader, which finds it by the "type" text in the file.
ENGINE_REGISTER(ClickLog)
void ClickLog::Reflect(TypeBuilder<ClickLog>& t) { t.Method("Clicked", &ClickLog::Clicked); }

}  // namespace Engine::Testing

namespace Engine {
namespace {

using Testing::UIFixture;

// The button refers to "probe" before the component with that id appears, so references can only
// be resolved once the components exist. In a raw string the \n of the title stays two characters,
// and the JSON parser turns it into a line break.
constexpr const char* MenuFile = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortOrder": 3}}],
   "children": [
     {"name": "Grid", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "GridLayoutGroup", "fields": {"cellSize": [200, 100], "constraint": "FixedColumnCount", "constraintCount": 2,
                                               "padding": {"left": 10, "top": 20}, "childAlignment": "UpperCenter"}}]},
     {"name": "Bar", "components": [{"type": "RectTransform"},
        {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial360", "fillAmount": 0.5, "color": "#ff8000"}}]},
     {"name": "Play", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-300, 0]}},
        {"type": "Image"},
        {"type": "Button", "id": "play", "fields": {"onClick": [{"target": {"ref": "probe"}, "method": "Clicked"}]}},
        {"type": "ClickLog", "id": "probe"}]},
     {"name": "Title", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [900, 300]}},
        {"type": "Text", "fields": {"text": "Level 2\ncompleted", "alignment": "MiddleCenter", "outlineWidth": 4}}]}
   ]}]})";

TEST_F(UIFixture, AScreenWrittenAsDataLoadsWithItsNamesAndListeners) {
    auto roots = SceneFile::ParseScene("Menu.scene.json", MenuFile);
    // Parsing only builds the objects; adopting moves the root into the runtime, which the tap
    // below needs.
    GameObject* canvasObject = runtime.Adopt(std::move(roots.front()), nullptr);
    auto* canvas = canvasObject->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortOrder(), 3);
    auto* grid = canvasObject->transform().Find("Grid")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->padding().top, 20);
    EXPECT_EQ(grid->childAlignment(), TextAnchor::UpperCenter);
    auto* bar = canvasObject->transform().Find("Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->fillMethod(), Image::FillMethod::Radial360);
    // Hex 80 is 128, so green is 128/255 and not exactly 0.5. Six digits carry no alpha, which is
    // then 1.
    EXPECT_EQ(bar->color(), (Color{1, 128 / 255.0f, 0, 1}));
    auto* title = canvasObject->transform().Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Level 2\ncompleted");
    EXPECT_EQ(title->lineCount(), 2);

    // The authored listener runs first, then the one added in code.
    GameObject* playObject = &canvasObject->transform().Find("Play")->gameObject();
    auto* log = playObject->GetComponent<Testing::ClickLog>();
    playObject->GetComponent<Button>()->onClick.AddListener([log] { log->log.push_back("code"); });
    // The screen width is in pixels and the tap in canvas units, hence the division by the scale
    // factor. The button's anchoredPosition puts it 300 left of the middle.
    Tap({Screen::width() / Canvas::ScaleFactor() * 0.5f - 300, 1344});  // the centre of the button
    EXPECT_EQ(log->log, (std::vector<std::string>{"authored", "code"}));
}

TEST(UIAuthoring, BadValuesNameTheFieldAndTheValue) {
    // Returns the loader's message, or "loaded" if nothing was thrown. That word contains none of
    // the texts searched for below, so a bad value that is accepted fails the test.
    const auto error = [](const std::string& fields) {
        const std::string text = R"({"objects": [{"name": "Canvas", "components": [{"type": "Image", "fields": )" + fields + "}]}]}";
        try {
            SceneFile::ParseScene("Bad.scene.json", text);
        } catch (const LoadError& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    const std::string type = error(R"({"type": "Tiled"})");
    EXPECT_NE(type.find("Tiled"), std::string::npos) << type;
    EXPECT_NE(type.find("type"), std::string::npos) << type;
    // Here the value has the wrong kind, text where a number belongs, instead of being an unknown
    // name. The message must also say which file it came from.
    const std::string amount = error(R"({"fillAmount": "full"})");
    EXPECT_NE(amount.find("fillAmount"), std::string::npos) << amount;
    EXPECT_NE(amount.find("Bad.scene.json"), std::string::npos) << amount;
}

}  // namespace
}  // namespace Engine
