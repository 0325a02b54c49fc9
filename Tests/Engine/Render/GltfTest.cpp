// glTF models built by the test itself: what core glTF allows for static meshes loads, and crafted
// sizes, graphs and names give a short error naming the file instead of a crash or a hang.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "Engine/Render/GltfFile.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"
#include "../Data/TempDirectory.h"
#include "Tests/Support/Base64.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
using Engine::Testing::TempDirectory;
using ::Testing::Base64;

// A model under construction: one binary buffer that views are appended to.
struct Model {
    // Holds everything but the buffers entry, which depends on the final length of bin and is
    // written when the file text is made. The one primitive has no attributes until Quad fills
    // them in.
    Json doc = Json::parse(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {}}]}], "bufferViews": [], "accessors": []})");
    std::vector<uint8_t> bin;

    // Appends bytes as a buffer view; returns its index.
    template <class T>
    int View(const std::vector<T>& values) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so each view starts on a multiple of 4, which suits the
        // component types used here. The padding belongs to no view.
        const size_t offset = bin.size();
        bin.resize(offset + values.size() * sizeof(T));
        std::memcpy(bin.data() + offset, values.data(), values.size() * sizeof(T));
        // Records an offset and not a pointer, because bin may move when the next view makes it
        // grow.
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }
    int Accessor(Json accessor) {
        doc["accessors"].push_back(std::move(accessor));
        return static_cast<int>(doc["accessors"].size()) - 1;
    }
    // A reference into doc: it must not be kept across a change that adds primitives, which can
    // move the array's elements.
    Json& primitive() { return doc["meshes"][0]["primitives"][0]; }
    // The buffer as a data URI (a .gltf).
    std::string Text() {
        // Works on a copy so that doc stays without buffers; the binary form writes a different
        // entry of its own.
        Json out = doc;
        out["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
        return out.dump();
    }
};

