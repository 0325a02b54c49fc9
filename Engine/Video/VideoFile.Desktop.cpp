/*
 * Decodes the picture stream of a video file with FFmpeg into RGBA frames. Open loads the
 * libraries once, opens the container, picks the stream and sets up the decoder; from then on
 * Decode moves packets from the file into the decoder until a picture comes out. Next converts
 * that picture and stamps it with index and time, while Check decodes everything just to count and
 * measure, then rewinds. They share State and its one read position, so a call to Check or Rewind
 * changes what Next returns.
 */
#include "Engine/Video/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <SDL2/SDL_loadso.h>

#include <cmath>
#include <mutex>

namespace Engine {

namespace {

// The decoding libraries are loaded when the first video is opened, not at start: they and what
// they pull in are about 16 MB of resident code and tens of libraries, which a run that shows no
// video (every headless run, most sessions) would otherwise map and relocate at start.
#define VIDEO_FUNCTIONS(X)                                                                                      \
    X(avutil, av_strerror) X(avutil, av_log_set_level) X(avutil, av_dict_set) X(avutil, av_dict_free)           \
    X(avutil, av_frame_alloc) X(avutil, av_frame_free) X(avutil, av_frame_unref)                                \
    X(avformat, avformat_open_input) X(avformat, avformat_find_stream_info) X(avformat, avformat_close_input)    \
    X(avformat, av_find_best_stream) X(avformat, av_read_frame) X(avformat, av_seek_frame)                      \
    X(avformat, av_guess_frame_rate)                                                                            \
    X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_free_context) X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2) X(avcodec, avcodec_send_packet) X(avcodec, avcodec_receive_frame)                 \
    X(avcodec, avcodec_flush_buffers) X(avcodec, av_packet_alloc) X(avcodec, av_packet_free)                    \
    X(avcodec, av_packet_unref)                                                                                 \
    X(swscale, sws_getCachedContext) X(swscale, sws_scale) X(swscale, sws_freeContext)

// Two steps, so that a macro argument is expanded before it is quoted: with a major version of 58,
// STR gives "58" rather than the macro's name.
#define STR2(x) #x
#define STR(x) STR2(x)

// One pointer per listed function, typed after the header's declaration, so the compiler checks
// calls as it would direct ones. The pointers stay null until Library has loaded them.
struct Av {
#define DECLARE(library, name) decltype(&::name) name = nullptr;
    VIDEO_FUNCTIONS(DECLARE)
#undef DECLARE
    bool ready = false;
    std::string error;
};

// The libraries by the major version the game was built against.
const Av& Library() {
    // The first attempt decides for the whole run: a failure keeps its message in error and is not
    // tried again. Concurrent first callers wait in call_once.
    static Av av;
    static std::once_flag once;
    std::call_once(once, [] {
        struct Object {
            const char* soname;
            void* handle;
        } avutil{"libavutil.so." STR(LIBAVUTIL_VERSION_MAJOR), nullptr}, avcodec{"libavcodec.so." STR(LIBAVCODEC_VERSION_MAJOR), nullptr},
            avformat{"libavformat.so." STR(LIBAVFORMAT_VERSION_MAJOR), nullptr}, swscale{"libswscale.so." STR(LIBSWSCALE_VERSION_MAJOR), nullptr};
        // The handles are not unloaded, since the function pointers lead into these libraries.
        for (Object* o : {&avutil, &avcodec, &avformat, &swscale}) {
            o->handle = SDL_LoadObject(o->soname);
            if (!o->handle) {
                av.error = std::string("the video decoder library ") + o->soname + " cannot be loaded: " + SDL_GetError();
                return;
            }
        }
#define LOAD(library, name)                                                                                  \
    av.name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(library.handle, #name));                  \
    if (!av.name) {                                                                                          \
        av.error = std::string("the video decoder library ") + library.soname + " has no " #name;           \
        return;                                                                                              \
    }
        VIDEO_FUNCTIONS(LOAD)
#undef LOAD
        av.ready = true;
    });
    return av;
}

// Needs the loaded libraries, as it calls through the table; Open therefore reports a failed load
// without it.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Library().av_strerror(code, text, sizeof text);
    return text;
}

void Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

// Owns the FFmpeg objects of one open file. It is created only after the libraries are ready,
// because the destructor calls into them, and it may be destroyed half built: the free functions
// accept null members.
struct VideoFile::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    int64_t origin = 0;  // timestamp of the first picture
    bool drained = false;
    int decoded = 0;  // pictures handed out since the last rewind

    ~State() {
        const Av& av = Library();
        av.sws_freeContext(scaler);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }
};

VideoFile::VideoFile(std::unique_ptr<State> state) : _state(std::move(state)) {}
VideoFile::~VideoFile() = default;

