/*
 * Maps corners from a graphic's own frame to screen pixels and hands them to the sprite batch,
 * with Rect and Triangle both reduced to Quad.
 */
#include "Engine/UI/UIDrawContext.h"

#include "Engine/Render/SpriteBatch.h"

namespace Engine {

void UIDrawContext::Quad(const Vector2 local[4], const Texture* texture, Vector4 uvRect, Color color) const {
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = Vector2(toScreen * Vector4(local[i], 0.0f, 1.0f));
    batch.DrawQuad(screen, texture, uvRect, color);
}

void UIDrawContext::Rect(const Engine::Rect& r, const Texture* texture, Vector4 uvRect, Color color) const {
    if (r.width <= 0 || r.height <= 0) return;
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Quad(local, texture, uvRect, color);
}

void UIDrawContext::Triangle(const Vector2& a, const Vector2& b, const Vector2& c, Color color) const {
    // Repeating c collapses one half of the quad to zero area, which leaves just the triangle a,
    // b, c.
    const Vector2 local[4] = {a, b, c, c};
    Quad(local, nullptr, {0, 0, 1, 1}, color);
}

}  // namespace Engine
