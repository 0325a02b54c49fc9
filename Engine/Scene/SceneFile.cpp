/*
 * Turns the JSON text of scenes and templates into detached object hierarchies, and hierarchies
 * back into JSON. Each parse uses one FileLoader in two passes: ParseObject builds the objects and
 * collects ids and references, then ResolveAll turns the references into pointers, so a reference
 * may name an object that comes later in the text. A bad value is first reported as a FieldError,
 * which knows only the problem, and is rethrown as a LoadError that also says where it is. The set
 * of templates in progress is shared by all loaders. Dumping is a separate walk and shares no
 * state with loading.
 */
#include "Engine/Scene/SceneFile.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Core/JsonText.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Template.h"

namespace Engine::SceneFile {
namespace {

// Deepest nesting of children, counting those of the templates a file places; far above any
// authored scene, and the most templates being loaded inside one another.
constexpr int MaxObjectDepth = 100;

// Levels of children below object, counted without recursion.
int Height(const GameObject& object) {
    // An explicit stack holds each object with its level, starting at 0, so a lone object gives 0
    // and one with a child and a grandchild gives 2.
    int height = 0;
    std::vector<std::pair<const GameObject*, int>> pending{{&object, 0}};
    while (!pending.empty()) {
        // Taken by value, because pop_back destroys the entry it came from.
        const auto [next, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const auto& child : next->children()) pending.emplace_back(child.get(), level + 1);
    }
    return height;
}

// Template paths being loaded right now, to refuse a template that contains itself.
std::unordered_set<std::string>& TemplatesInProgress() {
    // One set for the whole program, since each ParseTemplate call makes its own FileLoader and
    // nested loads have no other state in common.
    static std::unordered_set<std::string> paths;
    return paths;
}

// Loads one file. Call ParseObject for each root first, then ResolveAll while those objects are
// still alive, because the id tables hold plain pointers to them.
class FileLoader final : public LoadContext {
public:
    explicit FileLoader(std::string fileName) : _file(std::move(fileName)) {}

    // Builds one object and, by recursion, its children. parentPath is empty for a root, otherwise
    // the names above joined by '/', and serves error messages. The object is made first, empty or
    // as a copy of a template, and the other keys are then applied on top of it, which is what
    // makes them overrides.
    std::unique_ptr<GameObject> ParseObject(const Json& j, const std::string& parentPath) {
        if (!j.is_object()) Fail(parentPath.empty() ? "(root)" : parentPath, "", "", "an object must be a JSON object");
        // With a template and no name the string stays empty, and the copy keeps the name of the
        // template's root. A name that is not a string also takes the default here and is refused
        // in the loop below.
        const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                             : (j.contains("template") ? std::string() : "GameObject");
        std::unique_ptr<GameObject> object;
        if (j.contains("template")) object = InstantiateTemplate(j["template"], parentPath.empty() ? name : parentPath + "/" + name);
        else object = std::make_unique<GameObject>(name);
        if (!name.empty()) object->name(name);
        // Read back from the object, so that an unnamed template copy is reported under the name
        // it really has.
        const std::string path = parentPath.empty() ? object->name() : parentPath + "/" + object->name();

        // The name and the template were used before the loop, because the other keys need the
        // object and its path, in whatever order the keys come.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            if (key == "name") {
                if (!value.is_string()) Fail(path, "", "name", "expected a string");
            } else if (key == "template") {
            } else if (key == "id") {
                if (!value.is_string()) Fail(path, "", "id", "expected a string");
                // emplace keeps the first entry and gives false for a second with the same id. The
                // stored pointer stays good when the unique_ptr is handed to its owner, as the
                // object itself does not move.
                if (!_objects.emplace(value.get<std::string>(), object.get()).second)
                    Fail(path, "", "id", "the id \"" + value.get<std::string>() + "\" is used twice");
            } else if (key == "active") {
                if (!value.is_boolean()) Fail(path, "", "active", "expected true or false");
                object->SetActive(value.get<bool>());
            } else if (key == "layer") {
                if (!value.is_number_integer() || value < 0 || value > 31)
                    Fail(path, "", "layer", "expected a whole number from 0 to 31");
                object->layer(value.get<int>());
            } else if (key == "transform") {
                ReadTransform(value, object->transform(), path);
            } else if (key == "components") {
                if (!value.is_array()) Fail(path, "", "components", "expected an array");
                for (const Json& c : value) ReadComponent(c, *object, path);
            } else if (key == "children") {
                if (!value.is_array()) Fail(path, "", "children", "expected an array");
                // _depth becomes the level of the children about to be read, 1 for those of a
                // root, so level 100 is accepted and 101 refused. An empty array adds no level. An
                // exception skips the decrease below, but it also ends the use of this loader.
                if (!value.empty() && ++_depth > MaxObjectDepth)
                    Fail(path, "", "children", "objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
                for (const Json& c : value) object->AppendDetachedChild(ParseObject(c, path));
                if (!value.empty()) --_depth;
            } else {
                // Refusing unknown keys turns a misspelt one into an error instead of a setting
                // that is silently dropped.
                Fail(path, "", key, "unknown key (expected name, id, active, layer, transform, components, children or template)");
            }
        }
        return object;
    }

