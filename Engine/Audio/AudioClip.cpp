/*
 * Holds a sound's header facts from the start and makes its playable forms on demand: a music
 * stream, a decoded chunk, and resampled copies of that chunk for other pitches. music() and
 * chunk() both pass through ForDevice first, which ties everything made to one device generation
 * and discards it when the generation changes. Failures are remembered for that generation, so a
 * bad file is not opened again at every play.
 */
#include "Engine/Audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Audio/AudioFileInfo.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"

namespace Engine {

ENGINE_REGISTER(AudioClip)

void AudioClip::Reflect(TypeBuilder<AudioClip>&) {}

AudioClip::~AudioClip() { Release(); }

// Only the headers are read here; nothing is decoded until chunk() or music() is called.
std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
    const AudioFileInfo info = AudioFileInfo::Read(file);
    auto clip = std::make_shared<AudioClip>();
    clip->_file = file;
    clip->_seconds = info.seconds;
    clip->_frequency = info.sampleRate;
    clip->_channels = info.channels;
    clip->_frames = info.frames;
    return clip;
}

// With no file, ForDevice refuses the clip, so chunk() and music() return nullptr while the length
// still counts. Half a second at 44100 gives 22050 frames; a negative length becomes 0.
std::shared_ptr<AudioClip> AudioClip::Silent(double seconds, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->_seconds = std::max(0.0, seconds);
    clip->_frequency = frequency;
    clip->_channels = 1;
    clip->_frames = static_cast<uint64_t>(clip->_seconds * frequency);
    return clip;
}

// Chunks are freed before the sample buffers they point into. Swapping with an empty vector gives
// the memory back, which clear() would not promise.
void AudioClip::Release() {
    if (_music) Mix_FreeMusic(_music);  // halts it first if it is playing
    _music = nullptr;
    for (auto& [key, pitched] : _pitched) Mix_FreeChunk(pitched.chunk);
    _pitched.clear();
    if (_chunk) Mix_FreeChunk(_chunk);  // the samples are ours: the mixer frees only the chunk
    _chunk = nullptr;
    std::vector<uint8_t>().swap(_samples);
}

namespace {
// Linear resampling of interleaved signed 16-bit frames, playing them `pitch` times faster.
std::vector<uint8_t> Resample16(const Mix_Chunk& source, int channels, float pitch) {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    const size_t frames = source.alen / frameBytes;
    // The last output frame must not read past the last input frame: 5 frames at pitch 2 give
    // floor(4 / 2) + 1 = 3, read from positions 0, 2 and 4. Inputs of 0 or 1 frame keep their
    // count.
    const size_t outFrames = frames < 2 ? frames : static_cast<size_t>(std::floor((frames - 1) / pitch)) + 1;
    std::vector<int16_t> in(frames * channels);
    std::memcpy(in.data(), source.abuf, in.size() * sizeof(int16_t));
    std::vector<uint8_t> out(outFrames * frameBytes);
    auto* samples = reinterpret_cast<int16_t*>(out.data());
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = f * static_cast<double>(pitch);
        const size_t i = std::min(static_cast<size_t>(at), frames - 1);
        // At the final frame both neighbours are the same sample, so blending stays inside the
        // buffer.
        const size_t j = std::min(i + 1, frames - 1);
        const double t = at - static_cast<double>(i);
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] = static_cast<int16_t>(std::lround(in[i * channels + c] * (1 - t) + in[j * channels + c] * t));
    }
    return out;
}
}  // namespace

bool AudioClip::ForDevice() {
    const uint64_t generation = AudioSystem::deviceGeneration();
    if (generation == 0 || _file.empty()) return false;
    // The failure flags are cleared too, so a file that failed on the former device gets another
    // try on this one.
    if (generation != _generation) {
        Release();
        _generation = generation;
        _decodeFailed = _streamFailed = false;
    }
    return true;
}

Mix_Music* AudioClip::music() {
    if (!ForDevice()) return nullptr;
    if (!_music && !_streamFailed) {
        // The music owns the file it reads from (closed with it).
        _music = Mix_LoadMUS_RW(SDL_RWFromFile(_file.string().c_str(), "rb"), 1);
        if (!_music) {
            _streamFailed = true;
            Log::Error(_file.string() + ": cannot be opened for streaming: " + Mix_GetError());
        }
    }
    return _music;
}

Mix_Chunk* AudioClip::chunk(float pitch) {
    if (!ForDevice()) return nullptr;
    if (!_chunk && !_decodeFailed) {
        Mix_Chunk* decoded = Mix_LoadWAV_RW(SDL_RWFromFile(_file.string().c_str(), "rb"), 1);
        if (!decoded) {
            _decodeFailed = true;
            Log::Error(_file.string() + ": cannot be decoded for playback: " + Mix_GetError());
        } else {
            // The mixer converts into a buffer sized for every step of the conversion (several
            // times the result): keep only the samples, in a buffer of their own size.
            _samples.assign(decoded->abuf, decoded->abuf + decoded->alen);
            // Must follow the copy above, as this frees the mixer's buffer.
            Mix_FreeChunk(decoded);
            _chunk = Mix_QuickLoad_RAW(_samples.data(), static_cast<Uint32>(_samples.size()));
            if (!_chunk) {
                _decodeFailed = true;
                std::vector<uint8_t>().swap(_samples);
                Log::Error(_file.string() + ": cannot be played: " + Mix_GetError());
            }
        }
    }
    // Within half a percent of normal pitch the plain chunk is used and no copy is made.
    if (!_chunk || std::abs(pitch - 1.0f) < 0.005f) return _chunk;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device is opened in signed 16-bit; another format plays at the clip's own rate.
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS) return _chunk;
    // Rounding to hundredths lets near pitches share one copy: 1.231 and 1.234, when in range,
    // both give key 123. The resampling uses the key rather than the asked pitch, so the copy does
    // not depend on who asked first.
    const int key = static_cast<int>(std::lround(std::clamp(pitch, AudioSystem::MinimumPitch, AudioSystem::MaximumPitch) * 100));
    Pitched& pitched = _pitched[key];
    if (!pitched.chunk) {
        pitched.samples = Resample16(*_chunk, channels, key / 100.0f);
        pitched.chunk = Mix_QuickLoad_RAW(pitched.samples.data(), static_cast<Uint32>(pitched.samples.size()));
    }
    // If the copy could not be made, the sound plays at its normal pitch and the next call tries
    // again.
    return pitched.chunk ? pitched.chunk : _chunk;
}

}  // namespace Engine
