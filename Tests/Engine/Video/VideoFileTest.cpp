#include <gtest/gtest.h>

#include "Engine/Video/VideoFile.h"
#include "VideoFixture.h"

using namespace Engine;
using namespace Engine::Testing;

TEST(VideoFile, TheCheckDecodesEveryPictureAndLeavesTheFileAtTheStart) {
    std::string error;
    auto file = VideoFile::Open(PromoVideo().string(), &error);
    ASSERT_TRUE(file) << error;
    VideoInfo info;
    ASSERT_TRUE(file->Check(&info, &error)) << error;
    EXPECT_EQ(info.width, 240);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.frameCount, PromoFrames);
    EXPECT_DOUBLE_EQ(info.frameRate, PromoFrameRate);
    EXPECT_NEAR(info.duration, PromoFrames / PromoFrameRate, 1e-6);

    // Pictures come back in order from the first, with their times, in the backdrop's colours.
    VideoFrame frame;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(file->Next(&frame, &error)) << error;
        EXPECT_EQ(frame.index, i);
        EXPECT_NEAR(frame.time, i / PromoFrameRate, 1e-6);
    }
    auto picture = Texture::FromPixels(info.width, info.height, frame.rgba);
    EXPECT_EQ(FrameCode(*picture), 2);
    const Color backdrop = picture->GetPixel(4, 4);  // (214, 38, 168) as drawn
    EXPECT_NEAR(backdrop.r, 214 / 255.0f, 0.05f);
    EXPECT_NEAR(backdrop.g, 38 / 255.0f, 0.05f);
    EXPECT_NEAR(backdrop.b, 168 / 255.0f, 0.05f);
    EXPECT_EQ(backdrop.a, 1.0f);
}

// The video with a few bytes of its picture data in the middle overwritten by noise, as a download
// damaged on the way would be: the container is whole, the pictures are not.
std::string Garbled(std::string video, size_t bytes) {
    uint32_t noise = 12345;
    for (size_t i = video.size() / 2; i < video.size() / 2 + bytes; ++i) {
        noise = noise * 1103515245u + 12345u;
        video[i] = static_cast<char>(noise >> 24);
    }
    return video;
}

TEST(VideoFile, BrokenTruncatedAndForeignFilesAreRefusedWithTheReason) {
    VideoFolder folder;
    const std::string video = ReadFile(PromoVideo());
    ASSERT_GT(video.size(), 10000u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"html.mp4", "<html><body>502 Bad Gateway</body></html>", "not a video file"},
        {"empty.mp4", "", "not a video file"},
        {"header.mp4", video.substr(0, 600), "not a video file"},
        {"truncated.mp4", video.substr(0, video.size() * 2 / 3), "truncated"},
        {"garbled.mp4", Garbled(video, 2048), "damaged video data after picture"},
        {"speck.mp4", Garbled(video, 16), "damaged video data after picture"},
        // A playlist would make the demuxer read whatever it names: such formats are not opened.
        {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nfile://" + PromoVideo().string() + "\n#EXT-X-ENDLIST\n",
         "not a video file"},
        {"concat.txt", "ffconcat version 1.0\nfile '" + PromoVideo().string() + "'\n", "not a video file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.Write(c.name, c.bytes);
        std::string error;
        auto file = VideoFile::Open(path.string(), &error);
        if (file) {
            VideoInfo info;
            EXPECT_FALSE(file->Check(&info, &error));
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(VideoFile::Open((folder.path() / "missing.mp4").string(), &error));
    EXPECT_NE(error.find("not a video file"), std::string::npos) << error;
}
