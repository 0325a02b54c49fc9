// Screens made ready while hidden: their pictures decoded and uploaded and their texts rasterised
// a few graphics per frame, so that the frame that first shows them makes no texture.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/GL.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UIPreparer.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

// Counts the textures the GL makes, fills and writes parts of while one is alive.
struct TextureCalls {
    static inline int made = 0;
    static inline int filled = 0;
    static inline int written = 0;
    static inline PFNGLGENTEXTURESPROC gen = nullptr;
    static inline PFNGLTEXIMAGE2DPROC image = nullptr;
    static inline PFNGLTEXSUBIMAGE2DPROC part = nullptr;
    static void APIENTRY Gen(GLsizei n, GLuint* names) {
        made += n;
        gen(n, names);
    }
    static void APIENTRY Image(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty, const void* p) {
        ++filled;
        image(t, l, i, w, h, b, f, ty, p);
    }
    static void APIENTRY Part(GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* p) {
        ++written;
        part(t, l, x, y, w, h, f, ty, p);
    }
    TextureCalls() {
        made = filled = written = 0;
        gen = std::exchange(GL::GenTextures, &Gen);
        image = std::exchange(GL::TexImage2D, &Image);
        part = std::exchange(GL::TexSubImage2D, &Part);
    }
    ~TextureCalls() {
        GL::GenTextures = gen;
        GL::TexImage2D = image;
        GL::TexSubImage2D = part;
    }
};

// A hidden screen under a canvas: a picture decoded on first need (counted) and a label.
struct HiddenScreen {
    explicit HiddenScreen(const char* label) {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        screen = GameObject::Create("Screen", &canvas->transform());
        screen->AddComponent<RectTransform>()->FillParent();
        screen->SetActive(false);
        GameObject* icon = GameObject::Create("Icon", &screen->transform());
        icon->AddComponent<RectTransform>()->sizeDelta({200, 200});
        picture = Texture::FromDecoder(32, 32, [this](std::string*) {
            ++decodes;
            return std::vector<uint8_t>(32 * 32 * 4, 200);
        });
        icon->AddComponent<Image>()->sprite(Sprite::Create(picture));
        GameObject* title = GameObject::Create("Title", &screen->transform());
        title->AddComponent<RectTransform>()->sizeDelta({600, 120});
        title->AddComponent<Text>()->text(label);
    }
    GameObject* canvas = nullptr;
    GameObject* screen = nullptr;
    std::shared_ptr<Texture> picture;
    int decodes = 0;
};

void Frame(Runtime& runtime, Window& window) {
    ASSERT_TRUE(window.PollEvents());
    runtime.Step(1.0 / 60);
    window.Present();
}

TEST(UIPreparer, APreparedScreenMakesNoTextureInItsFirstShownFrame) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 270, 585, false);
    HiddenScreen prepared("Level complete"), unprepared("Shop");
    auto& preparer = runtime.Service<UIPreparer>();
    preparer.perFrame(1);
    preparer.Prepare(*prepared.screen, 1);
    Frame(runtime, *window);  // the frame waited for
    EXPECT_EQ(prepared.decodes, 0);
    Frame(runtime, *window);  // one graphic per frame: the picture, then the label
    EXPECT_EQ(prepared.decodes, 1);
    EXPECT_TRUE(prepared.picture->onGpu());
    EXPECT_EQ(preparer.pending(), 1u);
    Frame(runtime, *window);
    EXPECT_EQ(preparer.pending(), 0u);

    {
        TextureCalls calls;
        prepared.screen->SetActive(true);
        Frame(runtime, *window);
        EXPECT_EQ(calls.made, 0);
        EXPECT_EQ(calls.filled, 0);
        EXPECT_EQ(calls.written, 0);
    }
    EXPECT_EQ(prepared.decodes, 1) << "decoded again when shown";

    // Without preparing, the first shown frame decodes and uploads the picture and writes the
    // label's glyphs into the text atlas.
    TextureCalls calls;
    unprepared.screen->SetActive(true);
    Frame(runtime, *window);
    EXPECT_EQ(unprepared.decodes, 1);
    EXPECT_EQ(calls.made, 1);
    EXPECT_GE(calls.written, 1);
}

TEST(UIPreparer, SkipsGraphicsDestroyedWhileQueuedAndPreparesNothingHeadless) {
    Runtime runtime;
    HiddenScreen headless("Shop");
    runtime.Service<UIPreparer>().Prepare(*headless.screen);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(headless.decodes, 0) << "a run without a display decodes nothing";
    EXPECT_EQ(runtime.Service<UIPreparer>().pending(), 0u);

    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 270, 585, false);
    HiddenScreen later("Shop");
    auto& preparer = runtime.Service<UIPreparer>();
    preparer.Prepare(*later.screen);
    runtime.DestroyImmediate(later.screen);
    Frame(runtime, *window);
    EXPECT_EQ(later.decodes, 0);
    EXPECT_EQ(preparer.pending(), 0u);
}

}  // namespace
}  // namespace Engine
