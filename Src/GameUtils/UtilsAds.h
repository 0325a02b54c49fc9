#pragma once
#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Data/JsonRecord.h"
#include "GameUtils/AdJson.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Builds and sends the cross-promotion box's backend requests: the advertisement request, and the
// display and click events. Nothing is sent while the game has no backend key.
class UtilsAds : public BaseManager {
    ENGINE_OBJECT(UtilsAds, BaseManager)

    // The advertisement, or nothing when the request failed or its answer was unreadable.
    using OnComplete = std::function<void(const std::optional<AdJson>& ad)>;

    void RequestAd(OnComplete action);
    void DisplayAd();
    void ClickAd();

    // The URL of an event ("request", "display" or "click"); once an advertisement is stored on
    // the box, its four "ads_" keys follow the common query.
    std::string EventUrl(const std::string& event) const;

    // The member "data" of the JSON object str as a T; nothing (and a logged error) when str is
    // not such an object.
    template <class T>
    static std::optional<T> JsonToObject(const std::string& str) {
        Engine::Json j;
        if (!Engine::ParseJsonText(str, j, nullptr) || !j.is_object() || !j.contains("data") || !j["data"].is_object()) {
            Engine::Log::Error("[ADS] unreadable advertisement answer: not a JSON object with an object \"data\"");
            return std::nullopt;
        }
        T out;
        std::string error;
        if (!Engine::FromJson(j["data"].dump(), out, &error)) {
            Engine::Log::Error("[ADS] unreadable advertisement answer: " + error);
            return std::nullopt;
        }
        return out;
    }

private:
    bool HasBackendKey() const;
};

}  // namespace Kappora::GameUtils
