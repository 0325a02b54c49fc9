// Pictures, sprites, materials and glTF models loaded from packaged resources, headless.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/GltfFile.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Tests/Engine/Data/TempDirectory.h"

namespace Engine {
namespace {

using Testing::TempDirectory;

// A 3 x 2 picture: red, green, blue on the top row; white, black, transparent below.
void WriteTestPng(const std::filesystem::path& file) {
    // Four bytes a pixel, row by row from the top, so the transparent pixel at (2, 1) is the last
    // four bytes.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0};
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    // A fatal assertion returns from this helper alone, not from the calling test, which goes on
    // and then fails at its own load.
    ASSERT_TRUE(ImageFile::WritePng(file, 3, 2, rgba, &error)) << error;
}

TEST(Assets, APngIsATextureTopRowFirstAndASpriteOfTheWholePictureSharingIt) {
    TempDirectory dir;
    WriteTestPng(dir.path() / "Icons" / "Dots.png");
    Resources resources(dir.path());
    // Resource names carry no extension; the same name serves for the texture here and the sprite
    // below.
    auto texture = resources.Load<Texture>("Icons/Dots");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(texture->GetPixel(2, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(texture->GetPixel(2, 1).a, 0.0f);
    EXPECT_EQ(texture->glHandle(), 0u);  // no context: the pixels stay on the CPU

    auto sprite = resources.Load<Sprite>("Icons/Dots");
    ASSERT_TRUE(sprite);
    // Compares pointers: loading the sprite must reuse the texture already loaded, not build a
    // second one with equal pixels.
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->uvRect(), Vector4(0, 0, 1, 1));
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    // 3 pixels at 100 pixels per unit.
    EXPECT_NEAR(sprite->worldSize().x, 0.03f, 1e-6f);
}

TEST(Assets, AnSvgIsRasterisedAtTwiceItsNaturalSize) {
    TempDirectory dir;
    dir.Write("Icons/Square.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10"><rect width="10" height="10" fill="#ff0000"/></svg>)");
    Resources resources(dir.path());
    auto sprite = resources.Load<Sprite>("Icons/Square");
    ASSERT_TRUE(sprite) << resources.lastError();
    const auto& texture = *sprite->texture();
    EXPECT_EQ(texture.width(), 40);
    EXPECT_EQ(texture.height(), 20);
    // The red rectangle ends at x = 20 of the 40 stored pixels, so 5 and 35 lie well clear of its
    // smoothed edge.
    const Color left = texture.GetPixel(5, 10), right = texture.GetPixel(35, 10);
    EXPECT_GT(left.r, 0.95f);
    EXPECT_GT(left.a, 0.95f);
    EXPECT_LT(right.a, 0.05f);
    // Same world size as the picture's natural size at 100 pixels per unit.
    EXPECT_NEAR(sprite->worldSize().x, 0.2f, 1e-6f);
}

TEST(Assets, AnSvgIsStoredAtTheScaleAskedForAndMadeAgainOnceWhenAskedForMore) {
    TempDirectory dir;
    // 128 natural pixels, 256 logical: red on the left half, clear on the right.
    dir.Write("Icons/Half.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"><rect width="64" height="128" fill="#ff0000"/></svg>)");
    Resources resources(dir.path());
    auto sprite = resources.Load<Sprite>("Icons/Half");
    ASSERT_TRUE(sprite) << resources.lastError();
    Texture& texture = *sprite->texture();
    // Requests only record what is wanted. 5/16 of the 256 logical pixels is 80, the side expected
    // below.
    texture.RequestScale(0.3f);  // stepped up to 5/16
    // The largest request so far wins, so a small user of the picture cannot blur it for a larger
    // one.
    texture.RequestScale(0.1f);  // less than asked before: no change
    EXPECT_EQ(texture.decodes(), 0) << "asking decodes nothing";
    // Reading the pixels is what triggers the decode, so the zero count has to be checked before
    // this line and the count of one after it.
    EXPECT_EQ(texture.pixels().size(), 80u * 80u * 4u);
    EXPECT_EQ(texture.decodes(), 1);
    // Sprite rects, uv rects and pixel look-ups stay in the logical pixels.
    EXPECT_EQ(texture.width(), 256);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 256, 256}));
    EXPECT_EQ(sprite->uvRect(), Vector4(0, 0, 1, 1));
    // The colour edge is at logical x = 128. Logical 120 and 136 fall at about 37 and 42 of the 80
    // stored pixels, on either side of the edge at 40; an index that was not rescaled would land
    // outside the stored row.
    EXPECT_GT(texture.GetPixel(120, 10).r, 0.95f);
    EXPECT_LT(texture.GetPixel(136, 10).a, 0.05f);

