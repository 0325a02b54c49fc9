#include "Engine/Render/GltfFile.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "Engine/Data/Resources.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Material.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
constexpr size_t MaximumFileSize = 256u << 20;

class Reader {
public:
    explicit Reader(std::filesystem::path file) : _file(std::move(file)) {}

    std::shared_ptr<Mesh> Run() {
        ReadContainer();
        LoadBuffers();
        _mesh = std::make_shared<Mesh>();
        ReadMaterials();
        const Json& nodes = Array(_json, "nodes");
        if (_json.contains("scenes") && !nodes.empty()) {
            const size_t sceneIndex = _json.contains("scene") ? Index(_json["scene"], "scene") : 0;
            const Json& scene = At(Array(_json, "scenes"), sceneIndex, "scenes");
            for (const Json& root : Array(scene, "nodes")) VisitNode(Index(root, "scene nodes"), Matrix4(1.0f), 0);
        } else {
            const Json& meshes = Array(_json, "meshes");
            for (size_t i = 0; i < meshes.size(); ++i) AddMesh(i, Matrix4(1.0f));
        }
        if (_mesh->indices.empty()) Fail("it holds no triangles");
        _mesh->Changed();
        return _mesh;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(_file.string() + ": " + why); }

    const Json& Array(const Json& owner, const char* key) const {
        static const Json empty = Json::array();
        if (!owner.contains(key)) return empty;
        if (!owner[key].is_array()) Fail(std::string("\"") + key + "\" must be an array");
        return owner[key];
    }
    const Json& At(const Json& array, size_t index, const char* what) const {
        if (index >= array.size()) Fail(std::string(what) + " index " + std::to_string(index) + " is out of range");
        return array[index];
    }
    size_t Index(const Json& value, const char* what) const {
        if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<long long>() >= 0))
            Fail(std::string(what) + " must be an index");
        return value.get<size_t>();
    }
    float Number(const Json& value, const char* what) const {
        if (!value.is_number()) Fail(std::string(what) + " must be a number");
        return value.get<float>();
    }

    std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) Fail("cannot read " + path.filename().string());
        if (size > MaximumFileSize) Fail(path.filename().string() + " is larger than 256 MiB");
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) Fail("cannot read " + path.filename().string());
        return bytes;
    }

    static uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

    void ReadContainer() {
        std::vector<uint8_t> bytes = ReadBytes(_file);
        std::string text;
        if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
            if (bytes.size() < 20) Fail("the binary header is cut short");
            if (U32(&bytes[4]) != 2) Fail("only glTF version 2 is supported");
            size_t at = 12;
            while (at + 8 <= bytes.size()) {
                const uint32_t length = U32(&bytes[at]), kind = U32(&bytes[at + 4]);
                if (length > bytes.size() - at - 8) Fail("a chunk runs past the end of the file");
                const uint8_t* data = &bytes[at + 8];
                if (kind == 0x4E4F534Au) text.assign(reinterpret_cast<const char*>(data), length);
                else if (kind == 0x004E4942u && _glbBinary.empty()) _glbBinary.assign(data, data + length);
                at += 8 + ((length + 3u) & ~3u);
            }
            if (text.empty()) Fail("the binary file has no JSON chunk");
        } else {
            text.assign(bytes.begin(), bytes.end());
        }
        try {
            _json = Json::parse(text);
        } catch (const Json::parse_error& e) {
            Fail(std::string("not valid JSON: ") + e.what());
        }
        if (!_json.is_object()) Fail("the top level must be an object");
        const std::string version = _json.value("/asset/version"_json_pointer, std::string());
        if (!version.empty() && version[0] != '2') Fail("only glTF version 2 is supported (the file says " + version + ")");
    }

    static std::vector<uint8_t> Base64(const std::string& text) {
        std::vector<uint8_t> out;
        uint32_t buffer = 0;
        int bits = 0;
        for (char c : text) {
            int v;
            if (c >= 'A' && c <= 'Z') v = c - 'A';
            else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
            else if (c >= '0' && c <= '9') v = c - '0' + 52;
            else if (c == '+') v = 62;
            else if (c == '/') v = 63;
            else continue;
            buffer = (buffer << 6) | static_cast<uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
            }
        }
        return out;
    }

    // A file named by the model, which must stay in the model's folder or below it.
    std::filesystem::path Beside(const std::string& uri) const {
        const std::filesystem::path relative(uri);
        if (uri.empty() || relative.is_absolute() || uri.find("..") != std::string::npos || uri.find(':') != std::string::npos)
            Fail("the file name \"" + uri + "\" must be relative to the model's folder, without \"..\"");
        return _file.parent_path() / relative;
    }

    void LoadBuffers() {
        const Json& buffers = Array(_json, "buffers");
        for (size_t i = 0; i < buffers.size(); ++i) {
            const Json& b = buffers[i];
            if (!b.contains("uri")) {
                if (i != 0 || _glbBinary.empty()) Fail("buffer " + std::to_string(i) + " has no data");
                _buffers.push_back(std::move(_glbBinary));
                continue;
            }
            if (!b["uri"].is_string()) Fail("buffer " + std::to_string(i) + " uri must be a string");
            const std::string uri = b["uri"].get<std::string>();
            if (uri.rfind("data:", 0) == 0) {
                const size_t comma = uri.find(";base64,");
                if (comma == std::string::npos) Fail("buffer " + std::to_string(i) + ": only base64 data URIs are supported");
                _buffers.push_back(Base64(uri.substr(comma + 8)));
            } else {
                _buffers.push_back(ReadBytes(Beside(uri)));
            }
            if (b.contains("byteLength") && _buffers.back().size() < Index(b["byteLength"], "byteLength"))
                Fail("buffer " + std::to_string(i) + " is shorter than its byteLength");
        }
    }

    // Reads an accessor as floats, `components` per element.
    std::vector<float> Floats(size_t accessorIndex, int components, const char* what) const {
        const Json& accessor = At(Array(_json, "accessors"), accessorIndex, "accessor");
        const std::string type = accessor.value("type", "");
        const int have = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
        if (have != components) Fail(std::string(what) + ": accessor " + std::to_string(accessorIndex) + " has type " + type);
        if (accessor.value("componentType", 0) != 5126) Fail(std::string(what) + ": only float components are supported");
        const size_t count = Index(accessor.at("count"), "accessor count");
        std::vector<float> out(count * static_cast<size_t>(components), 0.0f);
        if (!accessor.contains("bufferView")) return out;  // all zeros, as glTF says
        const auto [data, stride] = View(accessor, count, static_cast<size_t>(components) * 4, what);
        for (size_t i = 0; i < count; ++i) std::memcpy(&out[i * components], data + i * stride, static_cast<size_t>(components) * 4);
        return out;
    }

    std::vector<uint32_t> Indices(size_t accessorIndex) const {
        const Json& accessor = At(Array(_json, "accessors"), accessorIndex, "accessor");
        const int kind = accessor.value("componentType", 0);
        const size_t size = kind == 5121 ? 1 : kind == 5123 ? 2 : kind == 5125 ? 4 : 0;
        if (!size) Fail("indices must be unsigned bytes, shorts or ints");
        const size_t count = Index(accessor.at("count"), "accessor count");
        const auto [data, stride] = View(accessor, count, size, "indices");
        std::vector<uint32_t> out(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = data + i * stride;
            out[i] = size == 1 ? p[0] : size == 2 ? static_cast<uint32_t>(p[0] | (p[1] << 8)) : U32(p);
        }
        return out;
    }

    std::pair<const uint8_t*, size_t> View(const Json& accessor, size_t count, size_t elementSize, const char* what) const {
        const Json& view = At(Array(_json, "bufferViews"), Index(accessor["bufferView"], "bufferView"), "bufferView");
        const size_t buffer = Index(view.at("buffer"), "buffer");
        if (buffer >= _buffers.size()) Fail(std::string(what) + ": buffer " + std::to_string(buffer) + " does not exist");
        const size_t viewOffset = view.contains("byteOffset") ? Index(view["byteOffset"], "byteOffset") : 0;
        const size_t viewLength = Index(view.at("byteLength"), "byteLength");
        const size_t offset = accessor.contains("byteOffset") ? Index(accessor["byteOffset"], "byteOffset") : 0;
        const size_t stride = view.contains("byteStride") ? Index(view["byteStride"], "byteStride") : elementSize;
        const size_t need = count == 0 ? 0 : offset + (count - 1) * stride + elementSize;
        if (stride < elementSize || viewOffset + viewLength > _buffers[buffer].size() || need > viewLength)
            Fail(std::string(what) + ": the data runs past the end of its buffer");
        return {_buffers[buffer].data() + viewOffset + offset, stride};
    }

    void ReadMaterials() {
        for (const Json& m : Array(_json, "materials")) {
            auto material = std::make_shared<Material>();
            material->name(m.value("name", "glTF material"));
            const Json pbr = m.value("pbrMetallicRoughness", Json::object());
            if (pbr.contains("baseColorFactor")) {
                const Json& c = pbr["baseColorFactor"];
                if (!c.is_array() || c.size() != 4) Fail("baseColorFactor must hold 4 numbers");
                material->color({Number(c[0], "colour"), Number(c[1], "colour"), Number(c[2], "colour"), Number(c[3], "colour")});
            }
            if (pbr.contains("roughnessFactor")) material->smoothness(1.0f - Math::Clamp01(Number(pbr["roughnessFactor"], "roughnessFactor")));
            if (pbr.contains("baseColorTexture")) material->texture(Image(Index(pbr["baseColorTexture"].value("index", Json(-1)), "texture index")));
            if (m.contains("emissiveFactor") && m["emissiveFactor"].is_array() && m["emissiveFactor"].size() == 3) {
                const Json& e = m["emissiveFactor"];
                material->emission({Number(e[0], "emission"), Number(e[1], "emission"), Number(e[2], "emission"), 1});
            }
            material->transparent(m.value("alphaMode", "OPAQUE") == "BLEND");
            material->doubleSided(m.value("doubleSided", false));
            _materials.push_back(material);
        }
    }

    std::shared_ptr<Texture> Image(size_t textureIndex) const {
        const Json& texture = At(Array(_json, "textures"), textureIndex, "texture");
        if (!texture.contains("source")) return nullptr;
        const Json& image = At(Array(_json, "images"), Index(texture["source"], "image index"), "image");
        if (!image.contains("uri") || !image["uri"].is_string()) return nullptr;  // images inside buffers are not read
        return ImageFile::Read(Beside(image["uri"].get<std::string>()));
    }

    Matrix4 NodeMatrix(const Json& node) const {
        if (node.contains("matrix")) {
            const Json& m = node["matrix"];
            if (!m.is_array() || m.size() != 16) Fail("a node matrix must hold 16 numbers");
            Matrix4 out;
            for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = Number(m[i], "matrix");
            return out;
        }
        Matrix4 out(1.0f);
        if (node.contains("translation")) {
            const Json& t = node["translation"];
            if (!t.is_array() || t.size() != 3) Fail("a node translation must hold 3 numbers");
            out = glm::translate(out, Vector3{Number(t[0], "translation"), Number(t[1], "translation"), Number(t[2], "translation")});
        }
        if (node.contains("rotation")) {
            const Json& r = node["rotation"];
            if (!r.is_array() || r.size() != 4) Fail("a node rotation must hold 4 numbers");
            out *= glm::mat4_cast(glm::normalize(Quaternion(Number(r[3], "rotation"), Number(r[0], "rotation"), Number(r[1], "rotation"), Number(r[2], "rotation"))));
        }
        if (node.contains("scale")) {
            const Json& s = node["scale"];
            if (!s.is_array() || s.size() != 3) Fail("a node scale must hold 3 numbers");
            out = glm::scale(out, Vector3{Number(s[0], "scale"), Number(s[1], "scale"), Number(s[2], "scale")});
        }
        return out;
    }

    void VisitNode(size_t index, const Matrix4& parent, int depth) {
        if (depth > 64) Fail("the node hierarchy is deeper than 64 levels (or loops)");
        const Json& node = At(Array(_json, "nodes"), index, "node");
        const Matrix4 world = parent * NodeMatrix(node);
        if (node.contains("mesh")) AddMesh(Index(node["mesh"], "node mesh"), world);
        for (const Json& child : Array(node, "children")) VisitNode(Index(child, "node children"), world, depth + 1);
    }

    void AddMesh(size_t meshIndex, const Matrix4& world) {
        const Json& mesh = At(Array(_json, "meshes"), meshIndex, "mesh");
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        const bool flips = glm::determinant(glm::mat3(world)) < 0;
        for (const Json& primitive : Array(mesh, "primitives")) {
            if (primitive.value("mode", 4) != 4) continue;  // only triangle lists are drawn
            const Json attributes = primitive.value("attributes", Json::object());
            if (!attributes.contains("POSITION")) Fail("mesh " + std::to_string(meshIndex) + " has a primitive without POSITION");
            const std::vector<float> positions = Floats(Index(attributes["POSITION"], "POSITION"), 3, "POSITION");
            const size_t count = positions.size() / 3;
            std::vector<float> normals, uvs;
            if (attributes.contains("NORMAL")) normals = Floats(Index(attributes["NORMAL"], "NORMAL"), 3, "NORMAL");
            if (attributes.contains("TEXCOORD_0")) uvs = Floats(Index(attributes["TEXCOORD_0"], "TEXCOORD_0"), 2, "TEXCOORD_0");
            if ((!normals.empty() && normals.size() != positions.size()) || (!uvs.empty() && uvs.size() / 2 != count))
                Fail("mesh " + std::to_string(meshIndex) + ": attributes of different lengths");
            std::vector<uint32_t> indices;
            if (primitive.contains("indices")) indices = Indices(Index(primitive["indices"], "indices"));
            else
                for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
            if (indices.size() % 3 != 0) Fail("mesh " + std::to_string(meshIndex) + ": the index count is not a multiple of 3");
            for (uint32_t i : indices)
                if (i >= count) Fail("mesh " + std::to_string(meshIndex) + ": index " + std::to_string(i) + " is out of range");

            const auto base = static_cast<uint32_t>(_mesh->vertices.size());
            for (size_t i = 0; i < count; ++i) {
                Mesh::Vertex v;
                Vector3 p = Vector3(world * Vector4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f));
                Vector3 n = normals.empty() ? Vector3(0, 1, 0) : glm::normalize(normalMatrix * Vector3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
                v.position = {-p.x, p.y, p.z};  // mirrored into our left-handed world
                v.normal = {-n.x, n.y, n.z};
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
            if (normals.empty()) FlatNormals(first);
            _mesh->subMeshes.push_back({first, static_cast<uint32_t>(indices.size())});
            const size_t material = primitive.contains("material") ? Index(primitive["material"], "material") : SIZE_MAX;
            if (material != SIZE_MAX && material >= _materials.size()) Fail("material index " + std::to_string(material) + " is out of range");
            _mesh->materials.push_back(material == SIZE_MAX ? nullptr : _materials[material]);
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
    Json _json;
    std::vector<uint8_t> _glbBinary;
    std::vector<std::vector<uint8_t>> _buffers;
    std::vector<std::shared_ptr<Material>> _materials;
    std::shared_ptr<Mesh> _mesh;
};

std::shared_ptr<Asset> LoadModel(const std::filesystem::path& file, const std::string&) { return GltfFile::Read(file); }

[[maybe_unused]] const bool gltfLoadersRegistered = [] {
    Resources::RegisterLoader(".gltf", Mesh::StaticType(), LoadModel);
    Resources::RegisterLoader(".glb", Mesh::StaticType(), LoadModel);
    return true;
}();

}  // namespace

std::shared_ptr<Mesh> GltfFile::Read(const std::filesystem::path& file) {
    try {
        return Reader(file).Run();
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace Engine
