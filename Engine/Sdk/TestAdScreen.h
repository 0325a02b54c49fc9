#pragma once
#include <functional>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class Button;
class GameObject;
class Text;

// The full-screen test advertisement: a backdrop that takes every press (a press on it is a click
// on the advertisement), a "TEST AD" badge, the format's title and a notice, a countdown and a
// close button that appears once the minimum time has passed.
class TestAdScreen {
public:
    struct Handlers {
        std::function<void()> onClick;
        std::function<void()> onClose;
    };
    // What the overlay says, in the player's language.
    struct Texts {
        std::string title, notice, close;
    };

    // Puts the overlay on screen for one advertisement.
    void Open(const Texts& texts, const Handlers& handlers);
    void Close();
    // Writes the countdown line and shows the close button when closable.
    void Refresh(const std::string& countdown, bool closable);

    bool shown() const;
    Button* closeButton() const;
    Button* body() const { return _body.get(); }

private:
    void Build();

    Handlers _handlers;
    Ref<GameObject> _canvas;
    Ref<Button> _body;
    Ref<Button> _close;
    Ref<Text> _title;
    Ref<Text> _notice;
    Ref<Text> _closeLabel;
    Ref<Text> _countdown;
};

}  // namespace Engine
