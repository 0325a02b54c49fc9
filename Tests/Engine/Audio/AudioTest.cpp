/*
 * Checks sound clips, sources and the audio system using sound files generated byte by byte in a
 * temporary directory. Clip tests compare lengths and load errors with the headers written here.
 * Source tests run on the silent backend, where playback is bookkeeping advanced by runtime steps
 * of 1/60 s, so play times follow from frame counts. The system tests open SDL's dummy driver and
 * also ask SDL_mixer what it is playing, or name a missing driver to reach the silent fallback.
 * The driver variable and the backend request have to be set before a runtime creates its audio
 * system.
 */
#include <gtest/gtest.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioFileInfo.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Appends the low bytes of the value, least significant first, as both WAV and Ogg store numbers.
// For example, 44100 in four bytes is 44 AC 00 00 in hexadecimal.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PCM WAV file holding a quiet sine tone.
std::string Wav(int rate, int channels, int bits, uint32_t frames) {
    // Bytes per frame over all channels: 2 for 8-bit stereo and also 2 for 16-bit mono.
    const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    std::string data;
    for (uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double s = 0.2 * std::sin(f * 0.05);
            // WAV stores 8-bit samples unsigned around a middle of 128, but 16-bit samples signed
            // around 0.
            if (bits == 8) Put(data, static_cast<uint32_t>(128 + s * 127), 1);
            else Put(data, static_cast<uint32_t>(static_cast<int16_t>(s * 32767)) & 0xFFFF, 2);
        }
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk,
    // 8 for the data chunk's header, then the samples.
    Put(out, 36 + static_cast<uint32_t>(data.size()), 4);
    out += "WAVEfmt ";
    // The format chunk has 16 bytes of content, and the format code 1 after it means uncompressed
    // PCM.
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    // Bytes per second, for example 22050 frames of 2 bytes give 44100.
    Put(out, rate * block, 4);
    Put(out, block, 2);
    Put(out, bits, 2);
    out += "data";
    Put(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// An Ogg page around one packet (checksum left zero: only the headers are read).
std::string OggPage(uint64_t granule, uint32_t serial, const std::string& packet) {
    std::string page = "OggS";
    page.push_back(0);
    page.push_back(0);
    // The 64-bit position is written as two 32-bit halves, the low one first, because Put takes no
    // more than 32 bits.
    Put(page, static_cast<uint32_t>(granule), 4);
    Put(page, static_cast<uint32_t>(granule >> 32), 4);
    Put(page, serial, 4);
    Put(page, 0, 4);
    Put(page, 0, 4);
    page.push_back(1);
    // The packet is stored as one segment whose length is this single byte, so it must be shorter
    // than 255 bytes. A length of 255 would mean that the packet goes on in another segment.
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

// The directory name joins the process id and the test name, so that tests running at the same
// time do not share files. The destructor removes the whole tree.
struct TempDir {
    fs::path root = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(root / "Sounds"); }
    ~TempDir() { fs::remove_all(root); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned.
        std::ofstream(root / "Sounds" / name, std::ios::binary) << bytes;
        return root / "Sounds" / name;
    }
};

TEST(AudioClip, TheLengthOfAGeneratedFileComesFromItsHeaders) {
    TempDir dir;
    // Each length is frames divided by rate: 11025 / 22050 is 0.5 and 2000 / 8000 is 0.25. For Ogg
    // it is the position on the last page over the header's rate, 88200 / 44100, which is 2. The
    // strings with zero bytes are given explicit lengths, as they would otherwise end at the first
    // zero.
    const struct {
        const char* name;
        std::string bytes;
        double seconds;
    } cases[] = {
        {"mono16.wav", Wav(22050, 1, 16, 11025), 0.5},
        {"stereo8.wav", Wav(8000, 2, 8, 2000), 0.25},
        {"vorbis.ogg",
         OggPage(0, 7, std::string("\x01vorbis", 7) + std::string("\0\0\0\0\x02", 5) + std::string("\x44\xAC\0\0", 4) + std::string(12, '\0')) +
             OggPage(88200, 7, "audio"),
         2.0},
    };
    Resources resources(dir.root);
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        // Resources are asked for without the extension, and the clip reports that same path back.
        const std::string path = std::string("Sounds/") + fs::path(c.name).stem().string();
        auto clip = resources.Load<AudioClip>(path);
        ASSERT_TRUE(clip) << c.name << ": " << resources.lastError();
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6) << c.name;
        EXPECT_EQ(clip->path(), path);
    }
}