// The unit quad: four float positions and six unsigned short indices.
Model Quad() {
    // The order of the calls matters: positions become view 0 and accessor 0, indices view 1 and
    // accessor 1. The crafted cases below address them by these numbers.
    Model m;
    const int positions = m.View(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    const int indices = m.View(std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    m.primitive()["attributes"]["POSITION"] = m.Accessor({{"bufferView", positions}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}});
    m.primitive()["indices"] = m.Accessor({{"bufferView", indices}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
    return m;
}

class GltfTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto file = dir.path() / "Models" / name;
        dir.Write("Models/" + name, bytes);
        return file;
    }
    // The error reading the model gives, or "" when it loads.
    std::string ErrorOf(const std::string& name, const std::string& bytes, std::shared_ptr<Mesh>* mesh = nullptr) {
        // Catches std::runtime_error and nothing wider, so another kind of exception fails the
        // test. The mesh pointer is set only when the model loads.
        try {
            auto loaded = GltfFile::Read(Write(name, bytes));
            if (mesh) *mesh = loaded;
            return "";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    }
    TempDirectory dir;
};

TEST_F(GltfTest, CraftedSizesGraphsAndExtensionsAreRefusedWithShortMessages) {
    // Each craft alters a quad that would otherwise load. HugeCount uses 2^62, which overflows 64
    // bits once multiplied by the 12 bytes of a position. OffsetNear2to64 is 2^64 - 16: adding the
    // view's offset of 48 wraps round to 32, which a plain comparison would take as inside the
    // buffer. IndexOutOfRange keeps the indices 0, 1, 2 but leaves two positions.
    const struct {
        const char* name;
        std::function<void(Model&)> craft;
        const char* expected;
    } cases[] = {
        {"HugeCount", [](Model& m) { m.doc["accessors"][0]["count"] = 1ull << 62; }, "holds 4611686018427387904 elements; at most"},
        {"HugeCountNoView", [](Model& m) { m.doc["accessors"][0].erase("bufferView"); m.doc["accessors"][0]["count"] = 1ull << 40; }, "elements; at most"},
        {"OffsetNear2to64", [](Model& m) { m.doc["accessors"][1]["byteOffset"] = 18446744073709551600ull; }, "OffsetNear2to64.gltf: "},
        {"ViewPastBuffer", [](Model& m) { m.doc["bufferViews"][1]["byteLength"] = 1000; }, "runs past the end of its buffer"},
        {"IndicesPastView", [](Model& m) { m.doc["accessors"][1]["count"] = 9; }, "runs past the end of its buffer view"},
        {"StrideTooSmall", [](Model& m) { m.doc["bufferViews"][0]["byteStride"] = 4; }, "runs past the end"},
        {"IndexOutOfRange", [](Model& m) { m.doc["accessors"][1]["count"] = 3; m.doc["accessors"][0]["count"] = 2; }, "index 2 is out of range"},
        {"NodeTwice", [](Model& m) { m.doc["nodes"] = Json::parse(R"([{"children": [1, 1]}, {"mesh": 0}])"); }, "node 1 is reached twice"},
        {"NodeLoop", [](Model& m) { m.doc["nodes"] = Json::parse(R"([{"mesh": 0, "children": [0]}])"); }, "node 0 is reached twice"},
        {"Draco", [](Model& m) { m.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"}; m.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"}; },
         "needs the extension KHR_draco_mesh_compression, which is not supported"},
        {"BadMode", [](Model& m) { m.primitive()["mode"] = 9; }, "unknown mode 9"},
        {"Escapes", [](Model& m) { m.doc["images"] = {{{"uri", "../../secret.png"}}}; }, "without \"..\""},
        {"Absolute", [](Model& m) { m.doc["images"] = {{{"uri", "/etc/passwd"}}}; }, "must be relative"},
        {"Tilde", [](Model& m) { m.doc["images"] = {{{"uri", "~/x.png"}}}; m.doc["textures"] = {{{"source", 0}}};
                                 // The texture, material and primitive link the picture into the
                                 // model so that it is really looked up. The message must still
                                 // show "~/x.png", with the tilde not expanded. Escapes and
                                 // Absolute need no such links: those paths are refused even when
                                 // nothing uses the picture.
                                 m.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
                                 m.primitive()["material"] = 0; }, "~/x.png"},
        {"BadDataPicture", [](Model& m) { m.doc["images"] = {{{"uri", "data:image/png;base64," + std::string(30000, 'A')}}};
                                          // The 30000 letters are valid base64 but no picture. The
                                          // error has to say "image 0", since quoting the address
                                          // would break the length limit checked below.
                                          m.doc["textures"] = {{{"source", 0}}};
                                          m.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
                                          m.primitive()["material"] = 0; }, "image 0"},
        {"PictureViewPastBuffer", [](Model& m) { m.doc["images"] = {{{"bufferView", 0}, {"mimeType", "image/png"}}};
                                                 // 40 + 48 = 88 runs past the 60 byte buffer. The
                                                 // positions read the same view, yet the message
                                                 // expected is the picture's, so pictures are checked
                                                 // first.
                                                 m.doc["bufferViews"][0]["byteOffset"] = 40; }, "image 0: its buffer view runs past the end of its buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because craft changes the model in place.
        Model m = Quad();
        c.craft(m);
        const std::string error = ErrorOf(std::string(c.name) + ".gltf", m.Text());
        EXPECT_NE(error.find(std::string(c.name) + ".gltf: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Keeps file contents, such as a long data address, from being copied into the message.
        EXPECT_LT(error.size(), 400u) << error;
    }
}

// A 1 KB file whose nodes each name the next one twice would expand to 2^40 copies.
TEST_F(GltfTest, ANodeGraphThatWouldExpandExponentiallyIsRefusedAtOnce) {
    Model m = Quad();
    m.doc["nodes"] = Json::array();
    // Node i names node i + 1 twice, so the number of paths doubles at each of 40 levels, though
    // the file has only 41 nodes. Refusing the second arrival at a node keeps the work bounded by
    // the nodes, not the paths.
    for (int i = 0; i < 40; ++i) m.doc["nodes"].push_back({{"children", {i + 1, i + 1}}});
    m.doc["nodes"].push_back({{"mesh", 0}});
    EXPECT_NE(ErrorOf("Exponential.gltf", m.Text()).find("is reached twice"), std::string::npos);
}

TEST_F(GltfTest, CoreGlTFForStaticMeshesLoads) {
    // Each craft is a legal variation of the quad, and check looks at the one thing it affects. An
    // accessor without a view reads as zeros but keeps its count of 6. A strip of 4 indices gives
    // 2 triangles, so 6 indices; a fan of 5 gives 3 triangles, so 9, and those that name a corner
    // twice are kept.
    const struct {
        const char* name;
        std::function<void(Model&)> craft;
        std::function<void(const Mesh&)> check;
    } cases[] = {
        {"IndicesWithoutView", [](Model& m) { m.doc["accessors"][1].erase("bufferView"); },
         [](const Mesh& mesh) { EXPECT_EQ(mesh.indices.size(), 6u); }},
        {"Sparse", [](Model& m) {
             // With a count of 1 only the first byte is used; the other three are filler. It
             // replaces vertex 2, which was (1, 1, 0), by (5, 7, 0), and the mirrored x makes the
             // lower bound -5.
             const int indices = m.View(std::vector<uint8_t>{2, 0, 0, 0});
             const int values = m.View(std::vector<float>{5, 7, 0});
             m.doc["accessors"][0]["sparse"] = {{"count", 1}, {"indices", {{"bufferView", indices}, {"componentType", 5121}}},
                                                {"values", {{"bufferView", values}}}};
         },
         [](const Mesh& mesh) { EXPECT_FLOAT_EQ(mesh.boundsMax().y, 7); EXPECT_FLOAT_EQ(mesh.boundsMin().x, -5); }},
        {"Strip", [](Model& m) { m.primitive()["mode"] = 5; m.doc["accessors"][1]["count"] = 4; },
         [](const Mesh& mesh) { EXPECT_EQ(mesh.indices.size(), 6u); }},
        {"Fan", [](Model& m) { m.primitive()["mode"] = 6; m.doc["accessors"][1]["count"] = 5; },
         [](const Mesh& mesh) { EXPECT_EQ(mesh.indices.size(), 9u); }},
        {"QuantisedPositions", [](Model& m) {
             // Three shorts take 6 bytes, so a fourth value fills each vertex up to the stride of
             // 8. The values are not marked as normalised, so 300 stays 300.
             const int positions = m.View(std::vector<int16_t>{0, 0, 0, 0, 300, 0, 0, 0, 300, 300, 0, 0, 0, 300, 0, 0});
             m.doc["bufferViews"][positions]["byteStride"] = 8;
             m.doc["accessors"][0] = {{"bufferView", positions}, {"componentType", 5122}, {"count", 4}, {"type", "VEC3"}};
             // A required extension that the loader knows must not stop the load, in contrast to
             // the Draco case above.
             m.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
             m.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
         },
         [](const Mesh& mesh) { EXPECT_FLOAT_EQ(mesh.boundsMax().y, 300); }},
        {"NormalisedTexcoords", [](Model& m) {
             // Normalised bytes map 255 to 1, so the third pair becomes (1, 1). It also shows that
             // v is not flipped, which would give 0.
             const int uvs = m.View(std::vector<uint8_t>{0, 0, 255, 0, 255, 255, 0, 255});
             m.primitive()["attributes"]["TEXCOORD_0"] =
                 m.Accessor({{"bufferView", uvs}, {"componentType", 5121}, {"normalized", true}, {"count", 4}, {"type", "VEC2"}});
         },
         [](const Mesh& mesh) { EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 1); EXPECT_FLOAT_EQ(mesh.vertices[2].uv.y, 1); }},
        {"Lines", [](Model& m) {
             // Shares the quad's positions but draws them as lines. The primitive is skipped
             // without an error and adds no submesh.
             m.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 0}}}, {"mode", 1}});
         },
         [](const Mesh& mesh) { EXPECT_EQ(mesh.subMeshes.size(), 1u) << "lines are not drawn"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = Quad();
        c.craft(m);
        std::shared_ptr<Mesh> mesh;
        // Has to be fatal: after a failed read the mesh pointer is null and check would
        // dereference it.
        ASSERT_EQ(ErrorOf(std::string(c.name) + ".gltf", m.Text(), &mesh), "");
        c.check(*mesh);
    }
}

