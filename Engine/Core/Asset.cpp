/*
 * Registers the asset type, which adds no authored fields, and keeps the one process-wide asset
 * source, null until installed.
 */
#include "Engine/Core/Asset.h"

namespace Engine {

ENGINE_REGISTER(Asset)

void Asset::Reflect(TypeBuilder<Asset>&) {}

namespace {
AssetSource*& CurrentSource() {
    static AssetSource* source = nullptr;
    return source;
}
}  // namespace

AssetSource* AssetSource::Current() { return CurrentSource(); }
void AssetSource::Current(AssetSource* source) { CurrentSource() = source; }

}  // namespace Engine
