#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Engine {

// What a sound file's headers say about it, read without decoding: enough to know a clip's length
// when no audio device is open. WAV (any format, through its fmt, fact and data chunks) and Ogg
// (Vorbis or Opus, through the first page's header and the last page's granule position).
struct AudioFileInfo {
    int sampleRate = 0;
    int channels = 0;
    uint64_t frames = 0;
    double seconds = 0;

    // Throws std::runtime_error naming the file and what is wrong with it.
    static AudioFileInfo Read(const std::filesystem::path& file);
    static AudioFileInfo ParseWav(std::string_view bytes, const std::string& fileName);
    static AudioFileInfo ParseOgg(std::string_view bytes, const std::string& fileName);
};

}  // namespace Engine