    // Second pass, for when all objects of the file exist. The assign step may refuse the object
    // found with a FieldError, which gets the place stored with the reference; Resolve puts that
    // place into its own errors.
    void ResolveAll() {
        for (auto& pending : _pending) {
            Object* found = Resolve(pending.value, *pending.wanted, pending.where);
            try {
                pending.assign(found);
            } catch (const FieldError& e) {
                throw LoadError(pending.where + ": " + e.what());
            }
        }
        _pending.clear();
    }

    // Stores the reference instead of looking it up, as its target may not be built yet. The value
    // and _where are copied, because _where moves on with the next field; wanted is kept by
    // address and must outlive ResolveAll.
    void DeferReference(const Json& value, const TypeInfo& wanted, std::function<void(Object*)> assign) override {
        _pending.push_back({value, &wanted, std::move(assign), _where});
    }

    // Failures are FieldErrors because this method does not know which object or field asked; the
    // callers add that. The result is not null, so they use it without a check.
    std::shared_ptr<Object> LoadAsset(const std::string& path, const TypeInfo& wanted) override {
        AssetSource* source = AssetSource::Current();
        if (!source) throw FieldError("no packaged resources to load \"" + path + "\" from");
        auto asset = source->LoadAsset(path, wanted);
        if (!asset) throw FieldError("no " + wanted.name() + " asset at \"" + path + "\"");
        return asset;
    }

private:
    struct Pending {
        Json value;
        const TypeInfo* wanted;
        std::function<void(Object*)> assign;
        std::string where;
    };

    // Joins the place and the message, leaving out an empty component or field, as in "a.json:
    // object Room/Door: field layer: expected a whole number from 0 to 31". It does not return, so
    // code after a failed check can rely on the condition.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& component, const std::string& field,
                           const std::string& message) const {
        std::string text = _file + ": object " + objectPath;
        if (!component.empty()) text += ": component " + component;
        if (!field.empty()) text += ": field " + field;
        throw LoadError(text + ": " + message);
    }

    // Copies the template's hierarchy, so the keys of the instance are applied to the copy and not
    // to the loaded asset.
    std::unique_ptr<GameObject> InstantiateTemplate(const Json& value, const std::string& path) {
        if (!value.is_string()) Fail(path, "", "template", "expected a template path");
        const std::string templatePath = value.get<std::string>();
        std::shared_ptr<Object> asset;
        try {
            asset = LoadAsset(templatePath, Template::StaticType());
        } catch (const FieldError& e) {
            Fail(path, "", "template", e.what());
        }
        // The cast relies on the asset having been requested as a Template. The shared pointer
        // above keeps root alive while it is copied.
        const GameObject& root = *static_cast<Template&>(*asset).root();
        // The template's own levels are added to the level it is placed at: at level 97 a height
        // of 3 ends at 100 and passes, at level 98 it would reach 101 and is refused before
        // anything is copied.
        if (_depth + Height(root) > MaxObjectDepth)
            Fail(path, "", "template", "objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels with those of \"" +
                                           templatePath + "\"");
        HierarchyCopier copier;
        return copier.Copy(root);
    }

