#pragma once
// The services root with its data store, sound, vibration and localisation services, over
// packaged content written into a temporary folder by each test; an in-memory store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::Testing {

inline const char* kServicesScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Sound", "components": [{"type": "SoundManager"}]},
    {"name": "Vibration", "components": [{"type": "VibrationManager"}]},
    {"name": "I18n", "components": [{"type": "I18nManager",
       "fields": {"i18NResourcesManager": {"ref": "texts", "component": "I18nResourcesManager"}}}],
     "children": [{"name": "I18nResources", "id": "texts", "components": [{"type": "I18nResourcesManager"}]}]}]}
]})";

// A mono 16-bit PCM WAV file of the given length, silent.
inline std::string SilentWav(double seconds, int rate = 8000) {
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t bytes = static_cast<uint32_t>(seconds * rate) * 2;
    std::string out = "RIFF";
    put(out, 36 + bytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(rate), 4);
    put(out, static_cast<uint32_t>(rate) * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, bytes, 4);
    return out + std::string(bytes, '\0');
}

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture()
        : _store(Engine::Store::InMemory()),
          _root(std::filesystem::temp_directory_path() /
                ("kappora_services_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        Engine::Store::Current(_store.get());
        Engine::AudioSystem::UseSilentBackend(true);
        std::filesystem::create_directories(_root);
    }
    ~ServicesFixture() override {
        runtime.reset();
        _resources.reset();
        Engine::Store::Current(nullptr);
        std::filesystem::remove_all(_root);
    }

    // A packaged file, by its path under the resources folder with its extension.
    void Write(const std::string& file, const std::string& content) {
        const auto path = _root / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // Installs the packaged files written so far and loads the scene, its root holding a
    // settings asset with every feature on.
    void Load(const char* scene = kServicesScene) {
        runtime.reset();
        _resources.reset();
        _resources = std::make_unique<Engine::Resources>(_root);
        runtime = std::make_unique<Engine::Runtime>();
        auto roots = Engine::SceneFile::ParseScene("test.scene.json", scene);
        config = std::make_shared<GameUtils::KPConfig>();
        config->SoundEffect = config->SoundMusic = config->Vibration = true;
        for (auto& root : roots)
            if (auto* services = root->GetComponent<GameUtils::KPManager>()) services->kpConfig = config;
        runtime->AdoptAll(std::move(roots));
    }
    // The player's language as a previous run left it in the store.
    static void StoreLanguage(const std::string& code) { Engine::Prefs::SetString(GameUtils::KPDataManager::LANGUAGE + "1", code); }
    void Frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime->Step(dt);
    }
    GameUtils::KPManager& services() { return *GameUtils::KPManager::instance; }
    GameUtils::KPDataManager& data() { return *services().dataManager(); }

    std::unique_ptr<Engine::Store> _store;
    std::filesystem::path _root;
    std::unique_ptr<Engine::Resources> _resources;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<GameUtils::KPConfig> config;
};

}  // namespace Kappora::Testing