int VideoFile::width() const { return _state->codec->width; }
int VideoFile::height() const { return _state->codec->height; }

std::unique_ptr<VideoFile> VideoFile::Open(const std::string& path, std::string* error) {
    const Av& av = Library();
    if (!av.ready) {
        Fail(error, av.error);
        return nullptr;
    }
    av.av_log_set_level(AV_LOG_QUIET);
    // An early return from here on destroys the State, which frees whatever was made so far.
    auto state = std::make_unique<State>();
    AVDictionary* options = nullptr;
    // Limits input to these container formats read from local files; anything else makes
    // avformat_open_input fail.
    av.av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
    av.av_dict_set(&options, "protocol_whitelist", "file", 0);
    int ret = av.avformat_open_input(&state->format, path.c_str(), nullptr, &options);
    av.av_dict_free(&options);
    if (ret < 0) {
        Fail(error, "not a video file (" + AvError(ret) + ")");
        return nullptr;
    }
    ret = av.avformat_find_stream_info(state->format, nullptr);
    if (ret < 0) {
        Fail(error, "unreadable video file (" + AvError(ret) + ")");
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    state->stream = av.av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (state->stream < 0) {
        Fail(error, state->stream == AVERROR_DECODER_NOT_FOUND ? "the video's codec is not supported"
                                                               : "the file holds no video stream");
        return nullptr;
    }
    AVStream* stream = state->format->streams[state->stream];
    const int w = stream->codecpar->width, h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > MaximumSide || h > MaximumSide) {
        Fail(error, "video size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range (at most " +
                        std::to_string(MaximumSide) + " a side)");
        return nullptr;
    }
    state->codec = av.avcodec_alloc_context3(decoder);
    if (!state->codec || av.avcodec_parameters_to_context(state->codec, stream->codecpar) < 0) {
        Fail(error, "cannot set up the video decoder");
        return nullptr;
    }
    state->codec->thread_count = 1;  // already off the main thread; leave the other cores alone
    // Damage the decoder notices fails the decoding instead of being painted over, so that a
    // download spoilt on the way is refused rather than played with smeared pictures.
    state->codec->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;
    ret = av.avcodec_open2(state->codec, decoder, nullptr);
    if (ret < 0) {
        Fail(error, "cannot open the video decoder (" + AvError(ret) + ")");
        return nullptr;
    }
    state->packet = av.av_packet_alloc();
    state->frame = av.av_frame_alloc();
    state->timeBase = av_q2d(stream->time_base);
    // A first estimate; Check replaces it with the smallest timestamp it really finds.
    state->origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return std::unique_ptr<VideoFile>(new VideoFile(std::move(state)));
}

// Returns 1 with a picture in s.frame, 0 at the end of the stream, and -1 after reporting an
// error. The caller has to unref the frame when done with it.
int VideoFile::Decode(std::string* error) {
    const Av& av = Library();
    State& s = *_state;
    for (;;) {
        // Asks for output before feeding more, as one packet may yield several pictures or none;
        // EAGAIN means the decoder wants another packet.
        int ret = av.avcodec_receive_frame(s.codec, s.frame);
        if (ret == 0) return 1;
        if (ret == AVERROR_EOF) return 0;
        if (ret != AVERROR(EAGAIN)) {
            Fail(error, "damaged video data after picture " + std::to_string(s.decoded) + " (" + AvError(ret) + ")");
            return -1;
        }
        ret = av.av_read_frame(s.format, s.packet);
        // The file ends before the decoder does. After the null packet it no longer answers
        // EAGAIN, so the loop hands out the held pictures and finishes at AVERROR_EOF.
        if (ret == AVERROR_EOF) {
            av.avcodec_send_packet(s.codec, nullptr);  // drain the pictures still held back
            s.drained = true;
            continue;
        }
        if (ret < 0) {
            Fail(error, "unreadable video data after picture " + std::to_string(s.decoded) + " (" + AvError(ret) + ")");
            return -1;
        }
        if (s.packet->stream_index != s.stream) {
            // av_read_frame hands over a reference each time, so packets of other streams, such as
            // sound, must be released too.
            av.av_packet_unref(s.packet);
            continue;
        }
        if (s.packet->flags & AV_PKT_FLAG_CORRUPT) {
            // The demuxer marks a sample it could not read whole: the file ends too early.
            av.av_packet_unref(s.packet);
            Fail(error, "the video is truncated or damaged: a picture's data is cut short");
            return -1;
        }
        ret = av.avcodec_send_packet(s.codec, s.packet);
        // avcodec_send_packet does not take over our reference, so it is dropped here, before the
        // result is checked.
        av.av_packet_unref(s.packet);
        if (ret < 0 && ret != AVERROR(EAGAIN)) {
            Fail(error, "damaged video data after picture " + std::to_string(s.decoded) + " (" + AvError(ret) + ")");
            return -1;
        }
    }
}

