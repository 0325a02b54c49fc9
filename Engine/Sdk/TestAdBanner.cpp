/*
 * Builds the test banner's canvas at the first Show and afterwards only rewrites its label and
 * switches it on and off, so Hide before any Show does nothing.
 */
#include "Engine/Sdk/TestAdBanner.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/TestAdWidgets.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace W = TestAdWidgets;

void TestAdBanner::Show(const std::string& text, std::function<void()> onClick) {
    // The press listener is added once and reads this member, so each Show redirects presses
    // without stacking listeners.
    _onClick = std::move(onClick);
    if (!_canvas) {
        GameObject& canvas = W::MakeCanvas("TestAdBanner", 990);  // above the game, below full-screen advertisements
        _canvas = Ref<GameObject>(&canvas);
        Image& strip = W::Fill(canvas, "Strip", {0, 0}, {1, 0}, {1.0f, 0.82f, 0.2f, 1}, true);
        auto* rt = strip.gameObject().GetComponent<RectTransform>();
        // With both anchors on the bottom edge and the pivot at its foot, the strip spans the full
        // width and rises 170 units.
        rt->pivot({0.5f, 0});
        rt->sizeDelta({0, Height});
        _button = Ref<Button>(strip.gameObject().AddComponent<Button>());
        _button->onClick.AddListener([this] {
            if (_onClick) _onClick();
        });
        _text = Ref<Text>(&W::Label(strip.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {1100, 130}, 72, {1, 1, 1, 1}));
    }
    _text->text(text);
    _canvas->SetActive(true);
}

void TestAdBanner::Hide() {
    if (_canvas) _canvas->SetActive(false);
}

bool TestAdBanner::shown() const { return _canvas && _canvas->activeSelf(); }

}  // namespace Engine
