#pragma once
// Tween shortcuts for the interface widgets, on the tween library. Each tween targets its widget,
// so Tween::Kill(&widget) stops it and destroying the widget ends it silently:
//   Tween::Kill(&text);
//   UITween::Color(text, {1, 0, 0, 1}, 0.25f).SetEase(Ease::Linear);
//   UITween::Text(text, "3", 0.25f);
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Tween/Tween.h"

namespace Engine {
class Graphic;
class Image;
class Text;
}  // namespace Engine

namespace Engine::UITween {

// The whole colour of a graphic (image, text, raw image).
Tweener Color(Graphic& graphic, const Engine::Color& end, float duration);
// Only its alpha; the other channels stay free for other tweens.
Tweener Fade(Graphic& graphic, float endAlpha, float duration);
// An image's fill amount (0..1).
Tweener Fill(Image& image, float endAmount, float duration);
// Writes the new text over the old one character by character; rich text tags stay whole.
Tweener Text(Engine::Text& text, std::string endText, float duration);

}  // namespace Engine::UITween
