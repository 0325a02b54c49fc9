// Tween shortcuts on widgets: they reach their end, write text by characters and stop with
// their widget.
#include "Engine/UI/Text.h"
#include "Engine/UI/UITweens.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

class Tweens : public Testing::UIFixture {
protected:
    Tweens() { canvas = MakeCanvas(); }
    // Each frame is 0.05 s, so a tween of 0.5 s takes ten of them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(0.05);
    }
    Canvas* canvas;
};

TEST_F(Tweens, ColourFadeAndFillReachTheirEndsAndStopWithTheirWidget) {
    Image* image = Make<Image>("Bar", *canvas, {100, 100}, {100, 20});
    UITween::Color(*image, {1, 0, 0, 1}, 0.25f).SetEase(Ease::Linear);
    UITween::Fill(*image, 0.0f, 0.5f).SetEase(Ease::Linear);
    // Three frames are 0.15 s of the 0.5 s fill. Going evenly from 1 to 0 it stands at 1 - 0.3 =
    // 0.7, inside the bounds below.
    Frames(3);
    EXPECT_GT(image->fillAmount(), 0.6f);
    EXPECT_LT(image->fillAmount(), 0.8f);
    Frames(10);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);

    UITween::Fade(*image, 0.0f, 1.0f);
    Frames(2);
    // The result counts the tweens stopped: the finished colour and fill tweens are no longer
    // among them, only the fade. It has run 0.1 s of its 1 s, so some alpha is left.
    EXPECT_EQ(Tween::Kill(image), 1);
    const Color stopped = image->color();
    Frames(30);
    EXPECT_EQ(image->color(), stopped) << "killed by its widget";
    EXPECT_GT(stopped.a, 0);
    EXPECT_EQ(stopped.r, 1) << "a fade leaves the colour";
}

TEST_F(Tweens, TheTextTweenWritesCharacterByCharacterKeepingTags) {
    Text* label = Make<Text>("Amount", *canvas, {100, 100}, {200, 60});
    label->text("5");
    UITween::Text(*label, "<b>42</b>", 0.2f).SetEase(Ease::Linear);
    // Half of the 0.2 s shows one of the two visible characters. Tags do not count as characters,
    // and the closing tag is written even while the text is cut.
    runtime.Step(0.1);
    EXPECT_EQ(label->text(), "<b>4</b>");
    runtime.Step(0.2);
    EXPECT_EQ(label->text(), "<b>42</b>");

    UITween::Text(*label, "1000", 1.0f);
    Destroy(&label->gameObject());
    Frames(30);  // the tween ends silently with its destroyed text
    EXPECT_EQ(Tween::Count(label), 0);
}

}  // namespace
}  // namespace Engine
