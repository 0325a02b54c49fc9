/*
 * Owns the SDL mixer device and lends its channels and single music stream to the sources that
 * play. Each frame, unless paused, the early update moves the sources' plays forward in time; the
 * late update then applies volume and panning for the current listener. Without a device the same
 * updates run, but acquiring a channel or the music stream fails and releasing one does nothing.
 */
#include "Engine/Audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Log.h"
#include "Engine/Time/Clock.h"

namespace Engine {
namespace {
bool& SilentRequested() {
    static bool silent = false;
    return silent;
}
// Nonzero only while a system holds the device. The value comes from OpenedCount, which is not
// reset on closing, so open, close and open again gives 1, 0, 2 and no number is reused.
uint64_t& Generation() {
    static uint64_t generation = 0;
    return generation;
}
uint64_t& OpenedCount() {
    static uint64_t count = 0;
    return count;
}
constexpr int InitialChannels = 16;
}  // namespace

void AudioSystem::UseSilentBackend(bool silent) { SilentRequested() = silent; }
bool AudioSystem::silentBackendRequested() { return SilentRequested(); }
uint64_t AudioSystem::deviceGeneration() { return Generation(); }

AudioSystem::AudioSystem() {
    if (SilentRequested()) return;
    // Only one system drives the mixer at a time; a second one (a nested runtime) stays silent.
    if (Generation() != 0) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(DeviceFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("the audio device cannot be opened, sound is off: ") + Mix_GetError());
        // Balances the successful SDL_InitSubSystem above, because the destructor returns early
        // when _deviceOpen is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _deviceOpen = true;
    Generation() = ++OpenedCount();
    Mix_AllocateChannels(InitialChannels);
    _channelsInUse.assign(InitialChannels, false);
}

AudioSystem::~AudioSystem() {
    for (auto& source : _sources)
        if (source) source->DropVoices();
    if (!_deviceOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Generation() = 0;
}

AudioListener* AudioSystem::listener() const {
    for (const auto& l : _listeners)
        if (l) return l.get();
    return nullptr;
}

void AudioSystem::AddSource(AudioSource& source) {
    if (std::none_of(_sources.begin(), _sources.end(), [&](const auto& s) { return s == &source; })) _sources.emplace_back(&source);
}

void AudioSystem::RemoveSource(AudioSource& source) {
    std::erase_if(_sources, [&](const Ref<AudioSource>& s) { return s.stale() == &source || !s; });
}

void AudioSystem::AddListener(AudioListener& listener) {
    if (std::none_of(_listeners.begin(), _listeners.end(), [&](const auto& l) { return l == &listener; })) _listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& l) { return l.stale() == &listener || !l; });
}

// Takes the lowest free channel and doubles the pool when none is left: with all 16 in use it
// grows to 32 and returns 16. Flags and mixer channels must grow together, since they share their
// indices.
int AudioSystem::AcquireChannel() {
    if (!_deviceOpen) return -1;
    auto free = std::find(_channelsInUse.begin(), _channelsInUse.end(), false);
    if (free == _channelsInUse.end()) {
        const size_t grown = _channelsInUse.size() * 2;
        Mix_AllocateChannels(static_cast<int>(grown));
        _channelsInUse.resize(grown, false);
        free = std::find(_channelsInUse.begin(), _channelsInUse.end(), false);
    }
    *free = true;
    return static_cast<int>(free - _channelsInUse.begin());
}

void AudioSystem::ReleaseChannel(int channel) {
    if (!_deviceOpen || channel < 0 || channel >= static_cast<int>(_channelsInUse.size())) return;
    // Halting and resetting the panning come before the flag is cleared, so the next owner gets a
    // quiet, centred channel.
    Mix_HaltChannel(channel);
    Mix_SetPanning(channel, 255, 255);  // removes the panning effect
    _channelsInUse[static_cast<size_t>(channel)] = false;
}

bool AudioSystem::AcquireMusic() {
    if (!_deviceOpen || _musicInUse) return false;
    _musicInUse = true;
    return true;
}

void AudioSystem::ReleaseMusic() {
    if (!_deviceOpen || !_musicInUse) return;
    Mix_HaltMusic();
    _musicInUse = false;
}

void AudioSystem::OnEarlyUpdate() {
    std::erase_if(_sources, [](const Ref<AudioSource>& s) { return !s; });
    if (_paused) return;
    const double seconds = Time::unscaledDeltaTime();
    // Loops over a copy, so that adding or removing a source during Advance does not invalidate
    // the iteration; each ref is tested when its turn comes.
    for (const auto& source : std::vector<Ref<AudioSource>>(_sources))
        if (source) source->Advance(seconds);
}

void AudioSystem::OnLateUpdate() {
    const AudioListener* ear = listener();
    for (const auto& source : _sources)
        if (source) source->Apply(ear);
}

void AudioSystem::OnPause(bool paused) {
    if (_paused == paused) return;
    // Set before the sources are told, so one that asks paused() from ApplyPause sees the new
    // state.
    _paused = paused;
    for (const auto& source : _sources)
        if (source) source->ApplyPause();
}

}  // namespace Engine
