#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine {

// Packaged files are read through SDL's file abstraction, which on Android reads them out of the
// application package (and on the desktop from the resources folder).

// The whole content of a packaged file; throws LoadError naming the file when it cannot be read.
std::string ReadResourceFile(const std::filesystem::path& file);
// The same for a file of at most maxBytes; a larger one throws LoadError saying so, and is
// refused from its declared size before it is read whenever the size is known.
std::string ReadResourceFile(const std::filesystem::path& file, size_t maxBytes);
// At most the first maxBytes of it (a header), the same way.
std::string ReadResourcePrefix(const std::filesystem::path& file, size_t maxBytes);
// Whether a packaged file can be opened for reading.
bool ResourceFileOpens(const std::filesystem::path& file);

}  // namespace Engine
