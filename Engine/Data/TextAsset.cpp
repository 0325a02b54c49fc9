/*
 * Turns packaged .txt and .json files into TextAsset objects. The loaders are registered during
 * static initialisation, and LoadText stores the text it gets from ReadResourceFile without
 * parsing it, so malformed JSON goes unnoticed here.
 */
#include "Engine/Data/TextAsset.h"

#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"

namespace Engine {

ENGINE_REGISTER(TextAsset)

void TextAsset::Reflect(TypeBuilder<TextAsset>& t) { t.Field("text", &TextAsset::_text); }

namespace {
std::shared_ptr<Asset> LoadText(const std::filesystem::path& file, const std::string&) {
    auto asset = std::make_shared<TextAsset>();
    asset->text(ReadResourceFile(file));
    return asset;
}

[[maybe_unused]] const bool textLoadersRegistered = [] {
    Resources::RegisterLoader(".txt", TextAsset::StaticType(), LoadText);
    Resources::RegisterLoader(".json", TextAsset::StaticType(), LoadText);
    return true;
}();
}  // namespace

}  // namespace Engine
