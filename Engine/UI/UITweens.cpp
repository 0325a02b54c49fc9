#include "Engine/UI/UITweens.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Engine::UITween {

// Handles instead of raw pointers: the tween library drops a tween whose target died before it
// touches it, and the handle keeps the accessors safe regardless.
Tweener Color(Graphic& graphic, const Engine::Color& end, float duration) {
    Ref<Graphic> g(&graphic);
    return Tween::To<Engine::Color>([g] { return g ? g->color() : Engine::Color(); }, [g](Engine::Color c) { if (g) g->color(c); }, end,
                                    duration, &graphic);
}

Tweener Fade(Graphic& graphic, float endAlpha, float duration) {
    Ref<Graphic> g(&graphic);
    return Tween::Alpha([g] { return g ? g->color() : Engine::Color(); }, [g](Engine::Color c) { if (g) g->color(c); }, endAlpha, duration,
                        &graphic);
}

Tweener Fill(Image& image, float endAmount, float duration) {
    Ref<Image> i(&image);
    return Tween::To<float>([i] { return i ? i->fillAmount() : 0.0f; }, [i](float f) { if (i) i->fillAmount(f); }, Math::Clamp01(endAmount),
                            duration, &image);
}

Tweener Text(Engine::Text& text, std::string endText, float duration) {
    Ref<Engine::Text> t(&text);
    return Tween::Text([t] { return t ? t->text() : std::string(); }, [t](const std::string& s) { if (t) t->text(s); }, std::move(endText),
                       duration, &text);
}

}  // namespace Engine::UITween
