// Data assets: "<name>.asset.json" files holding {"type": "RegisteredAssetType", "fields": {...}}.
// The type is created through the type registry and its registered fields are read from the file.
#include "Engine/Core/JsonText.h"
#include "Engine/Core/Type.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Scene/Template.h"

namespace Engine {
namespace {

// Fields of a data asset may name other assets by path and templates ({"template": path}, or with
// "component": type for one of its components); there are no scene objects to refer to.
class DataAssetContext final : public LoadContext {
public:
    explicit DataAssetContext(Resources& resources) : _resources(resources) {}

    // Nothing is put off here, despite the name: the template is loaded at once and assign runs
    // before the call returns. Each failure is a FieldError, which LoadDataAsset turns into a
    // LoadError with the file and field in front.
    void DeferReference(const Json& value, const TypeInfo& wanted, std::function<void(Object*)> assign) override {
        // contains is false for anything but a JSON object, so a plain string or number ends in
        // this error too.
        if (!value.contains("template"))
            throw FieldError("a data asset cannot refer to scene objects; use an asset path or {\"template\": path}");
        if (!value["template"].is_string()) throw FieldError("\"template\" must be a path");
        const std::string path = value["template"].get<std::string>();
        auto found = _resources.Load<Template>(path);
        if (!found || !found->root()) throw FieldError("no template at \"" + path + "\"");
        GameObject& root = *found->root();
        if (value.contains("component")) {
            // A "component" that is not a string and a name that is not registered both give null
            // here and share the error below.
            const TypeInfo* type = value["component"].is_string() ? TypeRegistry::Find(value["component"].get<std::string>()) : nullptr;
            if (!type) throw FieldError("\"component\" must name a registered component type");
            // Checked before assign, which takes a plain Object* and is told nothing about the
            // actual type.
            if (!type->IsA(wanted)) throw FieldError(type->name() + " is not a " + wanted.name());
            Component* component = root.GetComponent(*type);
            if (!component) throw FieldError("the template \"" + path + "\" has no " + type->name());
            assign(component);
            return;
        }
        // True when the field wants a GameObject or one of its base types; the root itself is then
        // the answer. Any other wanted type is looked up as a component of the root.
        if (GameObject::StaticType().IsA(wanted)) {
            assign(&root);
            return;
        }
        Component* component = root.GetComponent(wanted);
        if (!component) throw FieldError("the template \"" + path + "\" has no " + wanted.name());
        assign(component);
    }

    std::shared_ptr<Object> LoadAsset(const std::string& path, const TypeInfo& wanted) override {
        // A null result becomes a FieldError, so a wrong path fails the load instead of leaving
        // the field empty.
        auto asset = _resources.LoadAsset(path, wanted);
        if (!asset) throw FieldError("no " + wanted.name() + " asset at \"" + path + "\"");
        return asset;
    }

private:
    Resources& _resources;
};

// Goes from the text to the type and then to the fields. All checks on the type come before
// Create, so a file with a bad type fails without an object being made. If a field fails later,
// the exception releases the half-filled asset and the caller gets none of it.
std::shared_ptr<Asset> LoadDataAsset(const std::filesystem::path& file, const std::string&) {
    const std::string where = file.string();
    const std::string text = ReadResourceFile(file);
    Json j;
    std::string parseError;
    if (!ParseJsonText(text, j, &parseError)) throw LoadError(where + ": " + parseError);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw LoadError(where + ": a data asset is {\"type\": \"TypeName\", \"fields\": {...}}");
    // Strict on purpose of the format: a misspelt "field" would otherwise load as an asset with
    // default values and no message.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") throw LoadError(where + ": unknown key \"" + it.key() + "\" (expected type and fields)");

    const std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw LoadError(where + ": unknown type \"" + typeName + "\"");
    if (!type->IsA(Asset::StaticType())) throw LoadError(where + ": " + typeName + " is not an asset type");
    // IsA refuses types derived from Template as well as Template itself.
    if (type->IsA(Template::StaticType())) throw LoadError(where + ": templates are .template.json files");
    // Without a factory Create returns null, and the field reads below would dereference it.
    // Define sets a factory only for types that are default constructible and not abstract.
    if (!type->CanCreate()) throw LoadError(where + ": " + typeName + " is abstract and cannot be created");

    // Create returns an Object; the IsA test above is what makes the downcast valid. release hands
    // the sole ownership over to the shared_ptr.
    std::shared_ptr<Asset> asset(static_cast<Asset*>(type->Create().release()));
    // "fields" is optional: a file with only a type gives an asset as its constructor left it. The
    // same holds for each single field the file does not name.
    if (!j.contains("fields")) return asset;
    const Json& fields = j["fields"];
    if (!fields.is_object()) throw LoadError(where + ": \"fields\" must be an object");
    DataAssetContext context(Resources::Current());
    // Json keeps object keys sorted, so fields are read in key order and not in file order: "b"
    // written before "a" is still read after it. A field's read must not rely on another having
    // come first.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* field = type->FindField(it.key());
        if (!field) throw LoadError(where + ": field " + it.key() + ": unknown field of " + typeName);
        try {
            field->read(*asset, it.value(), context);
        } catch (const FieldError& e) {
            throw LoadError(where + ": field " + it.key() + ": " + e.what());
        } catch (const Json::exception& e) {
            // Covers nlohmann's own errors, such as get<std::string>() on a number, which are not
            // FieldErrors.
            throw LoadError(where + ": field " + it.key() + ": " + e.what());
        }
    }
    return asset;
}

// The lambda runs when this constant is initialized, so nothing has to call into this code to
// register the loader; the bool only gives the initializer something to set.
[[maybe_unused]] const bool dataAssetLoaderRegistered = [] {
    Resources::RegisterLoader(".asset.json", Asset::StaticType(), LoadDataAsset);
    return true;
}();

}  // namespace
}  // namespace Engine
