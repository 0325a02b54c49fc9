#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// One decoded picture of a video: RGBA, opaque, top row first, and its time in seconds from the
// start of the video.
struct VideoFrame {
    double time = 0;
    int index = 0;
    std::vector<uint8_t> rgba;
};

// What a checked video holds.
struct VideoInfo {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    double frameRate = 0;
    double duration = 0;  // from the first frame's start to the last frame's end
};

// A video file read with libavformat and decoded with libavcodec, its pictures converted to RGBA
// with libswscale. Only MP4/QuickTime and Matroska/WebM containers read from a local file are
// accepted, so a downloaded file can never make the demuxer open other files or addresses.
// Not thread-safe: one thread uses one file.
class VideoFile {
public:
    static constexpr int MaximumSide = 2048;

    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Opens the file and finds its video stream and decoder; nullptr with the reason in error.
    static std::unique_ptr<VideoFile> Open(const std::string& path, std::string* error);

    // Decodes the whole file once and checks that every picture the container announces is
    // there and decodes; fills info on success, and leaves the file rewound. A damaged or
    // truncated file fails with the reason in error. stop, when given, cancels the check.
    bool Check(VideoInfo* info, std::string* error, const std::atomic<bool>* stop = nullptr);

    // The next picture in decoding order, converted into frame (its buffer is reused when it
    // has the right size). False at the end of the file, or on an error (then error is set).
    bool Next(VideoFrame* frame, std::string* error);
    // Back to the first picture.
    bool Rewind(std::string* error);

    int width() const;
    int height() const;

private:
    struct State;
    explicit VideoFile(std::unique_ptr<State> state);
    // Decodes the next picture into the decoder's frame; 1 when one is there, 0 at the end, -1
    // on an error.
    int Decode(std::string* error);

    std::unique_ptr<State> _state;
};

}  // namespace Engine
