#include "Engine/Data/ResourceFile.h"

#include <fstream>
#include <sstream>

#include "Engine/Scene/SceneFile.h"

namespace Engine {

std::string ReadResourceFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw LoadError(file.string() + ": cannot be read");
    return text.str();
}

}  // namespace Engine
