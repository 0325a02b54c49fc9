#pragma once
#include "Engine/Core/Math.h"

namespace Engine {

class SpriteBatch;
class Texture;

// What a graphic draws with: the batch, the matrix from its own frame (canvas units, origin at
// its pivot) to screen pixels, and the alpha of the canvas groups above it.
struct UIDrawContext {
    SpriteBatch& batch;
    Matrix4 toScreen{1.0f};
    float alpha = 1.0f;
    float scale = 1.0f;  // pixels per canvas unit
    Engine::Rect rect;   // the graphic's rect in its own frame

    // corners bottom-left, top-left, top-right, bottom-right in the graphic's frame.
    void Quad(const Vector2 local[4], const Texture* texture, Vector4 uvRect, Color color) const;
    void Rect(const Engine::Rect& local, const Texture* texture, Vector4 uvRect, Color color) const;
    // A triangle of the plain colour (untextured).
    void Triangle(const Vector2& a, const Vector2& b, const Vector2& c, Color color) const;
};

}  // namespace Engine
