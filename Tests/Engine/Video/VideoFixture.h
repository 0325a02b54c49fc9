#pragma once
// The cross-promotion video of the development backend, and damaged copies of it, for the video
// tests. Each picture carries its own index as eight black or white blocks along its bottom edge.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Render/Texture.h"

namespace Engine::Testing {

inline std::filesystem::path PromoVideo() {
    return std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Tools" / "devbackend" / "media" / "crosspromo.mp4";
}
constexpr int PromoFrames = 96;
constexpr double PromoFrameRate = 24;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own under the temporary directory, removed with the fixture.
class VideoFolder {
public:
    VideoFolder() : _root(std::filesystem::temp_directory_path() / ("kappora_video_" + std::to_string(::getpid()) + "_" + std::to_string(++Serial()))) {
        std::filesystem::create_directories(_root);
    }
    ~VideoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    const std::filesystem::path& path() const { return _root; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        const auto file = _root / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    static int& Serial() {
        static int serial = 0;
        return serial;
    }
    std::filesystem::path _root;
};

// The index a picture of the promotion video shows in its bottom blocks.
inline int FrameCode(const Texture& picture) {
    const int block = picture.width() / 8;
    const int row = picture.height() - 12;
    int code = 0;
    for (int bit = 0; bit < 8; ++bit) code = code * 2 + (picture.GetPixel(bit * block + block / 2, row).r > 0.5f ? 1 : 0);
    return code;
}

}  // namespace Engine::Testing
