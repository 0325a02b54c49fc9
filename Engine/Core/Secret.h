#pragma once
#include <string>
#include <string_view>

namespace Engine {

// How a secret (an account key, an advertisement unit id) appears where people can read it:
// "****" and its last four characters, enough to tell two apart and too little to use. "" stays "".
inline std::string MaskedSecret(std::string_view value) {
    if (value.empty()) return "";
    constexpr size_t Kept = 4;
    return "****" + std::string(value.size() > Kept ? value.substr(value.size() - Kept) : std::string_view());
}

}  // namespace Engine
