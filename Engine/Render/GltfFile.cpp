/*
 * Turns a glTF 2 file, text or binary, into one Mesh with its materials and textures. Reader
 * checks the JSON itself, hands it to tinygltf with callbacks that confine file access to the
 * model's folder, then walks the chosen scene and bakes node transforms into the vertices.
 * Primitives are appended to shared vertex and index lists, each as a submesh with a material at
 * the same position. Parsing has to finish before the walk, which relies on the parsed model and
 * on notes taken from the raw JSON. Problems are thrown as exceptions, so a caller gets a complete
 * mesh or none.
 */
#include "Engine/Render/GltfFile.h"

#include <glm/gtc/matrix_transform.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <map>
#include <stdexcept>

#include "Engine/Core/JsonText.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"

namespace Engine {
namespace {

// 256 MiB, for the model itself and for each file it names. It also keeps the sizes handed to the
// library within an unsigned int.
constexpr size_t MaximumFileSize = 256u << 20;
// 4,194,304. With at most 16 components of 4 bytes per element, the products of count and element
// size in Read stay far below the range of size_t, and vertex numbers fit in uint32_t.
constexpr size_t MaximumElements = 1u << 22;  // per accessor, and vertices or indices in all
constexpr int MaximumNodeDepth = 64;
constexpr size_t MaximumMessage = 200;
// Required extensions the conversion handles: integer and normalised attributes of any kind.
const char* const SupportedExtensions[] = {"KHR_mesh_quantization"};

// Reads four bytes, lowest first, without needing alignment: 01 02 00 00 gives 1 + 2 * 256 = 513.
// The top byte is widened before the shift because a value of 128 or more shifted by 24 does not
// fit in an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// a + b and a * b, or nothing when the result does not fit.
std::optional<size_t> Add(size_t a, size_t b) {
    size_t out;
    return __builtin_add_overflow(a, b, &out) ? std::nullopt : std::optional<size_t>(out);
}
std::optional<size_t> Multiply(size_t a, size_t b) {
    size_t out;
    return __builtin_mul_overflow(a, b, &out) ? std::nullopt : std::optional<size_t>(out);
}

// The first line of a library message, cut short: data URIs must not flood the log.
std::string Short(const std::string& message) {
    std::string line = message.substr(0, message.find('\n'));
    if (line.size() > MaximumMessage) line = line.substr(0, MaximumMessage) + "...";
    // An empty message, or one that starts with a line break, still has to tell the reader
    // something.
    return line.empty() ? "unreadable" : line;
}

// Files a model names: relative to the model's folder and inside it; no expansion of any kind.
struct Folder {
    std::filesystem::path folder;
    std::string refused;  // why the last name was refused

    // Works on the text of the name, before any file is opened. "./skin.png" becomes "skin.png" in
    // the folder, while a name with \"..\" anywhere, even "a..b.png", is refused, as are colons
    // (drive letters, URL schemes) and backslashes. A refusal is also remembered in `refused`,
    // because Parse reports it after the library returns.
    std::optional<std::filesystem::path> Inside(std::string name) {
        if (name.rfind("./", 0) == 0) name.erase(0, 2);
        const std::filesystem::path relative(name);
        if (name.empty() || relative.is_absolute() || name.find("..") != std::string::npos || name.find(':') != std::string::npos ||
            name.find('\\') != std::string::npos) {
            refused = "the file name \"" + name + "\" must be relative to the model's folder, without \"..\"";
            return std::nullopt;
        }
        return folder / relative;
    }
};

// The model and the files it names are packaged files, read as every packaged file is.
bool FileExists(const std::string& name, void* user) {
    // The library passes back the pointer given to SetFsCallbacks, which is the Reader's own
    // Folder; it has to outlive the load.
    auto* folder = static_cast<Folder*>(user);
    const auto path = folder->Inside(name);
    return path && ResourceFileOpens(*path);
}

std::string NoExpansion(const std::string& name, void*) { return name; }

bool ReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& name, void* user) {
    auto* folder = static_cast<Folder*>(user);
    const auto path = folder->Inside(name);
    if (!path) {
        if (error) *error += folder->refused;
        return false;
    }
    // Exceptions are turned into the library's error convention here, so none travels through its
    // parsing code.
    try {
        const std::string bytes = ReadResourceFile(*path, MaximumFileSize);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception& e) {
        if (error) *error += e.what();  // names the file, and whether it could not be read or is too large
        return false;
    }
}

bool NoWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "models are only read";
    return false;
}

