/*
 * Plays clips as voices, one main voice for Play and others for one-shots, and keeps their time
 * itself. Start gives a voice the music stream or a mixer channel if it can, and otherwise leaves
 * it silent but still running. Advance moves the voices on and ends the finished ones, while Apply
 * sends volume and panning to the mixer. End releases what a voice holds and empties its clip,
 * which marks it for the erase that follows, so _voices holds no ended voice between calls.
 */
#include "Engine/Audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("loop", &AudioSource::_loop)
        .Field("mute", &AudioSource::_mute)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("spatialBlend", &AudioSource::_spatialBlend)
        .Field("minDistance", &AudioSource::_minDistance)
        .Field("maxDistance", &AudioSource::_maxDistance);
}

namespace {
// Null only when no runtime is current; otherwise the service is requested, not merely looked up.
AudioSystem* Audio() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Service<AudioSystem>() : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
    // The runtime tears its scene down before its systems: channels are still ours to give back.
    if (Runtime* runtime = Runtime::TryCurrent())
        if (AudioSystem* audio = runtime->FindService<AudioSystem>())
            for (Voice& v : _voices) {
                audio->ReleaseChannel(v.channel);
                if (v.music) audio->ReleaseMusic();
            }
}

// Full gain up to the minimum distance, none from the maximum, and a straight line between: with
// limits 1 and 5, distance 2 gives 1 - 1/4 = 0.75. The early returns also keep the divisor above
// zero.
float AudioSource::DistanceGain(float distance, float minDistance, float maxDistance) {
    minDistance = std::max(0.0f, minDistance);
    if (distance <= minDistance) return 1;
    if (maxDistance <= minDistance || distance >= maxDistance) return 0;
    return 1 - (distance - minDistance) / (maxDistance - minDistance);
}

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
    // Setting the same clip again leaves its play undisturbed.
    if (value == _clip) return;
    _clip = std::move(value);
    // A new clip ends the Play of the old one; one-shots go on.
    for (Voice& v : _voices)
        if (v.main) End(v);
    std::erase_if(_voices, [](const Voice& v) { return !v.clip; });
}

void AudioSource::loop(bool value) {
    _loop = value;
    // The running Play follows at once in the bookkeeping; the mixer's loop count is fixed when a
    // play starts, so on a device the change is heard from the next Play.
    for (Voice& v : _voices)
        if (v.main) v.loop = value;
}

void AudioSource::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<AudioSystem>().AddSource(*this);
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Behaviour::OnDisable();
    // Comes before the source is removed, so channels and the music stream go back while it is
    // still registered.
    Stop();
    if (auto* runtime = Runtime::TryCurrent())
        if (auto* audio = runtime->FindService<AudioSystem>()) audio->RemoveSource(*this);
}

bool AudioSource::applicationPaused() const {
    Runtime* runtime = Runtime::TryCurrent();
    AudioSystem* audio = runtime ? runtime->FindService<AudioSystem>() : nullptr;
    return audio && audio->paused();
}

// Tries streaming first, then a channel. With neither, for example without a device, the voice is
// still added, so isPlaying and time behave as they would with sound.
void AudioSource::Start(Voice voice) {
    if (!isActiveAndEnabled()) {
        Log::Warning("the audio source on " + gameObject().path() + " cannot play while it is disabled");
        return;
    }
    AudioSystem* audio = Audio();
    if (!audio) return;
    audio->AddSource(*this);
    voice.rate = std::clamp(_pitch, AudioSystem::MinimumPitch, AudioSystem::MaximumPitch);
    // A long clip streams when nothing needs what only a channel gives (pitch, panning).
    if (voice.clip->streamed() && std::abs(voice.rate - 1.0f) < 0.005f && _spatialBlend <= 0 && audio->AcquireMusic()) {
        Mix_Music* music = voice.clip->music();
        if (music && Mix_PlayMusic(music, voice.loop ? -1 : 1) == 0) {
            voice.music = true;
            Mix_VolumeMusic(0);  // the right gain is set below
            if (audio->paused()) Mix_PauseMusic();
        } else {
            // A null stream was already logged by the clip, so only a failure to start it is
            // reported here.
            if (music) Log::Error(voice.clip->file().string() + ": cannot be streamed: " + Mix_GetError());
            // Gives the stream back so the voice can fall through to a channel below.
            audio->ReleaseMusic();
        }
    }
    Mix_Chunk* chunk = voice.music ? nullptr : voice.clip->chunk(voice.rate);
    if (chunk) {
        voice.channel = audio->AcquireChannel();
        if (voice.channel >= 0) {
            Mix_Volume(voice.channel, 0);  // the right gain is set below, before the first mix
            // A channel's loop count means extra repeats, so 0 plays once, where the music call
            // above takes 1 for a single play.
            Mix_PlayChannel(voice.channel, chunk, voice.loop ? -1 : 0);
            // A sound started while the application is paused is held at its beginning until the
            // pause ends.
            if (audio->paused()) Mix_Pause(voice.channel);
        }
    }
    _voices.push_back(std::move(voice));
    // The voice must already be in the list, as this replaces the zero volume set above with its
    // real gain.
    Apply(audio->listener());
}

