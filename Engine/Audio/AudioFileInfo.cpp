/*
 * Works out channels, sample rate and length from the bytes of a WAV or Ogg file without decoding
 * the audio. Read loads the file and picks the parser by its first four bytes. ParseWav walks the
 * chunks up to the sample data, while ParseOgg takes the format from the first page and the length
 * from the last. Both check the rate before Finish divides by it, and anything unusable ends in an
 * exception through Bad.
 */
#include "Engine/Audio/AudioFileInfo.h"

#include <stdexcept>
#include <string>

#include "Engine/Data/ResourceFile.h"

namespace Engine {
namespace {

// These readers assemble little-endian values: bytes 0x44 0xAC give 0xAC44, or 44100. The cast to
// uint8_t stops a byte above 127 from spreading its sign. They do not check bounds, so callers
// must know the bytes exist.
uint32_t U16(std::string_view b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
uint64_t U64(std::string_view b, size_t at) { return U32(b, at) | uint64_t(U32(b, at + 4)) << 32; }

[[noreturn]] void Bad(const std::string& fileName, const std::string& why) { throw std::runtime_error(fileName + ": " + why); }

AudioFileInfo Finish(AudioFileInfo info) {
    info.seconds = static_cast<double>(info.frames) / info.sampleRate;
    return info;
}

}  // namespace

AudioFileInfo AudioFileInfo::Read(const std::filesystem::path& file) {
    const std::string bytes = ReadResourceFile(file);  // a LoadError naming the file when it cannot be read
    const std::string name = file.string();
    if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0) return ParseWav(bytes, name);
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return ParseOgg(bytes, name);
    Bad(name, "is neither a WAV nor an Ogg sound file");
}

AudioFileInfo AudioFileInfo::ParseWav(std::string_view b, const std::string& fileName) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") Bad(fileName, "not a RIFF WAVE file");
    AudioFileInfo info;
    uint32_t format = 0, byteRate = 0, blockAlign = 0, factFrames = 0;
    bool haveFormat = false, haveFact = false, haveData = false;
    uint64_t dataSize = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const uint64_t size = U32(b, at + 4);
        const size_t body = at + 8;
        const uint64_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) Bad(fileName, "its fmt chunk is too short");
            format = U16(b, body);
            info.channels = static_cast<int>(U16(b, body + 2));
            info.sampleRate = static_cast<int>(U32(b, body + 4));
            byteRate = U32(b, body + 8);
            blockAlign = U16(b, body + 12);
            haveFormat = true;
        } else if (id == "fact" && size >= 4 && available >= 4) {
            factFrames = U32(b, body);
            haveFact = true;
        } else if (id == "data") {
            // Writers that stream leave the size unset: take what the file holds.
            dataSize = std::min<uint64_t>(size, available);
            haveData = true;
            // The walk ends at the sample data, so a fmt or fact chunk counts only when it comes
            // before it.
            break;
        }
        // RIFF pads chunks to an even length: a body at 20 with size 5 puts the next chunk at 26.
        // Without the padding byte the following id would be misread.
        at = body + size + (size & 1);
    }
    if (!haveFormat) Bad(fileName, "has no fmt chunk");
    if (!haveData) Bad(fileName, "has no data chunk");
    // A rate too large for int turns negative in the cast above and is refused here as well.
    if (info.channels <= 0 || info.sampleRate <= 0 || blockAlign == 0) Bad(fileName, "its fmt chunk gives no channels, rate or block size");
    const bool plain = format == 1 || format == 3 || format == 0xFFFE;  // PCM, float, extensible
    // Uncompressed data has a fixed block per frame: 176400 bytes in blocks of 4 are 44100 frames.
    // Compressed data has no such ratio, so the fact chunk's count is preferred, and the average
    // byte rate gives an estimate when there is none.
    if (plain) info.frames = dataSize / blockAlign;
    else if (haveFact) info.frames = factFrames;
    else if (byteRate > 0) info.frames = dataSize * static_cast<uint64_t>(info.sampleRate) / byteRate;
    else Bad(fileName, "its compressed data has no length");
    return Finish(info);
}

AudioFileInfo AudioFileInfo::ParseOgg(std::string_view b, const std::string& fileName) {
    if (b.size() < 28 || b.substr(0, 4) != "OggS") Bad(fileName, "not an Ogg file");
    // The serial number identifies the stream, so the search for the last page can pass over pages
    // of other streams in the file.
    const uint32_t serial = U32(b, 14);
    const size_t segments = uint8_t(b[26]);
    // A page header is 27 bytes plus one table byte per segment; the first packet starts after
    // both. The 19 bytes required next cover every header field read below.
    const size_t packet = 27 + segments;
    if (b.size() < packet + 19) Bad(fileName, "its first Ogg page is cut short");
    const std::string_view head = b.substr(packet);
    AudioFileInfo info;
    uint64_t preSkip = 0;
    if (head.substr(0, 7) == "\x01vorbis") {
        info.channels = uint8_t(head[11]);
        info.sampleRate = static_cast<int>(U32(head, 12));
    } else if (head.substr(0, 8) == "OpusHead") {
        info.channels = uint8_t(head[9]);
        preSkip = U16(head, 10);
        info.sampleRate = 48000;  // Opus positions always count 48 kHz samples
    } else {
        Bad(fileName, "holds neither Vorbis nor Opus audio");
    }
    if (info.channels <= 0 || info.sampleRate <= 0) Bad(fileName, "its stream header gives no channels or rate");
    // The granule position of the stream's last page is its length in samples.
    for (size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
        // Going backwards from the last place a page header fits makes the first match the
        // stream's last page.
        if (b.compare(at, 4, "OggS") == 0 && U32(b, at + 14) == serial) {
            const uint64_t granule = U64(b, at + 6);
            if (granule == ~uint64_t(0)) Bad(fileName, "its last Ogg page has no position");
            // Opus counts its lead-in samples in the position: 48312 with a pre-skip of 312 leaves
            // 48000 frames, one second. A position not above the pre-skip gives 0 instead of
            // wrapping around.
            info.frames = granule > preSkip ? granule - preSkip : 0;
            return Finish(info);
        }
        if (at == 0) break;
    }
    Bad(fileName, "has no Ogg page with a position");
}

}  // namespace Engine
