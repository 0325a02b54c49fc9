/*
 * Decodes a video on a thread of its own, ahead of the reader. Run checks the file, then keeps up
 * to Ahead pictures in _ready and starts over at the end of the file. The reader looks with
 * PeekTime, removes with Take and gives buffers back through Recycle. The queue and the spare
 * buffers are guarded by _mutex, and _changed wakes whichever side waits.
 */
#include "Engine/Video/VideoStream.h"

namespace Engine {

// The thread uses the other members at once, so _thread must be declared after them.
VideoStream::VideoStream(std::string path) : _path(std::move(path)), _thread([this] { Run(); }) {}

VideoStream::~VideoStream() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so Run cannot miss it between testing its condition and going to
        // sleep.
        _stop = true;
    }
    _changed.notify_all();
    _thread.join();
}

std::string VideoStream::error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

void VideoStream::Fail(std::string error) {
    {
        std::lock_guard lock(_mutex);
        _error = std::move(error);
        _status = Status::Failed;
    }
    _changed.notify_all();
}

void VideoStream::Run() {
    std::string error;
    std::unique_ptr<VideoFile> file = VideoFile::Open(_path, &error);
    VideoInfo info;
    if (!file || !file->Check(&info, &error, &_stop)) return Fail(error);
    _info = info;  // written before the status says Ready, read only after
    {
        std::lock_guard lock(_mutex);
        _status = Status::Ready;
    }
    _changed.notify_all();

    int pass = 0;
    bool pictureSinceRewind = false;
    VideoFrame frame;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return _stop || _ready.size() < Ahead; });
            if (_stop) return;
            if (!_spare.empty() && frame.rgba.empty()) {
                frame.rgba = std::move(_spare.back());
                _spare.pop_back();
            }
        }
        error.clear();
        if (!file->Next(&frame, &error)) {
            if (!error.empty()) return Fail(error);
            // A file that gives no picture after a rewind would otherwise be rewound for ever.
            if (!pictureSinceRewind) return Fail("no picture after going back to the start");
            if (!file->Rewind(&error)) return Fail(error);
            ++pass;
            pictureSinceRewind = false;
            continue;
        }
        pictureSinceRewind = true;
        // Times keep growing over the passes: in a 5 second video the picture at 0.04 comes out as
        // 10.04 in the third pass.
        frame.time += pass * _info.duration;
        {
            std::lock_guard lock(_mutex);
            _ready.push_back(std::move(frame));
        }
        frame = VideoFrame();
        _changed.notify_all();
    }
}

// The caller holds the lock. Pictures queued before a failure can still be taken.
bool VideoStream::WaitForPicture(std::unique_lock<std::mutex>& lock, bool wait) {
    if (wait && _status != Status::Failed) {
        _changed.wait(lock, [this] { return !_ready.empty() || _status == Status::Failed; });
    }
    return !_ready.empty();
}

bool VideoStream::PeekTime(double* time, bool wait) {
    std::unique_lock lock(_mutex);
    if (_status == Status::Preparing && !wait) return false;
    if (!WaitForPicture(lock, wait)) return false;
    *time = _ready.front().time;
    return true;
}

bool VideoStream::Take(VideoFrame* frame, bool wait) {
    {
        std::unique_lock lock(_mutex);
        if (_status == Status::Preparing && !wait) return false;
        if (!WaitForPicture(lock, wait)) return false;
        // The caller's old buffer is dropped with the popped entry; only Recycle keeps one for
        // reuse.
        std::swap(*frame, _ready.front());
        _ready.pop_front();
    }
    _changed.notify_all();
    return true;
}

void VideoStream::Recycle(std::vector<uint8_t> buffer) {
    std::lock_guard lock(_mutex);
    if (_spare.size() < Ahead) _spare.push_back(std::move(buffer));
}

}  // namespace Engine
