/*
 * Turns requests for clips by name into playback on child audio sources, provided the settings
 * asset and the player's switch both permit it. The PlayEffect overloads all end in the one taking
 * a SoundEffectSetup, which keeps one source and one next-allowed time per effect id in _effects.
 * Pausing and EffectSource search that same map, so they need the full id rather than the bare
 * clip name. Music runs on a single separate source; a track refused by the switches is remembered
 * so that CheckStartStopMusic can hand it back to PlayMusic.
 */
#include "GameUtils/SoundManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Time/Clock.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/SoundResourcesManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(SoundManager)
void SoundManager::Reflect(Engine::TypeBuilder<SoundManager>&) {}

void SoundManager::OnCreate() {
    BaseManager::OnCreate();
    _rc = Engine::Ref<SoundResourcesManager>(AddChildComponent<SoundResourcesManager>());
}

// A missing manager or config counts as off, but a missing data manager counts as on, so the
// settings asset alone decides while no player choice can be read.
bool SoundManager::EffectsAllowed() const {
    if (!KPMANAGER || !KPMANAGER->kpConfig || !KPMANAGER->kpConfig->SoundEffect) return false;
    return !KPMANAGER->dataManager() || KPMANAGER->dataManager()->GetSoundEffect();
}

bool SoundManager::MusicAllowed() const {
    if (!KPMANAGER || !KPMANAGER->kpConfig || !KPMANAGER->kpConfig->SoundMusic) return false;
    return !KPMANAGER->dataManager() || KPMANAGER->dataManager()->GetSoundMusic();
}

Engine::AudioSource* SoundManager::NewSource(const std::string& name) {
    Engine::AudioSource* source = AddChildComponent<Engine::AudioSource>(name);
    // Sound must start from an explicit Play or PlayOneShot, not from the creation of the source.
    source->playOnAwake(false);
    return source;
}

// Pitch, loop and placement keep the defaults of SoundEffectSetup.
void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, Engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = Engine::Ref<Engine::Transform>(spacialParent);
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    if (!EffectsAllowed()) return;
    if (!_rc || !_rc->effects.contains(song)) {
        Engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    const std::shared_ptr<Engine::AudioClip>& clip = _rc->effects.at(song);
    const std::string id = song + setup.key;
    const float now = Engine::Time::time();
    auto found = _effects.find(id);
    // A refused call returns before the stored time is touched, so rapid repeats do not prolong
    // the wait. With delta 0.03, a play at time 2.00 stores 2.03: a call at 2.02 is dropped and
    // one at 2.05 plays.
    if (found != _effects.end() && now < found->second.time) return;

    // On an id's first play this inserts an entry with an empty source, which the next check
    // fills.
    SoundElement& element = _effects[id];
    // A source placed under a scene node goes with that node; the id then gets a new one.
    if (!element.audioSource) element.audioSource = Engine::Ref<Engine::AudioSource>(NewSource(EFFECT_SOURCE_PREFIX + song));
    element.time = now + setup.delta;
    Engine::AudioSource& source = *element.audioSource;
    source.volume(setup.volume);
    source.pitch(setup.pitch);
    if (setup.spacialParent) {
        source.transform().SetParent(setup.spacialParent.get(), false);
        source.transform().localPosition({0, 0, 0});
        source.maxDistance(setup.spacialMaxDistance);
        source.spatialBlend(1.0f);
    }
    // A loop is set up on the source itself because PauseEffect and UnPauseEffect refuse a source
    // whose loop flag is off.
    if (setup.loop) {
        source.clip(clip);
        source.loop(true);
        source.Play();
    } else {
        source.PlayOneShot(clip);
    }
}

void SoundManager::PauseEffect(const std::string& song) {
    // The argument is matched against the effect id: clip "engine" played with key "2" is found as
    // "engine2", not as "engine".
    auto found = _effects.find(song);
    if (found == _effects.end() || !found->second.audioSource || !found->second.audioSource->loop()) {
        Engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + song);
        return;
    }
    found->second.audioSource->Pause();
}

void SoundManager::UnPauseEffect(const std::string& song) {
    auto found = _effects.find(song);
    if (found == _effects.end() || !found->second.audioSource || !found->second.audioSource->loop()) {
        Engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + song);
        return;
    }
    found->second.audioSource->UnPause();
}

Engine::Ref<Engine::AudioSource> SoundManager::EffectSource(const std::string& id) const {
    auto found = _effects.find(id);
    return found == _effects.end() ? Engine::Ref<Engine::AudioSource>() : found->second.audioSource;
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    if (!MusicAllowed()) {
        // One request is kept at most; a later refused one overwrites it.
        _pendingMusic = song;
        _pendingVolume = volume;
        return;
    }
    // A permitted request cancels the waiting one, so an outdated track cannot start later.
    _pendingMusic.clear();
    if (!_audioSourceMusics) {
        _audioSourceMusics = Engine::Ref<Engine::AudioSource>(NewSource(MUSIC_SOURCE_NAME));
        _audioSourceMusics->loop(true);
    }
    if (!_rc || !_rc->musics.contains(song)) {
        Engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        return;
    }
    _audioSourceMusics->clip(_rc->musics.at(song));
    _audioSourceMusics->volume(volume);
    _audioSourceMusics->Play();
}

void SoundManager::PauseMusic() {
    if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
    // Pausing needs no permission, but resuming does, or music would return while switched off.
    if (_audioSourceMusics && MusicAllowed()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
    // Dropping the clip but keeping the source preserves its loop setting for the next PlayMusic.
    if (_audioSourceMusics) _audioSourceMusics->clip(nullptr);
}

void SoundManager::CheckStartStopMusic() {
    // Without a source there is nothing to pause or resume, so the one thing left to do is start a
    // waiting track.
    if (!_audioSourceMusics) {
        if (_pendingMusic.empty() || !MusicAllowed()) return;
        const std::string song = _pendingMusic;  // PlayMusic clears the pending request
        PlayMusic(song, _pendingVolume);
        return;
    }
    const bool on = !KPMANAGER || !KPMANAGER->dataManager() || KPMANAGER->dataManager()->GetSoundMusic();
    if (on) _audioSourceMusics->UnPause();
    else _audioSourceMusics->Pause();
}

}  // namespace Kappora::GameUtils
