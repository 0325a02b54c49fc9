#pragma once
#include <memory>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class AudioListener;

// Plays clips at its object's place. Play starts the clip from its beginning (looping if loop is
// set), replacing the previous Play; PlayOneShot adds a single play of any clip over whatever is
// playing; Stop ends them all. A sound is heard at volume (times the one-shot's scale), silenced
// by mute, and, by spatialBlend (0: flat, 1: fully positioned), fades with its distance to the
// listener from minDistance (full) to maxDistance (silent) and pans to the listener's side.
// Pitch sets the playback rate of the next Play or one-shot (0.1 to 3); loop changes the running
// Play's bookkeeping at once, a device's playback from the next Play. Disabling the source
// stops it; playOnAwake plays the clip each time the source becomes enabled. A long clip
// (AudioClip::streamed) played at its own pitch and not positioned is streamed through the
// mixer's one music player while that is free, and decoded whole otherwise.
class AudioSource : public Behaviour {
    ENGINE_OBJECT(AudioSource, Behaviour)

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void clip(std::shared_ptr<AudioClip> value);
    float volume() const { return _volume; }
    void volume(float value) { _volume = value; }
    float pitch() const { return _pitch; }
    void pitch(float value) { _pitch = value; }
    bool loop() const { return _loop; }
    void loop(bool value);
    bool mute() const { return _mute; }
    void mute(bool value) { _mute = value; }
    bool playOnAwake() const { return _playOnAwake; }
    void playOnAwake(bool value) { _playOnAwake = value; }
    float spatialBlend() const { return _spatialBlend; }
    void spatialBlend(float value) { _spatialBlend = value; }
    float minDistance() const { return _minDistance; }
    void minDistance(float value) { _minDistance = value; }
    float maxDistance() const { return _maxDistance; }
    void maxDistance(float value) { _maxDistance = value; }

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // Some play of this source is running (not paused).
    bool isPlaying() const;
    // How many plays (the Play and every one-shot) are running or paused.
    size_t playCount() const { return _voices.size(); }
    // Seconds into the clip started by Play (wrapping when it loops); 0 when it is not playing.
    float time() const;
    // The gain applied to the Play sound in the last frame: volume, mute and distance together.
    float gain() const { return _gain; }

    // The distance fade: 1 up to minDistance, falling linearly to 0 at maxDistance.
    static float DistanceGain(float distance, float minDistance, float maxDistance);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        float rate = 1;
        bool loop = false;
        bool main = false;  // started by Play
        bool paused = false;
        double time = 0;
        int channel = -1;
        bool music = false;  // plays as the mixer's music stream instead of on a channel
        float pan = 0;       // last panning handed to the mixer
    };

    void Start(Voice voice);
    void End(Voice& voice);
    void Advance(double seconds);
    void Apply(const AudioListener* listener);
    void ApplyPause();
    void DropVoices();
    bool applicationPaused() const;

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    float _spatialBlend = 0;
    float _minDistance = 1;
    float _maxDistance = 500;

    std::vector<Voice> _voices;
    float _gain = 1;
};

}  // namespace Engine
