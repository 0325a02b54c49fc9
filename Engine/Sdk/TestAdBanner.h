#pragma once
#include <functional>

#include "Engine/Core/Object.h"

namespace Engine {

class Button;
class GameObject;
class Text;

// The test banner: a strip along the bottom of the screen, marked as a test; a press on it is a
// click on the banner.
class TestAdBanner {
public:
    // Puts the strip on screen with its label.
    void Show(const std::string& text, std::function<void()> onClick);
    void Hide();
    bool shown() const;
    Button* button() const { return _button.get(); }

    // Height of the strip in canvas units.
    static constexpr float Height = 170;

private:
    std::function<void()> _onClick;
    Ref<GameObject> _canvas;
    Ref<Button> _button;
    Ref<Text> _text;
};

}  // namespace Engine
