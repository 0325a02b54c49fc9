#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/ItemSignature.h"

namespace Engine {

// The picture of the opaque surfaces that have not changed for a while, kept in an offscreen
// colour + depth framebuffer so that a frame copies it into its target instead of drawing them
// again. It holds for one view and one set of frame values (Key) and one exact, ordered list of
// items (their signatures); the owner compares both every frame and redraws when either differs.
//
// The picture must be laid out as its target, so that surfaces meeting at the same depth settle
// it as in a frame drawn whole, and so that the copy is a plain copy of memory: a copy that
// converts, flips or reorders makes a software renderer build (once, slowly) and run a program.
// On desktop GL the items are drawn straight into the picture: for another framebuffer as they
// are, for a window upside down (upper-left clip origin) where the driver keeps a window's rows
// top first (GL::windowDrawnUpsideDown); the copy into the window then turns it back without
// moving a row. Elsewhere (OpenGL ES, other drivers, no clip control) the items are drawn in the
// target and copied from there.
// Its depth has the target's format, since a copy of depth between unlike formats is refused; a
// target that refuses the first copy anyway is tried once more with 24-bit depth packed with a
// stencil (where the target reported 24-bit depth alone), and then turns the layer off for good.
class StaticLayer {
public:
    // What the picture was drawn under, besides its items.
    struct Key {
        Matrix4 viewProj{1.0f};
        Vector3 cameraPos{0, 0, 0};
        Vector3 lightDir{0, 0, 0}, lightColor{0, 0, 0}, sky{0, 0, 0}, ground{0, 0, 0};
        Vector2 fog{0, 0};
        Vector3 fogColor{0, 0, 0};
        Color clear;
        int width = 0, height = 0;
        GLuint target = 0;
        uint32_t glGeneration = 0;
        bool operator==(const Key&) const = default;
    };

    StaticLayer() = default;
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;
    ~StaticLayer();

    // False once a target has refused the copy (or the framebuffer could not be made): from then
    // on the owner draws everything itself.
    bool usable() const { return !_refused; }
    // Whether the picture is that of exactly these items (and these interface quads: overlay[q]
    // not 0) under key.
    bool Holds(const Key& key, const std::vector<ItemSignature>& items, const std::vector<uint8_t>& overlay) const;
    // Makes the framebuffer fit the target now bound for drawing (key.target) and binds for
    // drawing where the owner draws the items now: the picture itself, or the target. False when
    // this target cannot take a copy (multisampled, without depth) or the framebuffer cannot be
    // made, the target staying bound. It may change the texture bound to the active unit.
    bool Begin(const Key& key);
    // Between Begin and End: the items are drawn upside down (clip origin upper-left), so that
    // window-space rectangles such as scissors are to be flipped.
    bool upsideDown() const { return _drawing && _upsideDown; }
    // Records what was drawn since Begin as the picture, with the target bound for drawing
    // afterwards. True when the target now shows what was drawn; false when a copy was refused
    // (as CopyTo) and the target has not got it, the picture left unmade.
    // depth: as CopyTo's.
    bool End(const Key& key, const std::vector<ItemSignature>& items, const std::vector<uint8_t>& overlay, const std::vector<Rect>& depth);
    // Copies the picture's colour and depth into the target (bound for drawing afterwards). False
    // when the copy was refused: the target is unchanged, and the layer unusable for good unless
    // a packed depth format is still to be tried (with the next picture).
    // depth: the parts of the target (pixels, from the bottom left) whose depth the frame still
    // tests against; the rest of the target's depth is left as it was (after the first copy,
    // which takes all of it to check that the target takes it).
    // colour: the parts of the target whose colour to restore, where the target still shows the
    // picture elsewhere; nullptr: all of it.
    bool CopyTo(const Key& key, const std::vector<Rect>& depth, const std::vector<Rect>* colour = nullptr);
    // Forgets the picture: the next frame draws it again.
    void Invalidate() { _valid = false; }

    // Depth format for the framebuffer instead of the target's (0: the target's). For drivers that
    // report their default framebuffer's depth wrongly, and to exercise a refused copy.
    void depthFormat(GLenum value) { _forcedDepthFormat = value, _size = {0, 0}, _valid = false; }

private:
    void Release();
    bool Make(const Key& key);
    // Copies colour and depth from one framebuffer to the other; the first time (checked false)
    // the copy is checked, a refusal handled as CopyTo says.
    // With depth, only those parts of the depth once checked, and with colour only those parts
    // of the colour.
    bool Copy(GLuint from, GLuint to, const Key& key, bool& checked, const std::vector<Rect>* depth = nullptr, const std::vector<Rect>* colour = nullptr);
    void SetUpsideDown(bool on) const;

    GLuint _framebuffer = 0, _color = 0, _depth = 0;
    bool _colorTexture = false;  // the colour is a texture (else a renderbuffer)
    uint32_t _generation = 0;
    Vector2 _size{0, 0};
    GLuint _madeFor = 0;  // the target whose formats the framebuffer copies
    GLenum _forcedDepthFormat = 0;
    GLenum _depthFormat = 0;  // of the framebuffer as made
    bool _copiedFrom = false, _copiedTo = false;  // a copy from / into this target went through (checked once)
    bool _inPicture = false;   // the items are drawn into the picture (else into the target, then copied)
    bool _upsideDown = false;  // ...upside down, laid out as a window
    bool _drawing = false;     // between Begin and End
    bool _refused = false;
    bool _valid = false;
    Key _key;
    std::vector<ItemSignature> _items;
    std::vector<uint8_t> _overlay;
};

}  // namespace Engine
