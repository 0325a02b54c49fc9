#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

// One value of the persistent store; the alternative kept is the type it was written with.
using StoreValue = std::variant<int, float, std::string>;

// Changes waiting for the next commit: a value to write, or nullopt for a deleted key.
using StoreChanges = std::map<std::string, std::optional<StoreValue>>;

}  // namespace Engine