    // Sets just the keys that are present; the other values stay as the object or template copy
    // has them.
    void ReadTransform(const Json& j, Transform& t, const std::string& path) {
        if (!j.is_object()) Fail(path, "", "transform", "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            _where = _file + ": object " + path + ": transform." + it.key();
            try {
                if (it.key() == "position") {
                    Vector3 v;
                    FieldCodec<Vector3>::Read(it.value(), v, *this);
                    t.localPosition(v);
                } else if (it.key() == "rotation") {
                    Quaternion q;
                    FieldCodec<Quaternion>::Read(it.value(), q, *this);
                    t.localRotation(q);
                } else if (it.key() == "scale") {
                    Vector3 v;
                    FieldCodec<Vector3>::Read(it.value(), v, *this);
                    t.localScale(v);
                } else {
                    throw FieldError("unknown key (expected position, rotation or scale)");
                }
            } catch (const FieldError& e) {
                Fail(path, "", "transform." + it.key(), e.what());
            }
        }
    }

    // The type is checked before anything is added: it must be registered, creatable and a
    // component, but not a transform, since every object already has one. Each entry adds a
    // component; one that came with a template is not looked up or changed here.
    void ReadComponent(const Json& j, GameObject& object, const std::string& path) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            Fail(path, "", "components", "each component needs a \"type\"");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) Fail(path, typeName, "", "unknown component type");
        if (!type->IsA(Component::StaticType()) || type->IsA(Transform::StaticType()))
            Fail(path, typeName, "", "not a component that can be added");
        if (!type->CanCreate()) Fail(path, typeName, "", "an abstract type cannot be created");
        Component* component = object.AddComponent(*type);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "id") {
                if (!it.value().is_string()) Fail(path, typeName, "id", "expected a string");
                // Component ids have a table of their own, so one may equal an object's id.
                // Resolve searches the components first, so the component is then the one found.
                if (!_components.emplace(it.value().get<std::string>(), component).second)
                    Fail(path, typeName, "id", "the id \"" + it.value().get<std::string>() + "\" is used twice");
            } else if (key == "fields") {
                ReadFields(it.value(), *component, path, typeName);
            } else {
                Fail(path, typeName, key, "unknown key (expected type, id or fields)");
            }
        }
    }

    // Reads the fields given and leaves the others as the new component has them. _where is set
    // before each read because a reader may call DeferReference, which copies it.
    void ReadFields(const Json& fields, Component& component, const std::string& path, const std::string& typeName) {
        if (!fields.is_object()) Fail(path, typeName, "fields", "expected an object");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* field = component.type().FindField(it.key());
            if (!field) Fail(path, typeName, it.key(), "unknown field");
            _where = _file + ": object " + path + ": component " + typeName + ": field " + it.key();
            try {
                field->read(component, it.value(), *this);
            } catch (const FieldError& e) {
                Fail(path, typeName, it.key(), e.what());
            } catch (const LoadError& e) {
                // A field that loads a template can fail inside that template's file. The inner
                // message already names its place, and the outer place is put in front of it.
                Fail(path, typeName, it.key(), e.what());
            }
        }
    }

    // Turns one stored reference into a pointer of the wanted type or throws. A ref is looked up
    // in this file's tables, while a template reference points into the template's own hierarchy,
    // not into a copy.
    Object* Resolve(const Json& value, const TypeInfo& wanted, const std::string& where) {
        if (value.is_null()) return nullptr;
        // Throws on every call; the Object* return type lets it stand in return statements and in
        // the conditional expressions of Pick.
        const auto fail = [&](const std::string& message) -> Object* { throw LoadError(where + ": " + message); };
        if (!value.is_object()) return fail("expected a reference {\"ref\": id} or {\"template\": path}");
        const TypeInfo* componentType = nullptr;
        // Narrows a reference to an object or template down to one component. A ref that names a
        // component by its own id is checked against wanted alone, but an unknown type name is
        // still an error.
        if (value.contains("component")) {
            if (!value["component"].is_string()) return fail("\"component\" must be a type name");
            componentType = TypeRegistry::Find(value["component"].get<std::string>());
            if (!componentType) return fail("unknown component type \"" + value["component"].get<std::string>() + "\"");
        }
        if (value.contains("ref")) {
            if (!value["ref"].is_string()) return fail("\"ref\" must be an id");
            const std::string id = value["ref"].get<std::string>();
            if (auto c = _components.find(id); c != _components.end()) {
                if (!c->second->type().IsA(wanted)) return fail("the component \"" + id + "\" is not a " + wanted.name());
                return c->second;
            }
            auto o = _objects.find(id);
            if (o == _objects.end()) return fail("no object with the id \"" + id + "\" in this file");
            return Pick(*o->second, wanted, componentType, "\"" + id + "\"", fail);
        }
        if (value.contains("template")) {
            if (!value["template"].is_string()) return fail("\"template\" must be a path");
            const std::string path = value["template"].get<std::string>();
            std::shared_ptr<Object> asset;
            try {
                asset = LoadAsset(path, Template::StaticType());
            } catch (const FieldError& e) {
                return fail(e.what());
            }
            // Holds the asset while the loader lives, so the pointer into its hierarchy is still
            // good when ResolveAll passes it to assign.
            _templates.push_back(asset);
            return Pick(*static_cast<Template&>(*asset).root(), wanted, componentType, "the template \"" + path + "\"", fail);
        }
        return fail("expected a reference {\"ref\": id} or {\"template\": path}");
    }

    template <class Fail>
    Object* Pick(GameObject& object, const TypeInfo& wanted, const TypeInfo* componentType, const std::string& what,
                 const Fail& fail) {
        // The type is compared before the lookup, so an unsuitable type is reported as such and
        // not as a missing component.
        if (componentType) {
            if (!componentType->IsA(wanted)) return fail(componentType->name() + " is not a " + wanted.name());
            Component* c = object.GetComponent(*componentType);
            return c ? c : fail(what + " has no " + componentType->name());
        }
        // Also true when wanted is a base type of GameObject: such a field gets the object itself,
        // not one of its components.
        if (GameObject::StaticType().IsA(wanted)) return &object;
        Component* c = object.GetComponent(wanted);
        return c ? c : fail(what + " has no " + wanted.name());
    }

    std::string _file;
    std::string _where;
    // Level of the object being parsed, 0 for a root.
    int _depth = 0;
    std::unordered_map<std::string, GameObject*> _objects;
    std::unordered_map<std::string, Component*> _components;
    std::vector<Pending> _pending;
    std::vector<std::shared_ptr<Object>> _templates;
};

