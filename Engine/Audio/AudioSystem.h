#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Scene/System.h"

namespace Engine {

class AudioListener;
class AudioSource;

// Plays the audio sources of the scene. At creation it opens the sound device through SDL2_mixer,
// unless the application asked for the silent backend (headless runs) or no device can be opened
// (one warning, then silence). Both backends keep the same bookkeeping, so that game logic sees
// the same thing: a play lasts the clip's length divided by its pitch, counted in real frame time
// (unscaled: a frozen game clock does not stop sounds), and the application's pause stops every
// sound and its clock until the resume.
class AudioSystem final : public System {
public:
    static constexpr float MinimumPitch = 0.1f;
    static constexpr float MaximumPitch = 3.0f;
    static constexpr int DeviceFrequency = 44100;

    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Set by the application before the audio system is first used.
    static void UseSilentBackend(bool silent = true);
    static bool silentBackendRequested();
    // Counts device openings; 0 while no device is open (clips decode only when it is not 0).
    static uint64_t deviceGeneration();

    bool silent() const { return !_deviceOpen; }
    bool paused() const { return _paused; }
    // The first enabled listener, or nullptr (sounds then play without distance effects).
    AudioListener* listener() const;

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    // A mixer channel owned by the caller until released; -1 on the silent backend.
    int AcquireChannel();
    void ReleaseChannel(int channel);
    // The mixer's one music stream, owned by the caller until released (which halts it); false
    // when another play holds it or on the silent backend.
    bool AcquireMusic();
    void ReleaseMusic();

    void OnEarlyUpdate() override;  // advances every play by the frame's real time
    void OnLateUpdate() override;   // volumes and panning, once everything has moved
    void OnPause(bool paused) override;

private:
    bool _deviceOpen = false;
    bool _paused = false;
    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioListener>> _listeners;
    std::vector<bool> _channelsInUse;
    bool _musicInUse = false;
};

}  // namespace Engine
