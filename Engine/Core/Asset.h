#pragma once
#include <memory>
#include <string>

#include "Engine/Core/Type.h"

namespace Engine {

// Base of packaged content loaded by path (templates, text, sprites, clips, data assets).
class Asset : public Object {
    ENGINE_OBJECT(Asset, Object)

    // The path under the packaged resources, without extension ("Maps/Map0").
    const std::string& path() const { return _path; }
    void path(std::string value) { _path = std::move(value); }

private:
    std::string _path;
};

// Where assets named by scene files come from; the packaged resources install themselves here.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The asset at path if it is of the wanted type; nullptr when there is none.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo& wanted) = 0;

    static AssetSource* Current();
    static void Current(AssetSource* source);
};

}  // namespace Engine