    // Taken after the first decode, so that a later difference can come only from the requests
    // that follow.
    const uint64_t version = texture.version();
    // 0.31 is below the stored 5/16 = 0.3125, so the present pixels are good enough and the
    // version must not move.
    texture.RequestScale(0.31f);  // within the stored step
    EXPECT_EQ(texture.version(), version);
    // 0.6 is stepped up to 0.625, and 0.625 * 256 = 160. The whole raise costs one further decode.
    texture.RequestScale(0.6f);
    EXPECT_NE(texture.version(), version) << "what was drawn with it is out of date";
    EXPECT_EQ(texture.storedWidth(), 160);
    EXPECT_EQ(texture.pixels().size(), 160u * 160u * 4u);
    EXPECT_EQ(texture.decodes(), 2);
    // The scale stops at 1, since the logical size is also the largest stored size.
    texture.RequestScale(4.0f);  // never more than the logical size
    EXPECT_EQ(texture.storedWidth(), 256);
    EXPECT_EQ(texture.storedHeight(), 256);

    // A PNG is decoded whole whatever is asked.
    WriteTestPng(dir.path() / "Icons/Small.png");
    auto png = resources.Load<Texture>("Icons/Small");
    ASSERT_TRUE(png) << resources.lastError();
    // An eighth of 3 x 2 would be less than a pixel; the stored size stays 3 x 2 because the scale
    // applies to rasterised SVGs, not to PNGs.
    png->RequestScale(0.125f);
    EXPECT_EQ(png->storedWidth(), 3);
    EXPECT_EQ(png->pixels().size(), 3u * 2u * 4u);
}

TEST(Assets, ALargeSvgIsRasterisedNoLargerThanTheRasterSideButKeepsItsWorldSize) {
    TempDirectory dir;
    // 256 natural pixels: at twice that it would be 512; 200 x 100: 200 a side is more than half.
    dir.Write("Icons/Big.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128"><rect width="128" height="128" fill="#ff0000"/></svg>)");
    dir.Write("Icons/Wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="10" height="10"/></svg>)");
    Resources resources(dir.path());
    // Neither picture is doubled, since 512 and 400 would both be too large. They keep their
    // natural size instead of being stretched to the limit, so Wide is 200 across and not 256.
    // World width is natural width / 100 in both cases.
    const struct {
        const char* path;
        int width, height;
        float worldWidth;
    } cases[] = {{"Icons/Big", 256, 128, 2.56f}, {"Icons/Wide", 200, 100, 2.0f}};
    for (const auto& c : cases) {
        auto sprite = resources.Load<Sprite>(c.path);
        ASSERT_TRUE(sprite) << resources.lastError();
        EXPECT_EQ(sprite->texture()->width(), c.width) << c.path;
        EXPECT_EQ(sprite->texture()->height(), c.height) << c.path;
        EXPECT_NEAR(sprite->worldSize().x, c.worldWidth, 1e-5f) << c.path;
    }
    const auto& big = *resources.Load<Sprite>("Icons/Big")->texture();
    // The red rectangle covers x from 0 to 128, so 64 and 192 are the middles of the red and the
    // clear half.
    EXPECT_GT(big.GetPixel(64, 64).r, 0.95f);
    EXPECT_LT(big.GetPixel(192, 64).a, 0.05f);
}

TEST(Assets, AnUnreadablePictureIsAnErrorNamingTheFile) {
    TempDirectory dir;
    dir.Write("Icons/Broken.png", "not a png at all");
    // Well-formed markup, but its root element is not svg, so it has to fail on content and not on
    // syntax.
    dir.Write("Icons/Nameless.svg", "<html></html>");
    Resources resources(dir.path());
    LogCapture log;
    for (const char* name : {"Broken.png", "Nameless.svg"}) {
        // The name is loaded without its extension, yet the error must contain the full file name:
        // asking for "Icons/Broken" has to report "Broken.png".
        EXPECT_EQ(resources.Load<Texture>(std::string("Icons/") + std::filesystem::path(name).stem().string()), nullptr) << name;
        EXPECT_NE(resources.lastError().find(name), std::string::npos) << resources.lastError();
    }
}

