#include "Engine/Data/ResourceFile.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>

#include "Engine/Scene/SceneFile.h"

namespace Engine {

std::string ReadResourcePrefix(const std::filesystem::path& file, size_t maxBytes) {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) throw LoadError(file.string() + ": cannot be read");
    std::string bytes;
    const Sint64 size = SDL_RWsize(stream);
    if (size > 0) bytes.reserve(static_cast<size_t>(std::min<Sint64>(size, static_cast<Sint64>(maxBytes))));
    char chunk[16384];
    while (bytes.size() < maxBytes) {
        const size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const size_t got = SDL_RWread(stream, chunk, 1, want);
        if (got == 0) break;  // the end, or an error told apart below
        bytes.append(chunk, got);
    }
    // A read that stops short of the declared size failed.
    const bool failed = size >= 0 && bytes.size() < std::min(static_cast<size_t>(size), maxBytes);
    SDL_RWclose(stream);
    if (failed) throw LoadError(file.string() + ": cannot be read");
    return bytes;
}

std::string ReadResourceFile(const std::filesystem::path& file) { return ReadResourcePrefix(file, std::string().max_size()); }

}  // namespace Engine
