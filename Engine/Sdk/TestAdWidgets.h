#pragma once
#include <functional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/UI/TextAnchor.h"

namespace Engine {

class Button;
class GameObject;
class Image;
class Text;

// The few widgets the test network's overlays are made of, built in code in the services' look:
// flat coloured panels, rounded-font labels with an outline, chunky buttons.
namespace TestAdWidgets {

// How the game gives an SDK screen's texts in the player's language: the text of a key.
using Labels = std::function<std::string(const std::string& key)>;
// The text labels give for key; english when there are none or they answer "" or the key itself.
std::string Localized(const Labels& labels, const std::string& key, const std::string& english);

// A root canvas drawn above the game (higher sort orders on top), kept across level loads and
// hidden until shown.
GameObject& MakeCanvas(const std::string& name, int sortOrder);
// An image filling the rect between two anchors of its parent, inset by offset (canvas units).
Image& Fill(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Color color, bool raycast);
// An image of a fixed size at pos from its anchor.
Image& Box(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color color, bool raycast);
Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
            float fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter);
// A button with a centred label.
Button& MakeButton(GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color face, float fontSize);

}  // namespace TestAdWidgets
}  // namespace Engine
