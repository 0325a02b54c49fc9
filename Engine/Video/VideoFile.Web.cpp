// The browser build decodes videos with the browser's own decoders (VideoPlayer.Web.cpp); a video
// file is never opened by the engine there.
#include "Engine/Video/VideoFile.h"

namespace Engine {

struct VideoFile::State {};

VideoFile::VideoFile(std::unique_ptr<State> state) : _state(std::move(state)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Open(const std::string& path, std::string* error) {
    if (error) *error = path + ": the browser build plays videos through the browser, not from files";
    return nullptr;
}

bool VideoFile::Check(VideoInfo*, std::string* error, const std::atomic<bool>*) {
    if (error) *error = "no video file in the browser build";
    return false;
}
bool VideoFile::Next(VideoFrame*, std::string* error) {
    if (error) *error = "no video file in the browser build";
    return false;
}
bool VideoFile::Rewind(std::string*) { return false; }
int VideoFile::width() const { return 0; }
int VideoFile::height() const { return 0; }
int VideoFile::Decode(std::string*) { return -1; }

}  // namespace Engine
