#pragma once
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Video/VideoFile.h"

namespace Engine {

class Texture;
class VideoDownload;
class VideoStream;

// Plays a video in step with game time and exposes its current picture as a texture (for a raw
// image). Prepare opens the video at url (a local path, a file:// link, or an http:// or https://
// address, downloaded first into the video cache of the data directory) and checks it off the
// main thread; the player reports prepared once the first picture is in the texture, or reports
// the reason why the video was refused (a refused download is not kept in the cache). Play advances the picture with the scaled frame time, so
// a frozen game freezes the video; a looping video starts over after its last picture.
class VideoPlayer : public Behaviour {
    ENGINE_OBJECT(VideoPlayer, Behaviour)

    VideoPlayer();
    ~VideoPlayer() override;

    const std::string& url() const { return _url; }
    // A new url drops the video prepared from the previous one.
    void url(std::string value);
    bool isLooping() const { return _isLooping; }
    void isLooping(bool value) { _isLooping = value; }

    void Prepare();
    bool isPrepared() const { return _prepared; }
    // Starts or resumes playing; prepares first when needed (playing once prepared).
    void Play();
    void Pause();
    // Stops and lets the video go: it must be prepared again.
    void Stop();
    bool isPlaying() const { return _playing; }
    // Seconds into the video (within the current pass when it loops).
    double time() const;
    // The index of the picture in the texture, within its pass.
    int frame() const { return _frameIndex; }
    const VideoInfo& info() const { return _info; }

    // The current picture; empty until prepared.
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    // Why the last Prepare failed; "" when it did not.
    const std::string& error() const { return _error; }

    Event<>& prepareCompleted() { return _prepareCompleted; }
    Event<const std::string&>& errorReceived() { return _errorReceived; }
    // Raised when a video that does not loop reaches its end.
    Event<>& loopPointReached() { return _loopPointReached; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Release();
    void Refuse(std::string reason);  // by value: it may name a member that Release frees
    void PollDownload();
    void PollPreparing();
    void Advance();
    bool ShowNext();

    std::string _url;
    bool _isLooping = true;
    bool _playOnPrepared = false;
    bool _prepared = false;
    bool _playing = false;
    double _clock = 0;  // seconds played since the start, over every pass
    int _frameIndex = 0;
    VideoInfo _info;
    std::unique_ptr<VideoDownload> _download;
    std::unique_ptr<VideoStream> _stream;
    std::string _cacheFile;  // the cached download being checked, "" for a local file
    std::shared_ptr<Texture> _texture;
    VideoFrame _incoming;
    std::string _error;
    Event<> _prepareCompleted;
    Event<const std::string&> _errorReceived;
    Event<> _loopPointReached;
};

}  // namespace Engine
