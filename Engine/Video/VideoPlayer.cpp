/*
 * Takes a video from an address to a moving picture, driven by the frame update. Prepare starts
 * either a download or a stream, and a finished download turns into a stream. OnUpdate then waits
 * until the stream is ready, shows its first picture and, once playing, moves the clock on.
 * Failures go through Refuse, which puts the player back to idle with Release before it tells the
 * listeners.
 */
#include "Engine/Video/VideoPlayer.h"

#include <cmath>
#include <filesystem>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture.h"
#include "Engine/Time/Clock.h"
#include "Engine/Video/VideoDownload.h"
#include "Engine/Video/VideoStream.h"

namespace Engine {

ENGINE_REGISTER(VideoPlayer)

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.Field("url", &VideoPlayer::_url).Field("isLooping", &VideoPlayer::_isLooping);
}

// Defined here, where VideoDownload and VideoStream are complete types, as the unique_ptr members
// need to destroy them.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::url(std::string value) {
    if (value == _url) return;
    Release();
    _url = std::move(value);
}

// Keeps _url, _error and _texture, so the last picture stays in the texture after a stop.
void VideoPlayer::Release() {
    _download.reset();
    _stream.reset();
    _cacheFile.clear();
    _prepared = false;
    _playing = false;
    _playOnPrepared = false;
    _clock = 0;
    _frameIndex = 0;
    _info = VideoInfo();
}

void VideoPlayer::Prepare() {
    if (_stream || _download) return;  // preparing or prepared already
    _error.clear();
    std::string path = _url;
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        const auto cached = VideoDownload::CachePath(_url);
        std::error_code ec;
        if (std::filesystem::is_regular_file(cached, ec)) {
            _cacheFile = cached.string();
            _stream = std::make_unique<VideoStream>(_cacheFile);
        } else {
            _download = std::make_unique<VideoDownload>(_url);
        }
        return;
    }
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    if (path.empty()) return Refuse("no video address");
    if (path.find("://") != std::string::npos) return Refuse("unsupported video address");
    _stream = std::make_unique<VideoStream>(path);
}

void VideoPlayer::Refuse(std::string reason) {
    if (!_cacheFile.empty()) {
        // A refused download is dropped, so that the next Prepare fetches it again.
        std::error_code ec;
        // The stream goes first: its destructor joins the thread that has the file open, and some
        // systems do not delete open files.
        _stream.reset();
        std::filesystem::remove(_cacheFile, ec);
    }
    Release();
    _error = std::move(reason);
    Log::Error("[VIDEO] " + (_url.empty() ? std::string("(no url)") : _url) + ": " + _error);
    _errorReceived.Invoke(_error);
}

void VideoPlayer::Play() {
    if (!_prepared) {
        // If Prepare refuses the address at once, Release takes this wish back.
        _playOnPrepared = true;
        Prepare();
        return;
    }
    _playing = true;
}

void VideoPlayer::Pause() {
    _playing = false;
    _playOnPrepared = false;
}

void VideoPlayer::Stop() { Release(); }

double VideoPlayer::time() const {
    if (_info.duration <= 0) return 0;
    // After 12.5 seconds of a looping 5 second video this gives 2.5.
    return std::fmod(_clock, _info.duration);
}

void VideoPlayer::OnUpdate() {
    Behaviour::OnUpdate();
    if (_download) PollDownload();
    if (_stream && !_prepared) PollPreparing();
    if (_playing) Advance();
}

void VideoPlayer::OnDestroy() {
    Behaviour::OnDestroy();
    Release();
}

void VideoPlayer::PollDownload() {
    if (!_download->Poll()) return;
    if (!_download->error().empty()) return Refuse(_download->error());
    _cacheFile = _download->path().string();
    _download.reset();
    _stream = std::make_unique<VideoStream>(_cacheFile);
}

void VideoPlayer::PollPreparing() {
    switch (_stream->status()) {
        case VideoStream::Status::Preparing:
            return;
        case VideoStream::Status::Failed:
            return Refuse(_stream->error());
        case VideoStream::Status::Ready:
            break;
    }
    _info = _stream->info();
    if (!_texture || _texture->width() != _info.width || _texture->height() != _info.height) {
        _texture = Texture::FromPixels(_info.width, _info.height, std::vector<uint8_t>());
        _texture->name("VideoFrame");
        _texture->mipmaps(false);  // a new picture every few frames
    }
    _clock = 0;
    // The stream can be ready before its first picture is decoded, so this may wait for it.
    if (!ShowNext()) return Refuse(_stream->error());
    _prepared = true;
    if (_playOnPrepared) _playing = true;
    _playOnPrepared = false;
    _prepareCompleted.Invoke();
}

bool VideoPlayer::ShowNext() {
    // A late picture is waited for rather than skipped: the pictures are small and decoded ahead,
    // so this waits only when the game runs faster than real time (headless runs).
    if (!_stream->Take(&_incoming, true)) return false;
    _frameIndex = _incoming.index;
    _texture->SwapPixels(_incoming.rgba);
    _stream->Recycle(std::move(_incoming.rgba));
    _incoming.rgba.clear();
    return true;
}

void VideoPlayer::Advance() {
    _clock += Time::deltaTime();
    bool ended = false;
    if (!_isLooping && _clock >= _info.duration) {
        // Just below the duration, so that time() does not wrap to 0 and the loop below takes no
        // picture of the next pass, whose times are shifted by the duration.
        _clock = std::nextafter(_info.duration, 0.0);
        ended = true;
    }
    double next = 0;
    // With the clock at 0.09 and pictures at 0.033, 0.067 and 0.1, the first two are shown in turn
    // and the third stays queued.
    while (_stream->PeekTime(&next, true) && next <= _clock) {
        if (!ShowNext()) break;
    }
    if (_stream->status() == VideoStream::Status::Failed) return Refuse(_stream->error());
    if (ended) {
        // Cleared before the event, so a handler that calls Play is not undone.
        _playing = false;
        _loopPointReached.Invoke();
    }
}

}  // namespace Engine
