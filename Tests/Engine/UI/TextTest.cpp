// Texts without a screen: rich text runs, line breaking and wrapping, best fit, and the glyph
// pictures that are made only when the text changes.
#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/UI/UIFixture.h"

#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

class Texts : public Testing::UIFixture {
protected:
    Texts() {
        canvas = MakeCanvas();
        label = Make<Text>("Label", *canvas, {300, 300}, {400, 300});
        label->fontSize(40);
    }
    Canvas* canvas;
    Text* label;
};

TEST(RichText, TagsSplitTheTextIntoStyledRunsAndUnknownTagsStayAsWritten) {
    const auto runs = RichText::Parse("a<b>b<color=#ff0000>c</color></b><size=20>d</size><3<color=blue>e", true, 40, 0);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].style, Font::Bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].colored);
    EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].style, Font::Bold);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_FLOAT_EQ(runs[3].size, 20);
    EXPECT_EQ(runs[4].text, "<3<color=blue>e");
    EXPECT_FALSE(runs[4].colored);
    EXPECT_FLOAT_EQ(runs[4].size, 40);

    const auto plain = RichText::Parse("<b>x</b>", false, 40, 0);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST_F(Texts, LineBreaksAndWrappingGiveTheLineCount) {
    ASSERT_TRUE(label->font()) << "the default font is installed";
    struct Case {
        const char* text;
        bool wrap;
        int lines;
    };
    const Case cases[] = {
        {"Level 2\ncompleted", true, 2},
        {"short", true, 1},
        {"", true, 1},
        {"one two three four five six seven eight nine ten eleven twelve", true, 4},
        {"one two three four five six seven eight nine ten eleven twelve", false, 1},
        {"Supercalifragilisticexpialidocious", true, 2},  // cut inside the word
        {"<b>bold</b> and\n<color=#00ff00>green</color>", true, 2},
    };
    for (const auto& c : cases) {
        label->text(c.text);
        label->wrap(c.wrap);
        const auto& layout = label->Layout();
        EXPECT_EQ(label->lineCount(), c.lines) << c.text;
        for (const auto& line : layout.lines)
            if (c.wrap) EXPECT_LE(line.width, 400 * Canvas::ScaleFactor() + 0.5f) << c.text;
    }
    // The line count does not depend on the screen size: wrapping is measured in canvas units.
    label->text("one two three four five six seven eight nine ten eleven twelve");
    label->wrap(true);
    Screen::Size(1248, 2688);
    EXPECT_EQ(label->lineCount(), 4);
}

// Words measured one by one add up to less than the line they make (kerning, each word's last
// glyph), so the line is measured whole before a word joins it: across a sweep of widths and
// sizes no wrapped line is wider than its box.
TEST_F(Texts, NoWrappedLineIsWiderThanItsBox) {
    const char* paragraph = "Potion Shop es gratis gracias a la publicidad. Nosotros y nuestros socios usamos datos de tu dispositivo "
                            "para mostrarte anuncios y mejorar el juego. \xc2\xbfEst\xc3\xa1s de acuerdo? AVATAR Wavy, Tokyo LTA.";
    label->text(paragraph);
    label->wrap(true);
    auto* rect = label->gameObject().GetComponent<RectTransform>();
    int over = 0;
    for (const float size : {37.0f, 44.0f, 50.0f, 58.0f})
        for (float width = 300; width <= 960; width += 7) {
            label->fontSize(size);
            rect->sizeDelta({width, 300});
            for (const auto& line : label->Layout().lines) over += line.width > width * Canvas::ScaleFactor() + 0.5f;
        }
    EXPECT_EQ(over, 0);
}

TEST_F(Texts, BestFitShrinksTheSizeUntilTheTextFits) {
    label->text("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    label->fontSize(120);
    EXPECT_GT(label->preferredSize().y, 300);
    label->bestFit(true);
    EXPECT_LT(label->shownFontSize(), 120);
    EXPECT_LE(label->preferredSize().y, 300 + 1);
    label->text("hi");
    EXPECT_FLOAT_EQ(label->shownFontSize(), 120) << "what fits keeps its size";
}

TEST_F(Texts, GlyphsAreRasterisedOnlyWhenTheTextChanges) {
    label->text("Coins <color=#ffcc00>250</color>");
    label->outlineWidth(3);
    SpriteBatch batch;
    const auto draw = [&] {
        batch.Begin(Screen::width(), Screen::height());
        ui().Draw(batch);
        return batch.batches().empty() ? nullptr : batch.batches().back().texture;
    };
    const Texture* first = draw();
    ASSERT_NE(first, nullptr);
    // Two pieces (plain and coloured), each with an outline drawn below it.
    EXPECT_EQ(batch.quadCount(), 4u);
    const auto& v = batch.vertices();
    EXPECT_EQ(v[0].r, 0) << "outlines first, in the outline colour";
    EXPECT_EQ(v[3 * 4].b, 0) << "the coloured run keeps its tag colour";

    // A colour change redraws with the same picture; a text change makes a new one.
    label->color({0.2f, 0.2f, 0.2f, 1});
    EXPECT_EQ(draw(), first);
    label->text("Coins <color=#ffcc00>260</color>");
    EXPECT_NE(draw(), first);
    // Any glyph pixel is white with coverage alpha, so colour comes from the vertices.
    bool inked = false;
    for (size_t i = 3; i < draw()->pixels().size(); i += 4) inked |= draw()->pixels()[i] > 200;
    EXPECT_TRUE(inked);
    // A short text gets a texture about as wide as its glyphs, not a whole shelf.
    label->outlineWidth(0);
    label->text("7");
    EXPECT_LT(draw()->width(), 64);
}

TEST(Font, PackagedFontsLoadByPathAndBadFilesAreRefusedWithTheirName) {
    const auto root = std::filesystem::temp_directory_path() / "ui_font_test";
    std::filesystem::create_directories(root / "Fonts");
    std::filesystem::copy_file(Resources::DefaultRoot() / Font::DefaultFile, root / "Fonts" / "Body.ttf", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root / "Fonts" / "Broken.ttf") << "not a font";
    Resources resources(root);
    auto font = resources.Load<Font>("Fonts/Body");
    ASSERT_TRUE(font);
    EXPECT_GT(font->Measure("Potion", 32), font->Measure("Pot", 32));
    LogCapture log;
    EXPECT_FALSE(resources.Load<Font>("Fonts/Broken"));
    EXPECT_NE(resources.lastError().find("Broken.ttf"), std::string::npos) << resources.lastError();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace Engine