Json ParseText(const std::string& fileName, std::string_view text) {
    Json j;
    std::string error;
    if (!ParseJsonText(text, j, &error)) throw LoadError(fileName + ": " + error);
    return j;
}

// Keeps a file name in the set for one ParseTemplate call. The destructor takes it out on errors
// too; a name left behind would make the next load of that file look like a template containing
// itself.
class InProgress {
public:
    explicit InProgress(const std::string& file) : _file(file) {
        // With 100 names in the set one more is refused. This bounds long chains of different
        // templates, which the insert below does not catch.
        if (TemplatesInProgress().size() >= MaxObjectDepth)
            throw LoadError(file + ": templates placed inside one another more than " + std::to_string(MaxObjectDepth) + " deep");
        // A constructor that throws runs no destructor, so the entry found here, which belongs to
        // the outer load, stays in the set.
        if (!TemplatesInProgress().insert(file).second) throw LoadError(file + ": the template contains itself");
    }
    ~InProgress() { TemplatesInProgress().erase(_file); }

private:
    std::string _file;
};

}  // namespace

std::vector<std::unique_ptr<GameObject>> ParseScene(const std::string& fileName, std::string_view text) {
    const Json j = ParseText(fileName, text);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw LoadError(fileName + ": a scene file is {\"objects\": [...]}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") throw LoadError(fileName + ": unknown key \"" + it.key() + "\" (a scene file is {\"objects\": [...]})");
    // One loader serves all roots, so references can go from one root's hierarchy to another's and
    // ids must be unique across the file.
    FileLoader loader(fileName);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const Json& o : j["objects"]) roots.push_back(loader.ParseObject(o, ""));
    loader.ResolveAll();
    return roots;
}

