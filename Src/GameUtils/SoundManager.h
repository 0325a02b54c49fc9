#pragma once
#include <map>
#include <string>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Scene/GameObject.h"
#include "GameUtils/BaseManager.h"
#include "GameUtils/SoundEffectSetup.h"
#include "GameUtils/SoundElement.h"

namespace Kappora::GameUtils {

class SoundResourcesManager;

// Plays named sound effects and one named music track from the packaged clips, as far as the
// settings asset's and the player's sound switches allow. The same effect id (clip name + key)
// plays at most once per delta seconds of game time. Effect sources and the music source are
// children of the manager, made on first use and reused.
class SoundManager : public BaseManager {
    ENGINE_OBJECT(SoundManager, BaseManager)

    inline static const std::string EFFECT_SOURCE_PREFIX = "AudioSourceEffects-";
    inline static const std::string MUSIC_SOURCE_NAME = "AudioSourceMusics";

    void PlayEffect(const std::string& song, float volume = 1.0f, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, Engine::Transform* spacialParent, float spacialMaxDistance,
                    bool loop = false, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, const SoundEffectSetup& setup);
    // Pause or resume the looping effect whose id is song.
    void PauseEffect(const std::string& song);
    void UnPauseEffect(const std::string& song);

    // Plays the named music, looping.
    void PlayMusic(const std::string& song, float volume = 0.5f);
    void PauseMusic();
    // Resumes the music when a source exists and music is allowed.
    void UnPauseMusic();
    void StopMusic();
    // After the player's music switch changed: resumes the music when it is on, pauses it when
    // off. A track asked for while music was off starts now.
    void CheckStartStopMusic();

    bool EffectsAllowed() const;
    bool MusicAllowed() const;
    // The source of an effect id or of the music, for tests and the state dump; empty when none.
    Engine::Ref<Engine::AudioSource> EffectSource(const std::string& id) const;
    const Engine::Ref<Engine::AudioSource>& musicSource() const { return _audioSourceMusics; }
    const Engine::Ref<SoundResourcesManager>& resources() const { return _rc; }

protected:
    void OnCreate() override;

private:
    // A new child object carrying a new T; named after T when name is "".
    template <class T>
    T* AddChildComponent(const std::string& name = "") {
        Engine::GameObject* child = Engine::GameObject::Create(name.empty() ? T::StaticType().name() : name, &transform());
        return child->AddComponent<T>();
    }
    Engine::AudioSource* NewSource(const std::string& name);

    Engine::Ref<Engine::AudioSource> _audioSourceMusics;
    std::map<std::string, SoundElement> _effects;
    Engine::Ref<SoundResourcesManager> _rc;
    // A track asked for while music was off, started when the player turns music on.
    std::string _pendingMusic;
    float _pendingVolume = 0.5f;
};

}  // namespace Kappora::GameUtils