// A 2 x 2 PNG made by our own writer.
std::vector<uint8_t> Png() {
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("potionshop-gltf-" + std::to_string(::getpid()) + ".png");
    std::string error;
    // Not a fatal assertion, because those need a function returning void and this one returns the
    // bytes.
    EXPECT_TRUE(ImageFile::WritePng(file, 2, 2, pixels, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}

// Links primitive, material, texture and then image and sampler, each as entry 0, replacing any
// such lists the model had. Only the horizontal wrap varies; the vertical one is always clamp to
// edge, so a loader that swapped the two axes would be noticed.
void Textured(Model& m, Json image, int wrap) {
    m.doc["images"] = {std::move(image)};
    m.doc["samplers"] = {{{"wrapS", wrap}, {"wrapT", 33071}}};
    m.doc["textures"] = {{{"source", 0}, {"sampler", 0}}};
    m.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    m.primitive()["material"] = 0;
}

TEST_F(GltfTest, PicturesComeFromFilesDataUrisAndTheBinaryChunkWithTheirSamplers) {
    const std::vector<uint8_t> png = Png();
    // The picture is written with a plain stream, which does not create directories.
    std::filesystem::create_directories(dir.path() / "Models");
    std::ofstream(dir.path() / "Models" / "my picture.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());

    Model file = Quad();
    // The address is percent-encoded while the file on disk has a real space, so the loader must
    // decode it before opening the file.
    Textured(file, {{"uri", "my%20picture.png"}}, 10497);
    Model data = Quad();
    Textured(data, {{"uri", "data:image/png;base64," + Base64(png)}}, 33648);
    Model glb = Quad();
    // The picture's bytes go into the same buffer as the geometry, and the image names their view
    // instead of an address.
    Textured(glb, {{"bufferView", glb.View(png)}, {"mimeType", "image/png"}}, 10497);
    // The binary form: header, JSON chunk, BIN chunk.
    Json doc = glb.doc;
    while (glb.bin.size() % 4) glb.bin.push_back(0);
    // A buffer without a uri stands for the BIN chunk. Its length is taken after the padding, so
    // it equals the chunk's.
    doc["buffers"] = {{{"byteLength", glb.bin.size()}}};
    // Chunks in a .glb must end on a multiple of 4 bytes. JSON is filled up with spaces, which
    // leave it valid, and the binary part with zeros.
    std::string json = doc.dump();
    while (json.size() % 4) json += ' ';
    std::string binary = "glTF";
    // Copies the number as it lies in memory, which matches the format's little-endian order on a
    // little-endian machine.
    const auto u32 = [&](uint32_t v) { binary.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    // The total counts the 12 byte file header and an 8 byte header before each of the two chunks,
    // as well as their contents.
    u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + glb.bin.size()));
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534Au);
    binary += json;
    u32(static_cast<uint32_t>(glb.bin.size()));
    u32(0x004E4942u);
    binary.append(reinterpret_cast<const char*>(glb.bin.data()), glb.bin.size());

    const struct {
        const char* name;
        std::string bytes;
        Texture::Wrap wrapU;
    } cases[] = {
        {"File.gltf", file.Text(), Texture::Wrap::Repeat},
        {"Data.gltf", data.Text(), Texture::Wrap::MirroredRepeat},
        {"Binary.glb", binary, Texture::Wrap::Repeat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Mesh> mesh;
        ASSERT_EQ(ErrorOf(c.name, c.bytes, &mesh), "");
        ASSERT_TRUE(mesh->materials[0] && mesh->materials[0]->texture());
        const auto& texture = *mesh->materials[0]->texture();
        EXPECT_EQ(texture.width(), 2);
        // Red is the first pixel given to the writer, so the top row comes first in all three
        // forms.
        EXPECT_EQ(texture.GetPixel(0, 0), Color(1, 0, 0, 1));
        EXPECT_EQ(texture.wrapU(), c.wrapU);
        EXPECT_EQ(texture.wrapV(), Texture::Wrap::Clamp);
    }
}

}  // namespace
}  // namespace Engine
