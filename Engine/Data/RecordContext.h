#pragma once
#include "Engine/Core/Type.h"

namespace Engine {

// Reads and writes plain JSON records: assets go by path (loaded from the current AssetSource),
// references to objects are refused on reading and written as null.
class RecordContext final : public LoadContext, public DumpContext {
public:
    void DeferReference(const Json& value, const TypeInfo& wanted, std::function<void(Object*)> assign) override;
    std::shared_ptr<Object> LoadAsset(const std::string& path, const TypeInfo& wanted) override;
    OrderedJson Reference(const Object* target) override;
    OrderedJson AssetPath(const Object* asset) override;
};

}  // namespace Engine
