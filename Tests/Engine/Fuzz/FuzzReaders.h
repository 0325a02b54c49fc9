#pragma once
// What each reader of outside input must do with any input, shared by the mutation loop of the
// tests (FuzzTest.cpp) and the libFuzzer programs (Tools/fuzz). A check returns true for input
// the reader takes and false for input it refuses with its own error; input that shows a fault (an
// error of the wrong kind or without what the reader promises to say, a record that loses or
// changes something, a store that opens but cannot save) throws Finding. A crash, a hang or a
// sanitizer report is a fault too, found by whoever runs the check.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Fuzz {

struct Finding : std::logic_error {
    using std::logic_error::logic_error;
};

// The packaged resources folder.
std::filesystem::path Packaged();
// The inputs each reader's mutations start from: packaged content and inputs built here, for the
// readers "json", "arguments", "scene", "asset", "gltf", "png", "svg" and "store".
std::vector<std::string> Seeds(const std::string& reader);

// JSON text as a record (the number, enumeration and nesting rules) and as an input script.
bool JsonRecord(const std::string& input);
// Command-line arguments, one a line: read into options within their documented ranges, or
// refused with a message that names the argument.
bool Arguments(const std::string& input);
// A scene file when the text names "objects", otherwise a template, read against the packaged
// resources (installed on first use).
bool SceneOrTemplate(const std::string& input);
// A data asset (*.asset.json) loaded through the resources as if it were packaged beside the
// packaged content, which it may name.
bool DataAsset(const std::string& input);
// A glTF or binary glTF model written to file (any pictures inside it are decoded too).
bool GltfModel(const std::string& input, const std::filesystem::path& file);
// A PNG or SVG picture written to file (.png or .svg), its pixels decoded.
bool Picture(const std::string& input, const std::filesystem::path& file);
// The bytes of a store's database written into the empty directory, then opened, written to,
// saved and opened again. The directory is emptied afterwards.
bool DamagedStore(const std::string& input, const std::filesystem::path& directory);

}  // namespace Engine::Fuzz
