// Packaged templates: "<name>.template.json" files become Engine::Template assets.
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Scene/Template.h"

namespace Engine {
namespace {

// Throws LoadError naming the file, the object path and the field; Resources logs it.
std::shared_ptr<Asset> LoadTemplate(const std::filesystem::path& file, const std::string&) {
    const std::string text = ReadResourceFile(file);
    auto asset = std::make_shared<Template>();
    asset->root(SceneFile::ParseTemplate(file.string(), text));
    return asset;
}

[[maybe_unused]] const bool templateLoaderRegistered = [] {
    Resources::RegisterLoader(".template.json", Template::StaticType(), LoadTemplate);
    return true;
}();

}  // namespace
}  // namespace Engine