std::unique_ptr<GameObject> ParseTemplate(const std::string& fileName, std::string_view text) {
    // Must outlive both passes, because ParseObject and ResolveAll can each load further
    // templates.
    InProgress guard(fileName);
    const Json j = ParseText(fileName, text);
    FileLoader loader(fileName);
    auto root = loader.ParseObject(j, "");
    loader.ResolveAll();
    // Comes last so that it works on the finished hierarchy, with the active flags and children in
    // place.
    root->RefreshDetachedActivity();
    return root;
}

void LoadScene(Runtime& runtime, const std::string& filePath, std::string_view text) {
    // Parsed in full before NewScene is called, so a file with errors does not replace the current
    // scene.
    auto roots = ParseScene(filePath, text);
    // Without a '/' the search gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    // The scene name then ends at the first dot: "Scenes/Hall.v2.json" gives "Hall".
    std::string name = filePath.substr(filePath.find_last_of('/') + 1);
    runtime.NewScene(name.substr(0, name.find('.')));
    runtime.AdoptAll(std::move(roots));
}

namespace {
// Describes references by path, type or name. These are not the ref and template forms that
// Resolve reads. A null target fails each cast and ends as JSON null.
class Dumper final : public DumpContext {
public:
    OrderedJson Reference(const Object* target) override {
        if (auto* go = dynamic_cast<const GameObject*>(target)) return OrderedJson{{"object", go->path()}};
        if (auto* c = dynamic_cast<const Component*>(target))
            return OrderedJson{{"object", c->gameObject().path()}, {"component", c->type().name()}};
        if (auto* a = dynamic_cast<const Asset*>(target)) return a->path();
        return target ? OrderedJson(target->name()) : OrderedJson();
    }
    OrderedJson AssetPath(const Object* asset) override { return Reference(asset); }
};

// Recurses into the children. Layer 0 and empty lists are left out to keep the dump short, while
// the name, active flag and transform are written for each object.
OrderedJson DumpObject(const GameObject& object, Dumper& dumper) {
    OrderedJson o;
    o["name"] = object.name();
    o["active"] = object.activeSelf();
    if (object.layer() != 0) o["layer"] = object.layer();
    const Transform& t = object.transform();
    const Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    o["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}, {"scale", {s.x, s.y, s.z}}};
    OrderedJson components = OrderedJson::array();
    // Starts at 1 because the first component is the transform, already written above.
    for (size_t i = 1; i < object.components().size(); ++i) {
        const Component& c = *object.components()[i];
        OrderedJson fields = OrderedJson::object();
        for (const FieldInfo* f : c.type().AllFields()) fields[f->name] = f->write(c, dumper);
        components.push_back({{"type", c.type().name()}, {"fields", fields}});
    }
    if (!components.empty()) o["components"] = components;
    if (!object.children().empty()) {
        OrderedJson children = OrderedJson::array();
        for (const auto& child : object.children()) children.push_back(DumpObject(*child, dumper));
        o["children"] = children;
    }
    return o;
}
}  // namespace

OrderedJson Dump(const GameObject& object) {
    Dumper dumper;
    return DumpObject(object, dumper);
}

}  // namespace Engine::SceneFile