// False means either the end, with error left untouched, or a failure, with error set.
bool VideoFile::Next(VideoFrame* out, std::string* error) {
    const Av& av = Library();
    State& s = *_state;
    const int got = Decode(error);
    if (got <= 0) return false;
    AVFrame* f = s.frame;
    const int w = s.codec->width, h = s.codec->height;
    // Reuses the scaler while sizes and pixel format stay the same and makes a new one when a
    // frame differs.
    s.scaler = av.sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) {
        av.av_frame_unref(f);
        Fail(error, "cannot convert the video's pictures");
        return false;
    }
    out->rgba.resize(static_cast<size_t>(w) * h * 4);
    // RGBA is packed, so one plane and one stride are used; a width of 1920 gives 7680 bytes a
    // row.
    uint8_t* planes[4] = {out->rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    av.sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    const int64_t ts = f->best_effort_timestamp;
    out->index = s.decoded++;
    // With an origin of 3000, a timestamp of 93000 and ticks of 1/90000 s, the time is 1 s; a
    // picture without a timestamp gets 0.
    out->time = ts == AV_NOPTS_VALUE ? 0 : (ts - s.origin) * s.timeBase;
    av.av_frame_unref(f);
    return true;
}

bool VideoFile::Rewind(std::string* error) {
    const Av& av = Library();
    State& s = *_state;
    AVStream* stream = s.format->streams[s.stream];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Backward lets the seek land on a key picture at or before the start, from which decoding can
    // begin.
    const int ret = av.av_seek_frame(s.format, s.stream, start, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) {
        Fail(error, "cannot go back to the video's start (" + AvError(ret) + ")");
        return false;
    }
    // Drops pictures of the old position and ends the drained state, in which the decoder would
    // keep answering AVERROR_EOF.
    av.avcodec_flush_buffers(s.codec);
    s.drained = false;
    s.decoded = 0;
    return true;
}

// Decodes from the current position to the end, so it belongs before the first Next; the count
// would otherwise come out short. It rewinds only after the checks have passed, and info is filled
// only on success.
bool VideoFile::Check(VideoInfo* info, std::string* error, const std::atomic<bool>* stop) {
    const Av& av = Library();
    State& s = *_state;
    AVStream* stream = s.format->streams[s.stream];
    const AVRational guessed = av.av_guess_frame_rate(s.format, stream, nullptr);
    const double rate = guessed.num > 0 && guessed.den > 0 ? av_q2d(guessed) : 0;
    if (rate <= 0 || rate > 240) {
        Fail(error, "the video has no usable frame rate");
        return false;
    }
    int count = 0;
    int64_t first = AV_NOPTS_VALUE, last = AV_NOPTS_VALUE;
    for (;;) {
        if (stop && *stop) {
            Fail(error, "cancelled");
            return false;
        }
        const int got = Decode(error);
        if (got < 0) return false;
        if (got == 0) break;
        const int64_t ts = s.frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            if (first == AV_NOPTS_VALUE || ts < first) first = ts;
            if (last == AV_NOPTS_VALUE || ts > last) last = ts;
        }
        av.av_frame_unref(s.frame);
        s.decoded = ++count;  // for the error messages
    }
    if (count == 0) {
        Fail(error, "no picture of the video could be decoded");
        return false;
    }
    const int64_t announced = stream->nb_frames;
    // Fewer pictures than announced fail, e.g. 290 of 300; more are accepted.
    if (announced > 0 && count < announced) {
        Fail(error, "the video is truncated: " + std::to_string(count) + " of " + std::to_string(announced) +
                        " pictures are there");
        return false;
    }
    if (first != AV_NOPTS_VALUE) s.origin = first;
    // Runs from the first picture to the last, so the last one's own length is added after. 100
    // pictures at 25 a second without timestamps span 3.96 s and last 4 s.
    const double span = first == AV_NOPTS_VALUE ? (count - 1) / rate : (last - first) * s.timeBase;
    const double duration = span + 1.0 / rate;
    if (announced <= 0 && stream->duration != AV_NOPTS_VALUE) {
        // Without a picture count, the container's duration tells whether the end is missing.
        const double declared = stream->duration * s.timeBase;
        // Allows one and a half pictures of slack: at 25 a second and 4 s declared, 3.96 s passes
        // and 3.92 s fails.
        if (duration + 1.5 / rate < declared) {
            Fail(error, "the video is truncated: it ends after " + std::to_string(duration) + " of " +
                            std::to_string(declared) + " s");
            return false;
        }
    }
    if (!Rewind(error)) return false;
    if (info) {
        info->width = s.codec->width;
        info->height = s.codec->height;
        info->frameCount = count;
        info->frameRate = rate;
        info->duration = duration;
    }
    return true;
}

}  // namespace Engine