// Pictures are kept encoded and decoded later through ImageFile, with its size limits.
bool KeepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes, int size, void*) {
    // A negative size counts as zero and leaves the picture empty, which TextureAt later reports
    // as unreadable, but only if a material uses it.
    image->image.assign(bytes, bytes + std::max(size, 0));
    image->as_is = true;
    return true;
}

// Values other than the two named modes, unknown ones included, fall back to repeating.
Texture::Wrap WrapMode(int mode) {
    return mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE     ? Texture::Wrap::Clamp
           : mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? Texture::Wrap::MirroredRepeat
                                                           : Texture::Wrap::Repeat;
}

// Holds the state of reading one file: the parsed model, the caches of converted materials and
// textures, and the mesh being built. Run is meant to be called once per object, since the model,
// the roughness flags and the mesh are filled along the way and not reset.
class Reader {
public:
    // The folder is taken from _file, not from the parameter, which has already been moved from. A
    // bare file name gives an empty folder, so named files are then looked up relative to the same
    // place as the model.
    explicit Reader(std::filesystem::path file) : _file(std::move(file)) { _folder.folder = _file.parent_path(); }

    std::shared_ptr<Mesh> Run() {
        Parse();
        // Only required extensions stop the load. One that is merely listed as used is ignored,
        // since glTF demands that such a file can still be read without it.
        for (const std::string& name : _model.extensionsRequired)
            if (std::none_of(std::begin(SupportedExtensions), std::end(SupportedExtensions), [&](const char* s) { return name == s; }))
                Fail("it needs the extension " + name + ", which is not supported");
        _mesh = std::make_shared<Mesh>();
        // Sized once, before the walk: MaterialAt holds a reference to a slot while it converts,
        // and a later resize would invalidate it.
        _materials.resize(_model.materials.size());
        if (!_model.scenes.empty()) {
            // A negative index means the file names no default scene; the first one is then used.
            const int sceneIndex = _model.defaultScene >= 0 ? _model.defaultScene : 0;
            if (static_cast<size_t>(sceneIndex) >= _model.scenes.size()) Fail("scene index " + std::to_string(sceneIndex) + " is out of range");
            std::vector<bool> reached(_model.nodes.size(), false);
            for (int root : _model.scenes[static_cast<size_t>(sceneIndex)].nodes) VisitNode(root, Matrix4(1.0f), 0, reached);
        } else {
            // A file without scenes is treated as a library of meshes: each is added once,
            // untransformed, and its nodes are ignored.
            for (size_t i = 0; i < _model.meshes.size(); ++i) AddMesh(static_cast<int>(i), Matrix4(1.0f));
        }
        // Reached when the scene is empty or holds only points and lines, for example.
        if (_mesh->indices.empty()) Fail("it holds no triangles");
        _mesh->Changed();
        return _mesh;
    }

private:
    // Prefixes the file name, so messages elsewhere need only say what is wrong. It does not
    // return, and the checks rely on that: the code after a failed test would otherwise use the
    // bad index or size.
    [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(_file.string() + ": " + why); }

