#include "Engine/Render/StaticLayer.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine {
namespace {

void DrainErrors() {
    for (int i = 0; i < 16 && GL::GetError() != GL_NO_ERROR; ++i) {
    }
}

// The depth (and stencil) and colour formats of the framebuffer bound for drawing.
struct TargetFormat {
    GLenum depth = GL_DEPTH_COMPONENT24;
    GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
    GLenum color = GL_RGBA8;
    bool hasDepth = true;
    bool multisampled = false;
};

TargetFormat QueryTarget(GLuint target) {
    TargetFormat f;
    DrainErrors();
    GLint samples = 0;
    GL::GetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    f.multisampled = samples > 0;
    const bool window = target == 0;
    const auto query = [](GLenum attachment, GLenum what) {
        GLint value = 0;
        GL::GetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, what, &value);
        return value;
    };
    const GLenum depthAt = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT, stencilAt = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    const GLenum colorAt = window ? GL_BACK : GL_COLOR_ATTACHMENT0;
    int depthBits = 0, stencilBits = 0, redBits = 8, alphaBits = 8;
    bool floatDepth = false;
    if (query(depthAt, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE) {
        depthBits = query(depthAt, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
        floatDepth = query(depthAt, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE) == GL_FLOAT;
    }
    if (query(stencilAt, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE) stencilBits = query(stencilAt, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    if (query(colorAt, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE) {
        redBits = query(colorAt, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
        alphaBits = query(colorAt, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    }
    if (GL::GetError() != GL_NO_ERROR) {
        // A driver that cannot say: the window's requested 24-bit depth; the first copy checks it.
        DrainErrors();
        return f;
    }
    f.hasDepth = depthBits > 0;
    if (stencilBits > 0) f.depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
    if (floatDepth) f.depth = stencilBits > 0 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    else if (depthBits <= 16) f.depth = GL_DEPTH_COMPONENT16;
    else f.depth = stencilBits > 0 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    if (redBits > 0 && redBits <= 5) f.color = GL_RGB565;
    else if (alphaBits == 0) f.color = GL_RGB8;
    return f;
}

}  // namespace

StaticLayer::~StaticLayer() { Release(); }

void StaticLayer::Release() {
    if (_framebuffer && GL::ready() && _generation == GL::generation()) {
        GL::DeleteFramebuffers(1, &_framebuffer);
        if (_colorTexture) GL::DeleteTextures(1, &_color);
        else GL::DeleteRenderbuffers(1, &_color);
        GL::DeleteRenderbuffers(1, &_depth);
    }
    _framebuffer = _color = _depth = 0;
    _valid = false;
}

bool StaticLayer::Make(const Key& key) {
    const Vector2 size{key.width, key.height};
    if (_framebuffer && _generation == GL::generation() && _size == size && _madeFor == key.target) return true;
    if (_generation != GL::generation()) _framebuffer = _color = _depth = 0;  // made for a context that is gone
    Release();
    TargetFormat format = QueryTarget(key.target);
    if (format.multisampled || !format.hasDepth) return false;
    if (_forcedDepthFormat) {
        format.depth = _forcedDepthFormat;
        const bool stencil = _forcedDepthFormat == GL_DEPTH24_STENCIL8 || _forcedDepthFormat == GL_DEPTH32F_STENCIL8;
        format.depthAttachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    }
    _depthFormat = format.depth;
    _generation = GL::generation();
    _size = size;
    _madeFor = key.target;
    _copiedFrom = _copiedTo = false;
    // A window is matched upside down only where the frame fills it: its rows are placed from
    // its own top, so a smaller frame would meet the pixel grid at other fractions.
    int windowWidth = 0, windowHeight = 0;
    const bool fills = GL::WindowDrawableSize(&windowWidth, &windowHeight) && windowWidth == key.width && windowHeight == key.height;
    _inPicture = !GL::isES() && (key.target != 0 || (GL::ClipControl && GL::windowDrawnUpsideDown() && fills));
    _upsideDown = _inPicture && key.target == 0;
    GL::GenFramebuffers(1, &_framebuffer);
    GL::GenRenderbuffers(1, &_depth);
    // Desktop drivers may lay a texture of unsized format out as the pixels it is given; a
    // window's pixels are usually blue-green-red in memory (Mesa: the unsized format given
    // blue-green-red pixels gets the window's layout, which the sized GL_RGBA8 does not).
    _colorTexture = !GL::isES() && key.target == 0 && format.color != GL_RGB565;
    if (_colorTexture) {
        GL::GenTextures(1, &_color);
        GL::BindTexture(GL_TEXTURE_2D, _color);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, key.width, key.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        GL::BindTexture(GL_TEXTURE_2D, 0);
    } else {
        GL::GenRenderbuffers(1, &_color);
        GL::BindRenderbuffer(GL_RENDERBUFFER, _color);
        GL::RenderbufferStorage(GL_RENDERBUFFER, format.color, key.width, key.height);
    }
    GL::BindRenderbuffer(GL_RENDERBUFFER, _depth);
    GL::RenderbufferStorage(GL_RENDERBUFFER, format.depth, key.width, key.height);
    GL::BindRenderbuffer(GL_RENDERBUFFER, 0);
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    if (_colorTexture) GL::FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    else GL::FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    GL::FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, format.depthAttachment, GL_RENDERBUFFER, _depth);
    if (GL::CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("the cached picture of still surfaces cannot be made here: every surface is drawn each frame");
        GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, key.target);
        Release();
        _refused = true;
        return false;
    }
    return true;
}

bool StaticLayer::Holds(const Key& key, const std::vector<ItemSignature>& items, const std::vector<uint8_t>& overlay) const {
    return _valid && _framebuffer && _generation == GL::generation() && key == _key && overlay == _overlay && items == _items;
}

void StaticLayer::SetUpsideDown(bool on) const {
    if (_upsideDown) GL::ClipControl(on ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

bool StaticLayer::Begin(const Key& key) {
    if (_refused || !Make(key)) return false;
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, _inPicture ? _framebuffer : key.target);
    SetUpsideDown(true);
    _drawing = true;
    return true;
}

bool StaticLayer::End(const Key& key, const std::vector<ItemSignature>& items, const std::vector<uint8_t>& overlay, const std::vector<Rect>& depth) {
    _drawing = false;
    SetUpsideDown(false);
    if (_inPicture) {
        // Recorded first: a refused copy releases the framebuffer, and with it the picture.
        _key = key, _items = items, _overlay = overlay, _valid = true;
        return CopyTo(key, depth);
    }
    // A refused copy leaves the picture unmade; the target holds what was drawn.
    if (!Copy(key.target, _framebuffer, key, _copiedFrom)) return true;
    _key = key, _items = items, _overlay = overlay, _valid = true;
    return true;
}

bool StaticLayer::CopyTo(const Key& key, const std::vector<Rect>& depth, const std::vector<Rect>* colour) {
    return Copy(_framebuffer, key.target, key, _copiedTo, &depth, colour);
}

bool StaticLayer::Copy(GLuint from, GLuint to, const Key& key, bool& checked, const std::vector<Rect>* depth, const std::vector<Rect>* colour) {
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    if (!checked) DrainErrors();
    // Rows y0..y1 of the target (from the bottom); an upside-down picture goes into the window
    // turned over, which its rows already are.
    const auto blit = [&](GLint x0, GLint y0, GLint x1, GLint y1, GLbitfield what) {
        if (_upsideDown) GL::BlitFramebuffer(x0, key.height - y1, x1, key.height - y0, x0, y1, x1, y0, what, GL_NEAREST);
        else GL::BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, what, GL_NEAREST);
    };
    // Whole pixels around a rect, within the target.
    const auto blitRect = [&](const Rect& r, GLbitfield what) {
        const auto x0 = static_cast<GLint>(std::max(0.0f, std::floor(r.x))), y0 = static_cast<GLint>(std::max(0.0f, std::floor(r.y)));
        const auto x1 = static_cast<GLint>(std::min(static_cast<float>(key.width), std::ceil(r.x + r.width)));
        const auto y1 = static_cast<GLint>(std::min(static_cast<float>(key.height), std::ceil(r.y + r.height)));
        if (x1 > x0 && y1 > y0) blit(x0, y0, x1, y1, what);
    };
    if (!checked || !depth) {
        blit(0, 0, key.width, key.height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        if (colour) {
            for (const Rect& r : *colour) blitRect(r, GL_COLOR_BUFFER_BIT);
        } else {
            blit(0, 0, key.width, key.height, GL_COLOR_BUFFER_BIT);
        }
        for (const Rect& r : *depth) blitRect(r, GL_DEPTH_BUFFER_BIT);
    }
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, key.target);
    if (checked) return true;
    if (GL::GetError() != GL_NO_ERROR) {
        DrainErrors();
        Release();
        // A target may keep its 24-bit depth packed with a stencil it does not report (WebGL's
        // window in Chromium does): that format is tried once before the layer is turned off.
        if (_depthFormat == GL_DEPTH_COMPONENT24 && !_forcedDepthFormat) {
            _forcedDepthFormat = GL_DEPTH24_STENCIL8;
            return false;
        }
        Log::Warning("this framebuffer refuses the copy of the cached picture of still surfaces: every surface is drawn each frame");
        _refused = true;
        return false;
    }
    checked = true;
    return true;
}

}  // namespace Engine
