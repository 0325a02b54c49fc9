#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "Engine/Core/Asset.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Engine {

// A sound loaded from a .wav or .ogg file. Its length comes from the file's headers, so it is
// known with or without an audio device; the decoded samples (a mixer chunk in the device's
// format) are made on first use while a device is open, and remade if the device was reopened.
// A long clip (music) can instead be played as a stream, read and decoded while it plays.
class AudioClip : public Asset {
    ENGINE_OBJECT(AudioClip, Asset)

    AudioClip() = default;
    ~AudioClip() override;

    // Reads the headers of a sound file; throws std::runtime_error naming the file.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file);
    // A clip of a given length with no samples: it plays silence (tests, placeholders).
    static std::shared_ptr<AudioClip> Silent(double seconds, int frequency = 44100);

    float length() const { return static_cast<float>(_seconds); }
    double seconds() const { return _seconds; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    uint64_t samples() const { return _frames; }
    const std::filesystem::path& file() const { return _file; }

    // The chunk to hand the mixer, resampled for a pitch other than 1; nullptr without a device,
    // without a file or when the file cannot be decoded (logged once per device).
    Mix_Chunk* chunk(float pitch = 1.0f);
    // Clips at least this long play as a stream when they can (see AudioSource): decoded whole,
    // a minute of music would be 10 MB.
    static constexpr double StreamedSeconds = 5.0;
    bool streamed() const { return _seconds >= StreamedSeconds && !_file.empty(); }
    // The file opened for streaming through the mixer's music player; nullptr without a device or
    // when the file cannot be opened (logged once per device).
    Mix_Music* music();
    // Whether decoded samples are held now (chunks of any pitch).
    bool holdsSamples() const { return _chunk || !_pitched.empty(); }

private:
    void Release();
    // Drops what was made for a device that is gone; false without a device or a file.
    bool ForDevice();

    std::filesystem::path _file;
    double _seconds = 0;
    int _frequency = 0;
    int _channels = 0;
    uint64_t _frames = 0;

    uint64_t _generation = 0;  // device generation the chunks below belong to
    bool _decodeFailed = false;
    bool _streamFailed = false;
    Mix_Music* _music = nullptr;
    std::vector<uint8_t> _samples;  // the decoded samples; the chunk only points at them
    Mix_Chunk* _chunk = nullptr;
    struct Pitched {
        std::vector<uint8_t> samples;  // owned here: the chunk only points at them
        Mix_Chunk* chunk = nullptr;
    };
    std::map<int, Pitched> _pitched;  // by pitch in hundredths
};

}  // namespace Engine