    // Fills _model, _viewlessIndices and _givesRoughness. The JSON is read twice: once by our
    // parser for the checks and notes below, then by the library, which may get an edited copy of
    // the text.
    void Parse() {
        // A LoadError naming the file when it cannot be read or is too large.
        const std::string read = ReadResourceFile(_file, MaximumFileSize);
        std::vector<unsigned char> bytes(read.begin(), read.end());
        std::string error;
        // The leading bytes decide the format, not the file's extension, so a binary model named
        // .gltf is read as well.
        const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
        // The JSON is checked by our own reader first: its limits (nesting, numbers, NUL bytes) keep
        // the library's recursive reading bounded.
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (binary) {
            // The binary layout starts with a 12 byte file header and an 8 byte chunk header, so
            // the JSON begins at byte 20. This test comes first because the one below subtracts 20
            // from the size and would wrap round on a shorter file.
            if (bytes.size() < 20) Fail("the binary header is cut short");
            const size_t length = U32(&bytes[12]);
            if (U32(&bytes[16]) != 0x4E4F534Au || length > bytes.size() - 20) Fail("the binary file has no JSON chunk");
            text = text.substr(20, length);
        }
        nlohmann::json json;
        if (!ParseJsonText(text, json, &error)) Fail(error);
        if (!json.is_object()) Fail("the top level must be an object");
        if (json.contains("asset") && json["asset"].is_object() && json["asset"].contains("version")) {
            const auto& version = json["asset"]["version"];
            // Accepts a version string that begins with 2, such as "2.0". A file without a version
            // passes here and is left to the library.
            if (!version.is_string() || version.get<std::string>().rfind('2', 0) != 0)
                Fail("only glTF version 2 is supported (the file says " + version.dump() + ")");
        }
        CheckPictureViews(json);
        // The library refuses index accessors without a buffer view (valid glTF: all zeros, or
        // only sparse values); such indices are taken out of its sight and read here.
        bool rewritten = false;
        if (json.contains("meshes") && json["meshes"].is_array() && json.contains("accessors") && json["accessors"].is_array())
            for (size_t m = 0; m < json["meshes"].size(); ++m) {
                auto& mesh = json["meshes"][m];
                if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
                for (size_t p = 0; p < mesh["primitives"].size(); ++p) {
                    auto& primitive = mesh["primitives"][p];
                    if (!primitive.is_object() || !primitive.contains("indices") || !primitive["indices"].is_number_unsigned()) continue;
                    const size_t accessor = primitive["indices"].get<size_t>();
                    if (accessor >= json["accessors"].size() || !json["accessors"][accessor].is_object() ||
                        json["accessors"][accessor].contains("bufferView"))
                        continue;
                    // Keyed by position, which stays valid because only the "indices" member is
                    // erased and no mesh or primitive is removed. The accessor itself remains in
                    // the file, so Read can fetch it from the parsed model; AddMesh looks the
                    // number up again.
                    _viewlessIndices[{static_cast<int>(m), static_cast<int>(p)}] = static_cast<int>(accessor);
                    primitive.erase("indices");
                    rewritten = true;
                }
            }
        std::string rewrittenText;
        if (rewritten) {
            rewrittenText = json.dump();
            // Chunks of a binary file are aligned to 4 bytes, and JSON is padded with spaces: 10
            // characters of text grow to 12.
            if (binary) {
                while (rewrittenText.size() % 4) rewrittenText += ' ';
                // The end of the old JSON chunk. What follows it, normally the binary chunk with
                // the vertex data, is carried over unchanged behind the new text.
                const size_t rest = 20 + U32(&bytes[12]);
                std::vector<unsigned char> rebuilt(bytes.begin(), bytes.begin() + 20);
                rebuilt.insert(rebuilt.end(), rewrittenText.begin(), rewrittenText.end());
                rebuilt.insert(rebuilt.end(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(rest, bytes.size())), bytes.end());
                // Stores a number lowest byte first, as the format does. The total file length at
                // byte 8 and the JSON chunk length at byte 12 must both match the new text, or the
                // library would misplace the binary chunk.
                const auto put = [&](size_t at, size_t value) {
                    for (int i = 0; i < 4; ++i) rebuilt[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
                };
                put(8, rebuilt.size());
                put(12, rewrittenText.size());
                // From here `text` points into the replaced storage and must not be read. The
                // binary path below uses only `bytes`.
                bytes = std::move(rebuilt);
            } else {
                // rewrittenText is declared outside this block because `text` keeps pointing into
                // it until the library has read it.
                text = rewrittenText;
            }
        }
        // A roughness the file does not give keeps our material's own default.
        if (json.contains("materials") && json["materials"].is_array())
            for (const auto& m : json["materials"])
                _givesRoughness.push_back(m.is_object() && m.contains("pbrMetallicRoughness") && m["pbrMetallicRoughness"].is_object() &&
                                          m["pbrMetallicRoughness"].contains("roughnessFactor"));

        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({FileExists, NoExpansion, ReadFile, NoWrite, &_folder});
        loader.SetImageLoader(KeepEncoded, nullptr);
        std::string warning;
        const bool ok = binary ? loader.LoadBinaryFromMemory(&_model, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()), "")
                               : loader.LoadASCIIFromString(&_model, &error, &warning, text.data(), static_cast<unsigned>(text.size()), "");
        // Checked before the result, so a refused file name fails the load even if the library
        // went on without that file, and its reason is the one shown.
        if (!_folder.refused.empty()) Fail(_folder.refused);
        if (!ok) Fail(Short(error));
    }

