#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Data/JsonRecord.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/TextAsset.h"
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Base of the loaders of packaged resources: by path, numbered runs, whole folders and JSON
// texts. Missing resources give empty values and a log line, never an error.
class AResourcesManager : public KPBehaviour {
    ENGINE_OBJECT(AResourcesManager, KPBehaviour)

    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return Engine::Resources::Current().Load<T>(path);
    }

    // path + startIndex, path + (startIndex + 1), ... up to the first one missing.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadIterator(const std::string& path, int startIndex = 0) {
        std::vector<std::shared_ptr<T>> loaded;
        for (int i = startIndex;; ++i) {
            auto resource = Load<T>(path + std::to_string(i));
            if (!resource) break;
            loaded.push_back(std::move(resource));
        }
        LogLoaded(path, loaded.size(), T::StaticType().name());
        return loaded;
    }

    // Every resource of type T in the folder, by name; a later one of the same name wins.
    template <class T>
    std::map<std::string, std::shared_ptr<T>> LoadDictionary(const std::string& path) {
        std::map<std::string, std::shared_ptr<T>> loaded;
        for (auto& resource : Engine::Resources::Current().LoadAll<T>(path))
            if (resource) loaded[resource->name()] = resource;
        LogLoaded(path, loaded.size(), T::StaticType().name());
        return loaded;
    }

    // A record read from the JSON text resource file; T's empty value when it is missing.
    template <class T>
    T LoadJson(const std::string& file) {
        auto text = Load<Engine::TextAsset>(file);
        if (!text) {
            Engine::Log::Info("[ JSON: " + file + " not found !");
            return T{};
        }
        T result{};
        std::string error;
        if (!Engine::FromJson(text->text(), result, &error)) {
            Engine::Log::Error("[ JSON: " + file + " unreadable: " + error);
            return T{};
        }
        return result;
    }

    // Unloads every unreferenced resource at the next frame; requests in one frame coalesce.
    void UnloadUnusedAssets() { _needUnload = true; }
    bool needUnload() const { return _needUnload; }

protected:
    void OnUpdate() override;

private:
    static void LogLoaded(const std::string& path, size_t count, const std::string& typeName);

    bool _needUnload = false;
};

}  // namespace Kappora
