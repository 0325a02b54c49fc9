// VideoStream in the browser: the browser's own video element decodes the file (read from the
// page's file system into a blob), and each picture taken is the element's current picture drawn
// into a canvas and copied out as RGBA. The page has no threads here, so nothing waits: the
// element reports when its first picture is there, and pictures are taken as the player asks.
// The browser hides a file's own picture times, so pictures are taken at a steady rate of game
// time (PicturesPerSecond); the element plays on its own clock and is moved to the wanted time
// when the two drift apart (after a pause, or in a run faster than real time).
#include "Engine/Video/VideoStream.h"

#include <emscripten.h>

#include <cmath>

namespace Engine {
namespace {

constexpr double PicturesPerSecond = 30;
// How far the element may drift from the wanted time before it is moved there, in seconds.
constexpr double MaximumDrift = 0.25;

}  // namespace

VideoStream::VideoStream(std::string path) : _path(std::move(path)) {
    using ReadyCallback = void (*)(VideoStream*, int, int, double);
    using FailCallback = void (*)(VideoStream*, int);
    const ReadyCallback ready = [](VideoStream* self, int width, int height, double duration) {
        if (width <= 0 || height <= 0 || width > VideoFile::MaximumSide || height > VideoFile::MaximumSide)
            return self->Fail(self->_path + ": the video's pictures are " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels (at most " + std::to_string(VideoFile::MaximumSide) + " a side)");
        if (!std::isfinite(duration) || duration <= 0) return self->Fail(self->_path + ": the video has no length");
        self->_info.width = width;
        self->_info.height = height;
        self->_info.duration = duration;
        self->_info.frameRate = PicturesPerSecond;
        self->_info.frameCount = std::max(1, static_cast<int>(std::lround(duration * PicturesPerSecond)));
        self->_status = Status::Ready;
    };
    const FailCallback fail = [](VideoStream* self, int code) {
        // The media error codes of the browser: 1 aborted, 2 network, 3 decode, 4 not supported.
        static const char* reasons[] = {"cannot be read", "was aborted", "could not be loaded", "does not decode",
                                        "is not a video the browser plays"};
        self->Fail(self->_path + ": the video " + reasons[code >= 1 && code <= 4 ? code : 0]);
    };
    const bool webm = _path.size() >= 5 && _path.compare(_path.size() - 5, 5, ".webm") == 0;
    const char* type = webm ? "video/webm" : "video/mp4";
    // The element, its blob and the canvas its pictures are drawn into live in a table of the
    // page under this stream's address; the destructor takes them out, so a late event finds none.
    EM_ASM(
        {
            const self = $0;
            const videos = Module.potionshopVideos || (Module.potionshopVideos = {});
            const record = { alive: true };
            videos[self] = record;
            let bytes;
            try {
                bytes = FS.readFile(UTF8ToString($1));
            } catch (e) {
                dynCall('vii', $3, [ self, 0 ]);
                return;
            }
            record.url = URL.createObjectURL(new Blob([bytes], { type : UTF8ToString($4) }));
            const video = document.createElement('video');
            record.video = video;
            video.muted = true;
            video.loop = true;
            video.playsInline = true;
            video.preload = 'auto';
            video.addEventListener('loadeddata', function() {
                if (!record.alive || record.ready) return;
                record.ready = true;
                dynCall('viiid', $2, [ self, video.videoWidth, video.videoHeight, video.duration ]);
                video.play().catch(function() {});
            });
            video.addEventListener('error', function() {
                if (!record.alive || record.failed) return;
                record.failed = true;
                dynCall('vii', $3, [ self, video.error ? video.error.code : 0 ]);
            });
            video.src = record.url;
        },
        this, _path.c_str(), ready, fail, type);
}

VideoStream::~VideoStream() {
    EM_ASM(
        {
            const videos = Module.potionshopVideos;
            const record = videos && videos[$0];
            if (!record) return;
            record.alive = false;
            if (record.video) {
                record.video.pause();
                record.video.removeAttribute('src');
                record.video.load();
            }
            if (record.url) URL.revokeObjectURL(record.url);
            delete videos[$0];
        },
        this);
}

std::string VideoStream::error() const { return _error; }

void VideoStream::Fail(std::string error) {
    _error = std::move(error);
    _status = Status::Failed;
}

void VideoStream::Run() {}

bool VideoStream::WaitForPicture(std::unique_lock<std::mutex>&, bool) { return _status == Status::Ready; }

bool VideoStream::PeekTime(double* time, bool) {
    if (_status != Status::Ready) return false;
    *time = _nextTime;
    return true;
}

bool VideoStream::Take(VideoFrame* frame, bool) {
    if (_status != Status::Ready) return false;
    const double within = std::fmod(_nextTime, _info.duration);
    frame->rgba.resize(static_cast<size_t>(_info.width) * _info.height * 4);
    const int drawn = EM_ASM_INT(
        {
            const record = Module.potionshopVideos && Module.potionshopVideos[$0];
            if (!record || !record.video) return 0;
            const video = record.video;
            const width = $2;
            const height = $3;
            if (Math.abs(video.currentTime - $4) > $5 && !video.seeking) video.currentTime = $4;
            if (video.paused) video.play().catch(function() {});
            if (!record.canvas) {
                record.canvas = document.createElement('canvas');
                record.canvas.width = width;
                record.canvas.height = height;
                record.context = record.canvas.getContext('2d', { willReadFrequently : true });
            }
            try {
                record.context.drawImage(video, 0, 0, width, height);
                HEAPU8.set(record.context.getImageData(0, 0, width, height).data, $1);
            } catch (e) {
                return 0;
            }
            return 1;
        },
        this, frame->rgba.data(), _info.width, _info.height, within, MaximumDrift);
    if (!drawn) {
        Fail(_path + ": the browser gave no picture of the video");
        return false;
    }
    frame->time = _nextTime;
    frame->index = std::min(_info.frameCount - 1, static_cast<int>(within * PicturesPerSecond));
    _nextTime += 1 / PicturesPerSecond;
    return true;
}

void VideoStream::Recycle(std::vector<uint8_t>) {}

}  // namespace Engine