// The channel or stream is released before the clip, because this may be the last reference and
// the clip's destructor frees the data being played. The voice stays in the list for the caller to
// erase, and must be gone before Advance reads its clip.
void AudioSource::End(Voice& voice) {
    if (voice.channel >= 0 || voice.music)
        if (AudioSystem* audio = Audio()) {
            audio->ReleaseChannel(voice.channel);
            if (voice.music) audio->ReleaseMusic();
        }
    voice.channel = -1;
    voice.music = false;
    voice.clip.reset();
}

// Restarts the main voice from the beginning and leaves one-shots alone. With no clip set it only
// ends the current play.
void AudioSource::Play() {
    for (Voice& v : _voices)
        if (v.main) End(v);
    std::erase_if(_voices, [](const Voice& v) { return !v.clip; });
    if (!_clip) return;
    Voice voice;
    voice.clip = _clip;
    voice.loop = _loop;
    voice.main = true;
    Start(std::move(voice));
}

// The voice keeps its own reference to the clip, so the sound lasts even if the caller lets go of
// it.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    Voice voice;
    voice.clip = std::move(clip);
    voice.volumeScale = volumeScale;
    Start(std::move(voice));
}

void AudioSource::Stop() {
    for (Voice& v : _voices) End(v);
    _voices.clear();
}

// Marks only the voices present now; one started later is not paused by this.
void AudioSource::Pause() {
    for (Voice& v : _voices) v.paused = true;
    ApplyPause();
}

void AudioSource::UnPause() {
    for (Voice& v : _voices) v.paused = false;
    ApplyPause();
}

// A voice is heard only when neither its own pause nor the application's holds it, so UnPause
// during an application pause stays silent until that ends too.
void AudioSource::ApplyPause() {
    const bool appPaused = applicationPaused();
    for (const Voice& v : _voices) {
        const bool hold = v.paused || appPaused;
        if (v.music) hold ? Mix_PauseMusic() : Mix_ResumeMusic();
        if (v.channel < 0) continue;
        if (hold) Mix_Pause(v.channel);
        else Mix_Resume(v.channel);
    }
}

// Looks at the voices' own pauses alone: an application pause does not make this false.
bool AudioSource::isPlaying() const {
    return std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const {
    for (const Voice& v : _voices)
        if (v.main) return static_cast<float>(v.time);
    return 0;
}

void AudioSource::Advance(double seconds) {
    for (Voice& v : _voices) {
        if (v.paused) continue;
        // Position is counted in clip time: at rate 2, half a second moves a full second through
        // the clip.
        v.time += seconds * v.rate;
        const double length = v.clip->seconds();
        if (v.time < length - 1e-9) continue;
        // Carries the overshoot into the next round: 5.2 in a clip of 5 becomes 0.2. A looping
        // clip of zero length ends instead, since fmod by zero is not a number.
        if (v.loop && length > 0) v.time = std::fmod(v.time, length);
        else End(v);
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.clip; });
}

void AudioSource::Apply(const AudioListener* listener) {
    float distanceGain = 1;
    float pan = 0;  // -1 left .. 1 right
    const float blend = std::clamp(_spatialBlend, 0.0f, 1.0f);
    if (listener && blend > 0) {
        const Transform& ear = listener->transform();
        // Turns the offset into the listener's own axes, so x tells how far to the side the source
        // is whichever way the listener faces.
        const Vector3 offset = ear.InverseTransformDirection(transform().position() - ear.position());
        const float distance = glm::length(offset);
        // The blend moves between no distance effect and the full one: a distance gain of 0.5 at
        // blend 0.5 gives 1 + (0.5 - 1) * 0.5 = 0.75.
        distanceGain = 1 + (DistanceGain(distance, _minDistance, _maxDistance) - 1) * blend;
        // A source practically on top of the listener stays centred, which avoids dividing by a
        // distance near zero.
        if (distance > 1e-4f) pan = offset.x / distance * blend;
    }
    const float base = _mute ? 0.0f : std::max(0.0f, _volume) * distanceGain;
    _gain = std::min(1.0f, base);
    for (Voice& v : _voices) {
        if (v.music) Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(base * v.volumeScale, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        if (v.channel < 0) continue;
        const float g = std::clamp(base * v.volumeScale, 0.0f, 1.0f);
        Mix_Volume(v.channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
        // Small changes are skipped without storing them, so a slow drift adds up against the last
        // value sent until it is large enough.
        if (std::abs(pan - v.pan) < 1e-3f) continue;
        v.pan = pan;
        // Panning only lowers the far side: pan 0.4 gives left 255 * 0.6 = 153 and right 255.
        const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
        const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
        Mix_SetPanning(v.channel, left, right);
    }
}

// Unlike Stop, forgets the voices without giving anything back to the audio system, so it suits a
// caller that has already taken the channels and stream away.
void AudioSource::DropVoices() {
    for (Voice& v : _voices) v.channel = -1, v.music = false;
    _voices.clear();
}

}  // namespace Engine