    // The library reads a picture stored in a buffer view without checking that the view lies
    // inside its buffer; check it before the library reads.
    void CheckPictureViews(const nlohmann::json& json) const {
        if (!json.is_object() || !json.contains("images") || !json["images"].is_array()) return;
        using Json = nlohmann::json;
        // A missing member counts as 0, the glTF default for an offset, while one of the wrong
        // type gives nothing and so fails the checks below. A missing length also becomes 0 and is
        // refused by the test for an empty view.
        const auto number = [](const Json& owner, const char* key) -> std::optional<size_t> {
            if (!owner.is_object() || !owner.contains(key)) return size_t{0};
            if (!owner[key].is_number_unsigned()) return std::nullopt;
            return owner[key].get<size_t>();
        };
        const Json& views = json.value("bufferViews", Json::array());
        const Json& buffers = json.value("buffers", Json::array());
        for (size_t i = 0; i < json["images"].size(); ++i) {
            const Json& image = json["images"][i];
            if (!image.is_object() || !image.contains("bufferView")) continue;
            const auto view = number(image, "bufferView");
            const std::string what = "image " + std::to_string(i);
            if (!view || !views.is_array() || *view >= views.size()) Fail(what + ": no such buffer view");
            const Json& v = views[*view];
            const auto buffer = number(v, "buffer"), offset = number(v, "byteOffset"), length = number(v, "byteLength");
            if (!buffer || !offset || !length || !buffers.is_array() || *buffer >= buffers.size()) Fail(what + ": its buffer view names no buffer");
            const auto bufferLength = number(buffers[*buffer], "byteLength");
            // The sum is checked for overflow before it is compared; a wrapped result could look
            // small enough. Offset 100 and length 50 end at 150, which a buffer of 120 bytes
            // refuses.
            const auto end = Add(*offset, *length);
            if (!bufferLength || !end || *end > *bufferLength || *length == 0) Fail(what + ": its buffer view runs past the end of its buffer");
        }
    }

    template <class T>
    const T& At(const std::vector<T>& items, int index, const std::string& what) const {
        if (index < 0 || static_cast<size_t>(index) >= items.size()) Fail(what + " index " + std::to_string(index) + " is out of range");
        return items[static_cast<size_t>(index)];
    }

    // The bytes of a buffer view, checked to lie inside their buffer.
    std::pair<const uint8_t*, size_t> ViewBytes(int viewIndex, const std::string& what) const {
        const tinygltf::BufferView& view = At(_model.bufferViews, viewIndex, what + ": bufferView");
        const tinygltf::Buffer& buffer = At(_model.buffers, view.buffer, what + ": buffer");
        const auto end = Add(view.byteOffset, view.byteLength);
        if (!end || *end > buffer.data.size()) Fail(what + ": buffer view " + std::to_string(viewIndex) + " runs past the end of its buffer");
        return {buffer.data.data() + view.byteOffset, view.byteLength};
    }

