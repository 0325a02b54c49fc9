// Sound files in the packaged resources become audio clips.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Data/Resources.h"

namespace Engine {
namespace {

std::shared_ptr<Asset> LoadClip(const std::filesystem::path& file, const std::string&) { return AudioClip::FromFile(file); }

[[maybe_unused]] const bool clipLoadersRegistered = [] {
    Resources::RegisterLoader(".wav", AudioClip::StaticType(), LoadClip);
    Resources::RegisterLoader(".ogg", AudioClip::StaticType(), LoadClip);
    return true;
}();

}  // namespace
}  // namespace Engine
