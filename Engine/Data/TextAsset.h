#pragma once
#include <string>

#include "Engine/Core/Asset.h"

namespace Engine {

// A packaged text file (".txt" or ".json"), kept as it was written.
class TextAsset final : public Asset {
    ENGINE_OBJECT(TextAsset, Asset)

    const std::string& text() const { return _text; }
    void text(std::string value) { _text = std::move(value); }

private:
    std::string _text;
};

}  // namespace Engine
