/*
 * Checks that a picture's size is taken from what its header or root element declares, and that
 * sizes outside 1 to 8192 a side are refused with a message naming the file. The refusal and
 * rasterising tests write small files to the temp directory, pass them through ImageFile::Read and
 * remove them again. The SVG size rules are tested on plain text through DeclaredSvgSize, without
 * a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Engine/Render/ImageFile.h"
#include "Engine/Render/PictureSize.h"

using namespace Engine;

namespace {

// The process id in the name keeps test processes running side by side apart; the same name used
// twice in one process overwrites the file. The stream is a temporary, so it is flushed and closed
// before the path is returned.
std::filesystem::path Scratch(const std::string& name, const std::string& bytes) {
    const auto file = std::filesystem::temp_directory_path() / ("potionshop-picture-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A real 2 x 2 PNG whose header then claims another size (its checksum no longer matches: a
// decoder would refuse it, the size check must come first).
std::string PngDeclaring(uint32_t width, uint32_t height) {
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Written empty just to get a path, which WritePng then fills.
    const auto file = Scratch("source.png", "");
    std::string error;
    EXPECT_TRUE(ImageFile::WritePng(file, 2, 2, pixels, &error)) << error;
    std::string bytes = ReadAll(file);
    std::filesystem::remove(file);
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width lies at bytes 16 to 19 and the height at 20 to 23, highest byte first. A
    // width of 8193 becomes 00 00 20 01.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

TEST(PictureSize, PicturesOverTheLimitAreRefusedFromTheirDeclaredSize) {
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"huge.png", PngDeclaring(65535, 65535), "declares 65535 x 65535 pixels; from 1 to 8192 a side"},
        {"wide.png", PngDeclaring(8193, 1), "declares 8193 x 1 pixels"},
        {"empty.png", PngDeclaring(0, 4), "declares 0 x 4 pixels"},
        {"gif.png", "GIF89a\x01\x00\x01\x00", "is not a PNG picture"},
        {"huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="20"><rect width="5" height="5"/></svg>)",
         "declares 100000 x 20 pixels"},
        {"boxed.svg", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9000 10"></svg>)", "declares 9000 x 10"},
        {"inches.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100in" height="1in"></svg>)", "declares 9600 x 96"},
        {"sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1e9" height="1e9"/></svg>)", "declares no size"},
    };
    for (const auto& c : cases) {
        const auto file = Scratch(c.name, c.bytes);
        try {
            ImageFile::Read(file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string() + ": "), std::string::npos) << e.what();
            // Only a part of the message is compared, so a case can leave out the limits that
            // follow the size.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
        std::filesystem::remove(file);
    }
}

TEST(PictureSize, SvgSizesComeFromTheRootElement) {
    const struct {
        const char* text;
        double width, height;
    } cases[] = {
        {R"(<svg width="30" height="20">)", 30, 20},
        {R"(<svg height='2cm' width="48px" >)", 48, 2 * 96 / 2.54},
        {R"(<svg viewBox="0,0,64,32">)", 64, 32},
        {R"(<svg width="100%" height="100%" viewBox="0 0 10 12">)", 10, 12},
        {R"(<!-- <svg width="5000" height="5000"> --><svg stroke-width="9" width="7" height="8">)", 7, 8},
    };
    for (const auto& c : cases) {
        const auto size = DeclaredSvgSize(c.text);
        // Must stop the test here, since the lines below dereference the size.
        ASSERT_TRUE(size) << c.text;
        EXPECT_NEAR(size->width, c.width, 1e-6) << c.text;
        EXPECT_NEAR(size->height, c.height, 1e-6) << c.text;
    }
    // The element name has to match as a whole, not just begin with "svg".
    EXPECT_FALSE(DeclaredSvgSize("<svgx width='1' height='1'>"));
}

TEST(PictureSize, AnSvgIsRasterisedAtItsDeclaredSizeTimesTheScale) {
    const auto file = Scratch("plain.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><rect width="30" height="20" fill="#f00"/></svg>)");
    const auto texture = ImageFile::Read(file);
    EXPECT_EQ(texture->width(), 30 * ImageFile::SvgScale);
    EXPECT_EQ(texture->height(), 20 * ImageFile::SvgScale);
    std::filesystem::remove(file);
}

}  // namespace
