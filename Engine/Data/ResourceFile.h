#pragma once
#include <filesystem>
#include <string>

namespace Engine {

// The whole content of a packaged file; throws LoadError naming the file when it cannot be read.
std::string ReadResourceFile(const std::filesystem::path& file);

}  // namespace Engine
