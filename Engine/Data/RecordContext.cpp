/*
 * Supplies the context that field codecs call back into when a record holds assets or object
 * references.
 */
#include "Engine/Data/RecordContext.h"

#include "Engine/Core/Asset.h"

namespace Engine {

void RecordContext::DeferReference(const Json&, const TypeInfo& wanted, std::function<void(Object*)>) {
    throw FieldError("a JSON record cannot refer to a " + wanted.name() + " object");
}

std::shared_ptr<Object> RecordContext::LoadAsset(const std::string& path, const TypeInfo& wanted) {
    AssetSource* source = AssetSource::Current();
    // Having no current source ends in the same error as a missing asset.
    auto asset = source ? source->LoadAsset(path, wanted) : nullptr;
    if (!asset) throw FieldError("no " + wanted.name() + " asset at \"" + path + "\"");
    return asset;
}

OrderedJson RecordContext::Reference(const Object*) { return nullptr; }

OrderedJson RecordContext::AssetPath(const Object* asset) {
    // The cast gives null for a null pointer and for an object that is not an Asset; both are
    // written as JSON null.
    const auto* a = dynamic_cast<const Asset*>(asset);
    return a ? OrderedJson(a->path()) : OrderedJson();
}

}  // namespace Engine