TEST(AudioClip, ABrokenSoundFileIsAnErrorNamingTheFile) {
    TempDir dir;
    // Renaming the chunk keeps the file's size and the rest of its structure intact, so the
    // missing data chunk is the only fault.
    std::string noData = Wav(8000, 1, 16, 10);
    noData.replace(noData.find("data"), 4, "junk");
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"short.wav", "RIFF", "not a RIFF WAVE file"},
        {"nodata.wav", noData, "has no data chunk"},
        {"text.ogg", "hello there, not a sound", "neither a WAV nor an Ogg"},
        {"flac.ogg", OggPage(0, 1, "\x7f" "FLAC" + std::string(20, '\0')), "neither Vorbis nor Opus"},
    };
    LogCapture log;
    Resources resources(dir.root);
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        EXPECT_FALSE(resources.Load<AudioClip>(std::string("Sounds/") + fs::path(c.name).stem().string()));
        EXPECT_NE(resources.lastError().find(c.name), std::string::npos) << resources.lastError();
        EXPECT_NE(resources.lastError().find(c.why), std::string::npos) << resources.lastError();
    }
}

// A runtime whose audio system is the silent backend, with one source that does not play on awake.
struct Silent {
    struct Request {
        Request() { AudioSystem::UseSilentBackend(true); }
        ~Request() { AudioSystem::UseSilentBackend(false); }
    } request;  // first, so that it holds before the runtime's audio system exists
    Runtime runtime;
    AudioSource* source = [] {
        GameObject* object = GameObject::Create("Speaker");
        // The object stays inactive while the source is set up, so that play on awake is already
        // off when the source is first enabled.
        object->SetActive(false);
        auto* s = object->AddComponent<AudioSource>();
        s->playOnAwake(false);
        object->SetActive(true);
        return s;
    }();
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(1.0 / 60);
    }
};

TEST(AudioSource, APlayLastsTheClipLengthInRealTimeAndALoopWrapsAround) {
    Silent s;
    EXPECT_TRUE(s.runtime.Service<AudioSystem>().silent());
    s.source->clip(AudioClip::Silent(0.75));
    s.source->Play();
    EXPECT_TRUE(s.source->isPlaying());
    s.runtime.clock().timeScale(0);  // a frozen game clock does not hold sounds
    s.Frames(30);
    EXPECT_NEAR(s.source->time(), 0.5f, 1e-4f);
    // Frame 44 is at 0.733 s, still inside the clip of 0.75 s. Frame 45 reaches the end, which
    // stops the source and puts its time back to 0.
    s.Frames(14);
    EXPECT_TRUE(s.source->isPlaying());
    s.Frames(1);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.source->time(), 0.0f);

    s.source->loop(true);
    s.source->Play();
    // One second in a loop of 0.75 s is one full pass and 0.25 s of the next.
    s.Frames(60);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 0.25f, 1e-4f);
    s.source->Stop();
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.source->time(), 0.0f);
}

TEST(AudioSource, PausesOfTheSourceAndOfTheApplicationHoldItsTime) {
    Silent s;
    s.source->clip(AudioClip::Silent(1.0));
    s.source->Play();
    s.Frames(12);
    s.source->Pause();
    s.Frames(30);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 0.2f, 1e-4f);
    // The two pauses differ in what they report: a source paused by itself is not playing, but one
    // held by the application's pause still counts as playing. Neither lets time advance.
    s.source->UnPause();
    s.runtime.Pause(true);
    s.Frames(30);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 0.2f, 1e-4f);
    s.runtime.Pause(false);
    s.Frames(6);
    EXPECT_NEAR(s.source->time(), 0.3f, 1e-4f);
}

