#include "Engine/Data/ResourceFile.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <memory>

#include "Engine/Scene/SceneFile.h"

namespace Engine {
namespace {

struct CloseStream {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using Stream = std::unique_ptr<SDL_RWops, CloseStream>;

Stream Open(const std::filesystem::path& file) {
    Stream stream(SDL_RWFromFile(file.c_str(), "rb"));
    if (!stream) throw LoadError(file.string() + ": cannot be read");
    return stream;
}

// Up to maxBytes from an open stream whose declared size (negative: unknown) is size.
std::string ReadUpTo(const std::filesystem::path& file, SDL_RWops* stream, Sint64 size, size_t maxBytes) {
    std::string bytes;
    if (size > 0) bytes.reserve(static_cast<size_t>(std::min<Sint64>(size, static_cast<Sint64>(std::min(maxBytes, size_t{1} << 30)))));
    char chunk[16384];
    while (bytes.size() < maxBytes) {
        const size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const size_t got = SDL_RWread(stream, chunk, 1, want);
        if (got == 0) break;  // the end, or an error told apart below
        bytes.append(chunk, got);
    }
    // A read that stops short of the declared size failed.
    if (size >= 0 && bytes.size() < std::min(static_cast<size_t>(size), maxBytes)) throw LoadError(file.string() + ": cannot be read");
    return bytes;
}

}  // namespace

std::string ReadResourcePrefix(const std::filesystem::path& file, size_t maxBytes) {
    const Stream stream = Open(file);
    return ReadUpTo(file, stream.get(), SDL_RWsize(stream.get()), maxBytes);
}

std::string ReadResourceFile(const std::filesystem::path& file, size_t maxBytes) {
    const Stream stream = Open(file);
    const Sint64 size = SDL_RWsize(stream.get());
    const auto tooLarge = [&] { return LoadError(file.string() + ": is larger than " + std::to_string(maxBytes) + " bytes"); };
    if (size > 0 && static_cast<uint64_t>(size) > maxBytes) throw tooLarge();
    // One byte more than allowed tells a file that grew, or had no declared size, from one that fits.
    std::string bytes = ReadUpTo(file, stream.get(), size, maxBytes == std::string().max_size() ? maxBytes : maxBytes + 1);
    if (bytes.size() > maxBytes) throw tooLarge();
    return bytes;
}

std::string ReadResourceFile(const std::filesystem::path& file) { return ReadResourcePrefix(file, std::string().max_size()); }

bool ResourceFileOpens(const std::filesystem::path& file) { return Stream(SDL_RWFromFile(file.c_str(), "rb")) != nullptr; }

}  // namespace Engine