// A picture's size comes from its header; its pixels are decoded only when first asked for, so a
// run that never draws never decodes (and a header that declares a huge picture costs nothing).
TEST(Assets, PicturesDeclareTheirSizeAndDecodeOnlyWhenTheirPixelsAreNeeded) {
    TempDirectory dir;
    WriteTestPng(dir.path() / "Icons" / "Dots.png");
    // The PNG signature and an image header of 65535 x 65535 pixels, nothing else.
    const std::string huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0", 29);
    dir.Write("Icons/Huge.png", huge);
    // The XML prolog, the px unit, the single quotes and the line break inside the tag are all
    // legal ways to write a size, and the header reader has to cope with each.
    dir.Write("Icons/Wide.svg", R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg"
     width="30px" height='12' viewBox="0 0 30 12"><rect width="30" height="12" fill="#00ff00"/></svg>)");
    Resources resources(dir.path());

    auto dots = resources.Load<Texture>("Icons/Dots");
    ASSERT_TRUE(dots) << resources.lastError();
    EXPECT_EQ(dots->width(), 3);
    // Must come before GetPixel, which decodes; asking for the width does not.
    EXPECT_FALSE(dots->holdsPixels());
    EXPECT_EQ(dots->GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_TRUE(dots->holdsPixels());

    auto wide = resources.Load<Texture>("Icons/Wide");
    ASSERT_TRUE(wide) << resources.lastError();
    EXPECT_EQ(wide->width(), 30 * ImageFile::SvgScale);
    EXPECT_EQ(wide->height(), 12 * ImageFile::SvgScale);
    EXPECT_FALSE(wide->holdsPixels());
    // The sample lies inside the picture, which the green rectangle fills completely.
    EXPECT_GT(wide->GetPixel(30, 12).g, 0.95f);

    LogCapture log;
    // Refused at load, from the header alone. Decoding it would take 65535 * 65535 * 4 bytes,
    // about 17 GB.
    EXPECT_EQ(resources.Load<Texture>("Icons/Huge"), nullptr);
    EXPECT_NE(resources.lastError().find("65535 x 65535"), std::string::npos) << resources.lastError();
}

TEST(Assets, MaterialsAreAuthoredAsDataAssets) {
    TempDirectory dir;
    WriteTestPng(dir.path() / "Pics" / "Dots.png");
    // Colours are given in two notations here, a list of numbers and a hex string, and both must
    // be understood. The texture is named by its resource path, without extension.
    dir.Write("Materials/Glass.asset.json", R"({"type": "Material", "fields": {"color": [0.8, 0.9, 1, 0.3], "transparent": true,
        "texture": "Pics/Dots", "smoothness": 0.9, "emission": "#102030", "doubleSided": true}})");
    dir.Write("Materials/Wrong.asset.json", R"({"type": "Material", "fields": {"smoothness": "shiny"}})");
    Resources resources(dir.path());
    auto glass = resources.Load<Material>("Materials/Glass");
    ASSERT_TRUE(glass) << resources.lastError();
    EXPECT_TRUE(glass->transparent());
    EXPECT_TRUE(glass->doubleSided());
    EXPECT_FLOAT_EQ(glass->color().a, 0.3f);
    EXPECT_FLOAT_EQ(glass->smoothness(), 0.9f);
    // The last hex pair is blue: 0x30 is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(glass->emission().b, 0x30 / 255.0f, 1e-6f);
    ASSERT_TRUE(glass->texture());
    EXPECT_EQ(glass->texture()->width(), 3);

    LogCapture log;
    // A field of the wrong type fails the whole asset; the material does not come back with a
    // default in that place.
    EXPECT_EQ(resources.Load<Material>("Materials/Wrong"), nullptr);
    EXPECT_NE(resources.lastError().find("smoothness"), std::string::npos) << resources.lastError();
}

// One triangle pair as a base64 buffer: 4 positions (48 bytes), then 6 unsigned short indices.
std::string QuadGltf(const std::string& extra = "", int indexCount = 6, const std::string& material = R"(, "material": 0)") {
    std::vector<uint8_t> bytes;
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(positions), reinterpret_cast<const uint8_t*>(positions) + sizeof positions);
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices) + sizeof indices);
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    // Three bytes make 24 bits, written as four 6-bit digits. A short last group is filled with
    // zero bits and marked with '='; the 60 bytes here divide evenly, giving 80 digits and no
    // padding.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        b64 += alphabet[(n >> 18) & 63];
        b64 += alphabet[(n >> 12) & 63];
        b64 += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        b64 += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0, "translation": [2, 0, 0]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1)" + material + R"(}]}],
      "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 0.5], "roughnessFactor": 0.25}, "alphaMode": "BLEND"}],
      "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" + b64 + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5123, "count": )" + std::to_string(indexCount) + R"(, "type": "SCALAR"}])" + extra + "}";
}

