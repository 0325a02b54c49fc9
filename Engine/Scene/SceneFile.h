#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Scene/GameObject.h"

namespace Engine {

class Runtime;

// A scene or template file that could not be loaded: the message names the file, the object
// path, the component and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Scenes and templates as JSON. An object is
//   {"name": "Cauldron", "id": "cauldron", "active": true, "layer": 8,
//    "transform": {"position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z]},
//    "components": [{"type": "Cauldron", "id": "...", "fields": {...}}],
//    "children": [...]}
// or an instance of a template, {"template": "Path", ...} with the same keys as overrides and
// additions. A scene file is {"objects": [...]}; a template file is one object. References are
// {"ref": id} (with "component": type to pick one of several), or {"template": path}.
namespace SceneFile {

// Builds the scene's root objects, detached; throws LoadError.
std::vector<std::unique_ptr<GameObject>> ParseScene(const std::string& fileName, std::string_view text);
// Builds a template's root object, detached; throws LoadError.
std::unique_ptr<GameObject> ParseTemplate(const std::string& fileName, std::string_view text);
// Builds a scene file's text (read with ReadResourceFile, as every packaged file) into a fresh
// active scene named after the file and runs the creation steps; throws LoadError.
void LoadScene(Runtime& runtime, const std::string& filePath, std::string_view text);

// The object, its components' fields and its children, as JSON (for state dumps and tools).
OrderedJson Dump(const GameObject& object);

}  // namespace SceneFile
}  // namespace Engine