TEST(AudioSource, AOneShotPlaysOverThePlayingClipAndStopEndsBoth) {
    Silent s;
    s.source->clip(AudioClip::Silent(2.0));
    s.source->loop(true);
    s.source->Play();
    s.Frames(6);
    s.source->pitch(2);  // the one-shot plays twice as fast: 0.25 s
    s.source->PlayOneShot(AudioClip::Silent(0.5), 0.5f);
    // The one-shot lasts exactly these 15 frames. The looping clip was started before the pitch
    // change and keeps its old pace, so its time is 0.1 + 0.25 = 0.35.
    s.Frames(15);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 0.35f, 1e-4f);  // the one-shot neither restarted nor replaced it
    // Stop ends every play at once, one-shots included.
    s.source->PlayOneShot(AudioClip::Silent(5.0));
    s.source->Stop();
    EXPECT_FALSE(s.source->isPlaying());
    // A one-shot alone keeps the source playing until it ends; time() follows Play only.
    s.source->PlayOneShot(AudioClip::Silent(0.2));
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_EQ(s.source->time(), 0.0f);
    s.Frames(6);  // 0.1 s at pitch 2
    EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioSource, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    Silent s;
    GameObject* object = GameObject::Create("Music");
    // Play on awake is left at its default here. Keeping the object inactive lets the clip be
    // assigned before activation starts it.
    object->SetActive(false);
    auto* music = object->AddComponent<AudioSource>();
    music->clip(AudioClip::Silent(3.0));
    EXPECT_FALSE(music->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioSource, DistanceFadesFromMinimumToMaximumDistance) {
    // The gain falls in a straight line between the two distances: at 5.5 in 1..10 it is 4.5 / 9 =
    // 0.5. With equal distances it becomes a step, full below and 0 beyond, without a division by
    // zero.
    const struct {
        float distance, min, max, gain;
    } cases[] = {{0, 1, 10, 1}, {1, 1, 10, 1}, {5.5f, 1, 10, 0.5f}, {10, 1, 10, 0}, {50, 1, 10, 0}, {3, 2, 2, 0}, {1, 2, 2, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(AudioSource::DistanceGain(c.distance, c.min, c.max), c.gain, 1e-6f) << c.distance << " in " << c.min << ".." << c.max;

    Silent s;
    GameObject::Create("Ear")->AddComponent<AudioListener>();
    s.source->transform().position({0, 0, 5.5f});
    s.source->minDistance(1);
    s.source->maxDistance(10);
    s.source->volume(0.8f);
    s.source->clip(AudioClip::Silent(10));
    s.source->Play();
    // The blend moves from no distance effect to the full one. The distance gain is 0.5, so a
    // blend of 0.5 gives a factor of 0.75, and with the volume of 0.8 that makes 0.6. Mute
    // overrides all of it.
    const struct {
        float blend;
        bool mute;
        float gain;
    } mixes[] = {{0, false, 0.8f}, {1, false, 0.4f}, {0.5f, false, 0.6f}, {1, true, 0}};
    for (const auto& m : mixes) {
        s.source->spatialBlend(m.blend);
        s.source->mute(m.mute);
        s.Frames(1);
        EXPECT_NEAR(s.source->gain(), m.gain, 1e-5f) << "blend " << m.blend;
    }
}

TEST(AudioSystem, OpensTheDummyDeviceAndPlaysDecodedClipsWithTheSameBookkeeping) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    auto clip = AudioClip::FromFile(dir.Write("tone.wav", Wav(22050, 1, 16, 4410)));  // 0.2 s
    Runtime runtime;
    ASSERT_FALSE(runtime.Service<AudioSystem>().silent());
    Mix_Chunk* decoded = clip->chunk();
    ASSERT_NE(decoded, nullptr);
    // Decoded to the device's 44.1 kHz stereo 16-bit: 0.2 s is 8820 frames of 4 bytes.
    EXPECT_NEAR(static_cast<double>(decoded->alen), 0.2 * 44100 * 4, 64);
    // Pitch is applied to the decoded samples: at pitch 2 the chunk is half as long, about 17640
    // bytes instead of 35280.
    Mix_Chunk* faster = clip->chunk(2.0f);
    ASSERT_NE(faster, nullptr);
    EXPECT_NEAR(static_cast<double>(faster->alen), decoded->alen / 2.0, 8);

    GameObject::Create("Ear")->AddComponent<AudioListener>();
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->transform().position({3, 0, 0});
    source->spatialBlend(1);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    EXPECT_TRUE(source->isPlaying());
    // Twelve frames are 0.2 s, the length of the tone, so both overlapping one-shots have ended.
    for (int i = 0; i < 12; ++i) runtime.Step(1.0 / 60);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSystem, ALongClipStreamsLoopsPausesAndStopsAndASecondOneAtOnceIsDecoded) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    // Six seconds is long enough to be streamed as SDL_mixer music, while the 0.2 s tone below is
    // decoded into a chunk.
    auto music = AudioClip::FromFile(dir.Write("music.wav", Wav(22050, 1, 16, 22050 * 6)));  // 6 s
    auto effect = AudioClip::FromFile(dir.Write("tone.wav", Wav(22050, 1, 16, 4410)));
    EXPECT_TRUE(music->streamed());
    EXPECT_FALSE(effect->streamed());
    Runtime runtime;
    ASSERT_FALSE(runtime.Service<AudioSystem>().silent());
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0 / 60);
    };
    auto* player = GameObject::Create("Music")->AddComponent<AudioSource>();
    player->loop(true);
    player->clip(music);
    player->Play();
    // SDL_mixer has a single music stream, apart from its channels. It also reports paused music
    // as playing, so the pause checks further down use Mix_PausedMusic.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_FALSE(music->holdsSamples()) << "streamed, not decoded whole";
    frames(7 * 60);  // round once and a second into the next pass
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 1.0, 0.05);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    player->Pause();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // The source's own pause and the application's are tracked separately, and the music resumes
    // only once both have been lifted.
    runtime.Service<AudioSystem>().OnPause(true);
    player->UnPause();
    EXPECT_EQ(Mix_PausedMusic(), 1) << "the application's pause holds it";
    runtime.Service<AudioSystem>().OnPause(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // The stream is taken: the same clip played elsewhere meanwhile is decoded and takes a channel.
    auto* second = GameObject::Create("Second")->AddComponent<AudioSource>();
    second->PlayOneShot(music);
    EXPECT_TRUE(music->holdsSamples());
    // Counts busy channels only. The music is not on a channel, so the 1 is the decoded one-shot.
    EXPECT_EQ(Mix_Playing(-1), 1);
    second->Stop();

    player->Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Free again: a play that is not looped streams and ends with its length.
    player->loop(false);
    player->Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Two frames more than the six seconds, to be past the end of the stream.
    frames(6 * 60 + 2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST(AudioSystem, WithoutADeviceItWarnsOnceAndFallsBackToSilence) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    {
        // The runtime lives in its own block so that messages logged while it shuts down are
        // included in the counts below.
        Runtime runtime;
        AudioSystem& audio = runtime.Service<AudioSystem>();
        EXPECT_TRUE(audio.silent());
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->clip(AudioClip::Silent(0.1));
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        for (int i = 0; i < 6; ++i) runtime.Step(1.0 / 60);
        EXPECT_FALSE(source->isPlaying());
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A missing device is a single warning, not an error, and playing a clip afterwards adds no
    // further message.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
