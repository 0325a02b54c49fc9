#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Video/VideoFile.h"

namespace Engine {

// Opens, checks and decodes a video file on a thread of its own, a few pictures ahead of the
// player, looping for ever: the pictures of the n-th pass come with their times moved on by n
// durations. The main thread only takes finished pictures, so decoding never costs it a frame.
class VideoStream {
public:
    enum class Status { Preparing, Ready, Failed };
    static constexpr size_t Ahead = 3;  // pictures decoded ahead of the player

    explicit VideoStream(std::string path);
    ~VideoStream();  // stops the thread and waits for it
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    Status status() const { return _status.load(); }
    // Valid once the status is Ready.
    const VideoInfo& info() const { return _info; }
    // Why the stream failed (once the status is Failed).
    std::string error() const;

    // The time of the next picture, waiting for its decoding when wait is true. False when there
    // is none (not decoded yet without waiting, not ready, or failed).
    bool PeekTime(double* time, bool wait);
    // Takes the next picture into frame (swapping buffers with it); same rule as PeekTime.
    bool Take(VideoFrame* frame, bool wait);
    // Gives a picture buffer back for reuse.
    void Recycle(std::vector<uint8_t> buffer);

private:
    void Run();
    void Fail(std::string error);
    bool WaitForPicture(std::unique_lock<std::mutex>& lock, bool wait);

    const std::string _path;
    VideoInfo _info;
    std::atomic<Status> _status{Status::Preparing};
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<VideoFrame> _ready;
    std::vector<std::vector<uint8_t>> _spare;
    std::string _error;
    double _nextTime = 0;  // the browser build's: the time of the next picture it takes
    std::thread _thread;  // last: starts once everything above exists (not in the browser build)
};

}  // namespace Engine
