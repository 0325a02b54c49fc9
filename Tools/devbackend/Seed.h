#pragma once
#include <filesystem>
#include <string>

namespace DevBackend {

class BackendStore;

// Puts the cross-promotion records and settings records of a seed file into the store, replacing
// the stored ones with the same ids. The file is JSON:
//   {"promos": [{"video_id", "game_key", "game_id", "link", "video", "name"}, ...],
//    "settings": [{"game_key", "app_id", "record": {"data": {...}}}, ...]}
// Every record is checked first; on a fault nothing is stored and error names the file and place.
bool LoadSeed(const std::filesystem::path& file, BackendStore& store, std::string* error);

}  // namespace DevBackend