TEST(Assets, AGltfModelBecomesAMeshWithItsMaterialsMirroredIntoOurWorld) {
    TempDirectory dir;
    dir.Write("Models/Quad.gltf", QuadGltf());
    Resources resources(dir.path());
    auto mesh = resources.Load<Mesh>("Models/Quad");
    ASSERT_TRUE(mesh) << resources.lastError();
    ASSERT_EQ(mesh->vertices.size(), 4u);
    ASSERT_EQ(mesh->subMeshes.size(), 1u);
    EXPECT_EQ(mesh->subMeshes[0].indexCount, 6u);
    // The node moved it 2 along glTF's X, which is mirrored: x runs from -3 to -2.
    EXPECT_TRUE(Math::Approximately(mesh->boundsMin(), {-3, 0, 0}));
    EXPECT_TRUE(Math::Approximately(mesh->boundsMax(), {-2, 1, 0}));
    // Without normals the faces light themselves, and the winding still faces them outward.
    const auto& v = mesh->vertices;
    const auto& i = mesh->indices;
    // Mirroring one axis reverses the way a triangle turns: with the order 0, 1, 2 left alone, the
    // cross product would swing from +Z to -Z. A positive dot product shows that the index order
    // and the generated normal agree after the flip.
    const Vector3 face = glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
    EXPECT_GT(glm::dot(face, v[i[0]].normal), 0);
    ASSERT_EQ(mesh->materials.size(), 1u);
    ASSERT_TRUE(mesh->materials[0]);
    EXPECT_EQ(mesh->materials[0]->color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(mesh->materials[0]->transparent());
    // Smoothness is the complement of glTF's roughness: 1 - 0.25.
    EXPECT_FLOAT_EQ(mesh->materials[0]->smoothness(), 0.75f);
}

TEST(Assets, BrokenGltfFilesGiveErrorsSayingWhatIsWrong) {
    // Each text breaks one thing. IndexPastEnd declares 8 indices of 2 bytes, 16 bytes in a 12
    // byte view; BadMaterial asks for material 4 when the file has one.
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"NotJson", "{ nope", "not valid JSON"},
        {"IndexPastEnd", QuadGltf("", 8), "runs past the end"},
        {"BadMaterial", QuadGltf("", 6, R"(, "material": 4)"), "material index 4"},
        {"Escapes", R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "../../secret.bin", "byteLength": 4}]})", "without \"..\""},
        {"Version1", R"({"asset": {"version": "1.0"}})", "version 2"},
        {"Empty", R"({"asset": {"version": "2.0"}})", "no triangles"},
    };
    TempDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(std::string("Models/") + c.name + ".gltf", c.text);
        try {
            // Read is called directly, not through Resources, because it throws; Resources would
            // turn the failure into a null result.
            GltfFile::Read(dir.path() / "Models" / (std::string(c.name) + ".gltf"));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The file is named after the case, so finding the case name in the message shows that
            // the message names the file.
            EXPECT_NE(message.find(c.name), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace Engine

// Mipmap levels: each pixel the mean of the 2 x 2 above it, an odd last row or column repeated.
TEST(Assets, AMipmapLevelAveragesTheTwoByTwoPixelsAboveIt) {
    const auto grey = [](std::initializer_list<uint8_t> values) {
        std::vector<uint8_t> rgba;
        // Opaque grey keeps the alpha average at 255, so these cases test the choice of pixels
        // alone.
        for (uint8_t v : values) rgba.insert(rgba.end(), {v, v, v, 255});
        return rgba;
    };
    const struct {
        int width, height;
        std::vector<uint8_t> source, expected;
    } cases[] = {
        {2, 2, grey({0, 100, 200, 100}), grey({100})},
        {4, 2, grey({0, 0, 255, 255, 0, 0, 255, 255}), grey({0, 255})},
        {3, 1, grey({10, 30, 90}), grey({20})},          // 3 x 1 gives 1 x 1 from the first two
        {1, 3, grey({10, 30, 90}), grey({20})},
        {1, 1, grey({77}), grey({77})},                  // the last level stays 1 x 1
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> level;
        // Sides are halved rounding down, but never below 1. For 3 x 1 the one row counts twice
        // and the third pixel is left out: (10 + 30 + 10 + 30) / 4 = 20.
        Engine::Texture::HalveInto(c.source, c.width, c.height, level);
        EXPECT_EQ(level, c.expected) << c.width << " x " << c.height;
    }
    // Transparent pixels count: premultiplied colour and alpha average alike.
    std::vector<uint8_t> level;
    // One pixel of 200 among three clear ones gives 200 / 4 = 50 in red and in alpha. Leaving the
    // clear pixels out would give 200.
    Engine::Texture::HalveInto({200, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 2, level);
    EXPECT_EQ(level, (std::vector<uint8_t>{50, 0, 0, 50}));
}