    // Returns 0 for an unknown type, and callers must refuse that before they call Component,
    // whose default case reads four bytes as a float.
    static size_t ComponentSize(int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
            default: return 0;
        }
    }

    // One component as a number; normalised integers map to 0..1 (or -1..1).
    static double Component(const uint8_t* p, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<int8_t>(p[0]);
                // The signed range has one more negative value than positive: -128 / 127 is about
                // -1.008, so it is held at -1. The 16 bit case below does the same for -32768.
                return normalized ? std::max(v / 127.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0 : p[0];
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                // Copied instead of read through a cast pointer, since offsets and strides from
                // the file need not leave the data aligned.
                std::memcpy(&v, p, 2);
                return normalized ? std::max(v / 32767.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? v / 65535.0 : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return U32(p);
            default: {
                float v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }

    // Reads an accessor as `components` numbers per element, with its sparse substitutions.
    // Every size is checked against the data with arithmetic that cannot overflow.
    template <class T>
    std::vector<T> Read(int accessorIndex, int components, const std::string& what) const {
        const tinygltf::Accessor& accessor = At(_model.accessors, accessorIndex, what + ": accessor");
        const std::string where = what + ": accessor " + std::to_string(accessorIndex);
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type)) != components)
            Fail(where + " has " + std::to_string(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type))) +
                 " components, not " + std::to_string(components));
        const size_t componentSize = ComponentSize(accessor.componentType);
        if (!componentSize) Fail(where + " has an unknown component type " + std::to_string(accessor.componentType));
        // Has to come before the allocation below, whose size would otherwise be dictated by the
        // file.
        if (accessor.count > MaximumElements) Fail(where + " holds " + std::to_string(accessor.count) + " elements; at most " + std::to_string(MaximumElements));
        const size_t count = accessor.count, width = static_cast<size_t>(components);
        const size_t elementSize = componentSize * width;
        std::vector<T> out(count * width, T{});
        const auto readElement = [&](const uint8_t* p, size_t element) {
            for (size_t c = 0; c < width; ++c) {
                const double value = Component(p + c * componentSize, accessor.componentType, accessor.normalized);
                if (!std::isfinite(value)) Fail(where + " holds a number that is not finite");
                // The value passes through a double, which holds each 32 bit integer exactly, so
                // large vertex indices are not rounded on the way.
                out[element * width + c] = static_cast<T>(value);
            }
        };
        if (accessor.bufferView >= 0 && count > 0) {
            const auto [data, length] = ViewBytes(accessor.bufferView, where);
            const size_t declaredStride = _model.bufferViews[static_cast<size_t>(accessor.bufferView)].byteStride;
            // A stride of 0 means tightly packed elements.
            const size_t stride = declaredStride ? declaredStride : elementSize;
            // The last element needs only its own bytes, not a full stride. Ten elements of 12
            // bytes with stride 16 need 9 * 16 + 12 = 156 bytes plus the accessor's offset. A
            // stride smaller than an element is refused as well.
            const auto last = Multiply(count - 1, stride);
            const auto end = last ? Add(*last, elementSize) : std::nullopt;
            const auto need = end ? Add(*end, accessor.byteOffset) : std::nullopt;
            if (stride < elementSize || !need || *need > length) Fail(where + ": the data runs past the end of its buffer view");
            for (size_t i = 0; i < count; ++i) readElement(data + accessor.byteOffset + i * stride, i);
        }
        if (accessor.sparse.isSparse) {
            const auto& sparse = accessor.sparse;
            const size_t entries = sparse.count > 0 ? static_cast<size_t>(sparse.count) : 0;
            const size_t indexSize = ComponentSize(sparse.indices.componentType);
            // Also bounds `entries` by the element count, so the plain multiplications below
            // cannot overflow. Indices of type float make no sense as positions and are refused.
            if (entries == 0 || entries > count || !indexSize || sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
                Fail(where + ": its sparse part is malformed");
            const auto [indexData, indexLength] = ViewBytes(sparse.indices.bufferView, where + ": sparse indices");
            const auto [valueData, valueLength] = ViewBytes(sparse.values.bufferView, where + ": sparse values");
            const auto indexEnd = Add(entries * indexSize, static_cast<size_t>(sparse.indices.byteOffset));
            const auto valueEnd = Add(entries * elementSize, static_cast<size_t>(sparse.values.byteOffset));
            if (!indexEnd || *indexEnd > indexLength || !valueEnd || *valueEnd > valueLength)
                Fail(where + ": its sparse part runs past the end of its buffer view");
            for (size_t i = 0; i < entries; ++i) {
                // Sparse indices are tightly packed, and each names the element that the value at
                // the same position replaces. Values have the accessor's own component type and
                // normalisation, so they go through readElement too.
                const auto target = static_cast<size_t>(Component(indexData + sparse.indices.byteOffset + i * indexSize, sparse.indices.componentType, false));
                if (target >= count) Fail(where + ": sparse index " + std::to_string(target) + " is out of range");
                readElement(valueData + sparse.values.byteOffset + i * elementSize, target);
            }
        }
        return out;
    }

    // Converts a material on first use and keeps it, so primitives with the same index share one
    // object. A negative index gives null, which is stored in the mesh as a submesh without a
    // material.
    std::shared_ptr<Material> MaterialAt(int index) {
        if (index < 0) return nullptr;
        if (static_cast<size_t>(index) >= _materials.size()) Fail("material index " + std::to_string(index) + " is out of range");
        auto& slot = _materials[static_cast<size_t>(index)];
        if (slot) return slot;
        const tinygltf::Material& m = _model.materials[static_cast<size_t>(index)];
        auto material = std::make_shared<Material>();
        material->name(m.name.empty() ? "glTF material" : m.name);
        const auto& pbr = m.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            material->color({static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                             static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])});
        // Smoothness is the opposite of roughness: 0.25 in the file becomes 0.75. The factor is
        // clamped first, so the result stays within 0 to 1.
        if (static_cast<size_t>(index) < _givesRoughness.size() && _givesRoughness[static_cast<size_t>(index)])
            material->smoothness(1.0f - Math::Clamp01(static_cast<float>(pbr.roughnessFactor)));
        if (pbr.baseColorTexture.index >= 0) material->texture(TextureAt(pbr.baseColorTexture.index));
        if (m.emissiveFactor.size() == 3)
            material->emission({static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]), static_cast<float>(m.emissiveFactor[2]), 1});
        material->transparent(m.alphaMode == "BLEND");
        material->doubleSided(m.doubleSided);
        slot = material;
        return material;
    }

    // A picture with its sampler's wrap modes; one texture per picture and sampler.
    std::shared_ptr<Texture> TextureAt(int index) {
        const tinygltf::Texture& texture = At(_model.textures, index, "texture");
        if (texture.source < 0) return nullptr;
        const tinygltf::Image& image = At(_model.images, texture.source, "image");
        // The wrap mode is set on the texture object, so one picture used with two samplers needs
        // two textures. A missing sampler, -1, is a key of its own.
        auto& slot = _textures[{texture.source, texture.sampler}];
        if (slot) return slot;
        const std::string where = _file.string() + ": image " + std::to_string(texture.source);
        // The library's image callback was not given any bytes, for example because the file is
        // absent. A data URI is left out of the message, as it would hold the whole encoded
        // picture.
        if (image.image.empty())
            Fail("image " + std::to_string(texture.source) + (image.uri.empty() || image.uri.rfind("data:", 0) == 0 ? "" : " (" + image.uri + ")") +
                 " cannot be read");
        slot = ImageFile::FromBytes(std::string_view(reinterpret_cast<const char*>(image.image.data()), image.image.size()), where);
        if (texture.sampler >= 0) {
            const tinygltf::Sampler& sampler = At(_model.samplers, texture.sampler, "sampler");
            slot->wrap(WrapMode(sampler.wrapS), WrapMode(sampler.wrapT));
        } else {
            slot->wrap(Texture::Wrap::Repeat, Texture::Wrap::Repeat);  // glTF's default sampler repeats
        }
        return slot;
    }

    Matrix4 NodeMatrix(const tinygltf::Node& node, int index) const {
        const std::string what = "node " + std::to_string(index);
        // Tests the count before the elements are used by position. The limit of 1e30 lies well
        // within the range of a float, so the conversions below cannot overflow to infinity.
        const auto finite = [&](const std::vector<double>& values, size_t size, const char* name) {
            if (values.size() != size) Fail(what + ": " + name + " must hold " + std::to_string(size) + " numbers");
            for (double v : values)
                if (!std::isfinite(v) || std::abs(v) > 1e30) Fail(what + ": " + name + " holds a number out of range");
        };
        if (!node.matrix.empty()) {
            finite(node.matrix, 16, "matrix");
            Matrix4 out;
            // glTF stores matrices column by column, and glm's first subscript is the column:
            // element 12, the x translation, goes to out[3][0]. A node with a matrix does not have
            // its separate translation, rotation and scale read.
            for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
            return out;
        }
        // Built as translation * rotation * scale, so a point is scaled first and moved last.
        // Another order would let the scale or rotation act on the translation.
        Matrix4 out(1.0f);
        if (!node.translation.empty()) {
            finite(node.translation, 3, "translation");
            out = glm::translate(out, Vector3(node.translation[0], node.translation[1], node.translation[2]));
        }
        if (!node.rotation.empty()) {
            finite(node.rotation, 4, "rotation");
            // The file gives x, y, z, w, while the constructor takes w first. A quaternion of
            // length zero cannot be normalised and is treated as no rotation.
            const Quaternion q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                               static_cast<float>(node.rotation[2]));
            if (glm::length(q) > 0) out *= glm::mat4_cast(glm::normalize(q));
        }
        if (!node.scale.empty()) {
            finite(node.scale, 3, "scale");
            out = glm::scale(out, Vector3(node.scale[0], node.scale[1], node.scale[2]));
        }
        return out;
    }

    // Each node once: a graph that reaches a node twice (shared or looping) is refused, since
    // expanding it could grow without bound.
    void VisitNode(int index, const Matrix4& parent, int depth, std::vector<bool>& reached) {
        if (depth > MaximumNodeDepth) Fail("the node hierarchy is deeper than " + std::to_string(MaximumNodeDepth) + " levels");
        // The lookup also validates the index for the direct use of `reached` below.
        const tinygltf::Node& node = At(_model.nodes, index, "node");
        if (reached[static_cast<size_t>(index)]) Fail("node " + std::to_string(index) + " is reached twice in the node hierarchy");
        reached[static_cast<size_t>(index)] = true;
        const Matrix4 world = parent * NodeMatrix(node, index);
        if (node.mesh >= 0) AddMesh(node.mesh, world);
        for (int child : node.children) VisitNode(child, world, depth + 1, reached);
    }

    // The primitive's triangles as index triples, from a list, a strip or a fan.
    std::vector<uint32_t> Triangles(const tinygltf::Primitive& primitive, int indexAccessor, size_t vertexCount, const std::string& what) const {
        std::vector<uint32_t> order;
        if (indexAccessor >= 0) order = Read<uint32_t>(indexAccessor, 1, what + ": indices");
        else
            for (size_t i = 0; i < vertexCount; ++i) order.push_back(static_cast<uint32_t>(i));
        // Checked before any triangle is built, so AddMesh can use the indices without further
        // tests.
        for (uint32_t i : order)
            if (i >= vertexCount) Fail(what + ": index " + std::to_string(i) + " is out of range");
        const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            if (order.size() % 3 != 0) Fail(what + ": the index count is not a multiple of 3");
            return order;
        }
        std::vector<uint32_t> out;
        // A strip 0 1 2 3 gives (0 1 2) and (2 1 3); a fan 0 1 2 3 gives (1 2 0) and (2 3 0). The
        // form i + 2 < size avoids a subtraction that would wrap round for fewer than two indices,
        // and such input gives no triangles.
        for (size_t i = 0; i + 2 < order.size(); ++i) {
            if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // Every other triangle of a strip is wound the other way round.
                if (i % 2 == 0) out.insert(out.end(), {order[i], order[i + 1], order[i + 2]});
                else out.insert(out.end(), {order[i + 1], order[i], order[i + 2]});
            } else {
                out.insert(out.end(), {order[i + 1], order[i + 2], order[0]});
            }
        }
        return out;
    }

    // Appends the mesh's triangle primitives, transformed by `world`, to the result. A mesh used
    // by several nodes is therefore copied once per node, and each copy counts towards the limits.
    void AddMesh(int meshIndex, const Matrix4& world) {
        const tinygltf::Mesh& mesh = At(_model.meshes, meshIndex, "mesh");
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. With a
        // scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised,
        // whereas the plain matrix would tilt it towards x.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        // A negative determinant means the node transform itself mirrors, which turns the
        // triangles over.
        const bool flips = glm::determinant(glm::mat3(world)) < 0;
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = mesh.primitives[p];
            const std::string what = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
            const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
            if (mode > TINYGLTF_MODE_TRIANGLE_FAN) Fail(what + ": unknown mode " + std::to_string(mode));
            if (mode < TINYGLTF_MODE_TRIANGLES) continue;  // points and lines are not drawn
            const auto attribute = [&](const char* name) {
                auto it = primitive.attributes.find(name);
                return it == primitive.attributes.end() ? -1 : it->second;
            };
            if (attribute("POSITION") < 0) Fail(what + " has no POSITION");
            // Must precede the next line, which uses the same index without a check of its own.
            std::shared_ptr<Material> material = MaterialAt(primitive.material);
            const tinygltf::Material* authored = primitive.material >= 0 ? &_model.materials[static_cast<size_t>(primitive.material)] : nullptr;
            // A mesh vertex receives one set of texture coordinates, the one the base colour
            // texture asks for. If the primitive lacks that set, the vertices keep their default
            // coordinates.
            const int uvSet = authored ? std::max(authored->pbrMetallicRoughness.baseColorTexture.texCoord, 0) : 0;

            const std::vector<float> positions = Read<float>(attribute("POSITION"), 3, what + ": POSITION");
            const size_t count = positions.size() / 3;
            std::vector<float> normals, uvs;
            if (attribute("NORMAL") >= 0) normals = Read<float>(attribute("NORMAL"), 3, what + ": NORMAL");
            const std::string uvName = "TEXCOORD_" + std::to_string(uvSet);
            if (attribute(uvName.c_str()) >= 0) uvs = Read<float>(attribute(uvName.c_str()), 2, what + ": " + uvName);
            // The vertex loop reads these arrays with one shared index, so a shorter one would be
            // read past its end.
            if ((!normals.empty() && normals.size() != positions.size()) || (!uvs.empty() && uvs.size() / 2 != count))
                Fail(what + ": attributes of different lengths");
            int indexAccessor = primitive.indices;
            if (auto viewless = _viewlessIndices.find({meshIndex, static_cast<int>(p)}); viewless != _viewlessIndices.end())
                indexAccessor = viewless->second;
            const std::vector<uint32_t> indices = Triangles(primitive, indexAccessor, count, what);
            // Tested before appending, and on the combined totals, so many small primitives cannot
            // exceed the limit together. Strips and fans are counted after their expansion into
            // triangles.
            if (_mesh->vertices.size() + count > MaximumElements || _mesh->indices.size() + indices.size() > MaximumElements)
                Fail("it holds more than " + std::to_string(MaximumElements) + " vertices or indices");

            // Indices in the file start at 0 for each primitive, so they are shifted by the
            // vertices already present: with 100 vertices before it, index 3 becomes 103. Both
            // this and `first` must be taken before their list grows.
            const auto base = static_cast<uint32_t>(_mesh->vertices.size());
            for (size_t i = 0; i < count; ++i) {
                Mesh::Vertex v;
                const Vector3 position = Vector3(world * Vector4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f));
                Vector3 normal = normals.empty() ? Vector3(0, 1, 0) : normalMatrix * Vector3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
                // A length of zero or NaN fails the comparison and gives an upward normal instead
                // of a division by zero.
                normal = glm::length(normal) > 0 ? glm::normalize(normal) : Vector3(0, 1, 0);
                v.position = {-position.x, position.y, position.z};  // mirrored into our left-handed world
                v.normal = {-normal.x, normal.y, normal.z};
                if (!uvs.empty()) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
                _mesh->vertices.push_back(v);
            }
            const auto first = static_cast<uint32_t>(_mesh->indices.size());
            for (size_t i = 0; i < indices.size(); i += 3) {
                // The mirror reverses the winding (a mirrored node transform reverses it back).
                const uint32_t a = base + indices[i], b = base + indices[i + 1], c = base + indices[i + 2];
                if (flips) _mesh->indices.insert(_mesh->indices.end(), {a, b, c});
                else _mesh->indices.insert(_mesh->indices.end(), {a, c, b});
            }
            // Runs after the vertices are mirrored and the triangles wound, because it derives
            // directions from both. Until then the vertices hold the upward placeholder.
            if (normals.empty()) FlatNormals(first);
            // Pushed together with the material, so entry i of one list always belongs to entry i
            // of the other.
            _mesh->subMeshes.push_back({first, static_cast<uint32_t>(indices.size())});
            _mesh->materials.push_back(material);
        }
    }

    // Without normals a primitive is lit by its faces.
    void FlatNormals(uint32_t firstIndex) {
        for (size_t i = firstIndex; i + 2 < _mesh->indices.size(); i += 3) {
            Mesh::Vertex& a = _mesh->vertices[_mesh->indices[i]];
            Mesh::Vertex& b = _mesh->vertices[_mesh->indices[i + 1]];
            Mesh::Vertex& c = _mesh->vertices[_mesh->indices[i + 2]];
            const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            const float length = glm::length(n);
            if (length > 0) a.normal = b.normal = c.normal = n / length;
        }
    }

    std::filesystem::path _file;
    Folder _folder;
    tinygltf::Model _model;
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _givesRoughness;
    std::map<std::pair<int, int>, int> _viewlessIndices;  // (mesh, primitive) -> index accessor
    std::map<std::pair<int, int>, std::shared_ptr<Texture>> _textures;
    std::shared_ptr<Mesh> _mesh;
};

// Fits GltfFile::Read to the loader signature; the second argument plays no part for models.
std::shared_ptr<Asset> LoadModel(const std::filesystem::path& file, const std::string&) { return GltfFile::Read(file); }

// The initialiser is run for its effect of registering both extensions during static
// initialisation; the variable exists only to trigger it.
[[maybe_unused]] const bool gltfLoadersRegistered = [] {
    Resources::RegisterLoader(".gltf", Mesh::StaticType(), LoadModel);
    Resources::RegisterLoader(".glb", Mesh::StaticType(), LoadModel);
    return true;
}();

}  // namespace

// Each call gets a fresh Reader, so materials and textures are shared within one model but not
// between two reads of the same file.
std::shared_ptr<Mesh> GltfFile::Read(const std::filesystem::path& file) { return Reader(file).Run(); }

}  // namespace Engine
