/*
 * Drives video players frame by frame to check preparing, playback in step with game time,
 * looping, stopping, error reports and the life of the decoding thread. FrameCode reads the index
 * drawn into the picture on the player's texture, so what is shown can be compared with what the
 * played time asks for. Preparing ends on a later step, not inside the call, so tests step until
 * the player settles before they rely on its picture. The 96 pictures at 24 per second last 4
 * seconds, which is behind the step counts used here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <thread>

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"
#include "Engine/Video/VideoPlayer.h"
#include "Support/StepUntil.h"
#include "VideoFixture.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {

// Steps frames until the player is prepared or refused (the check runs on its own thread).
bool StepUntilSettled(Runtime& runtime, VideoPlayer& player, double dt = 1.0 / 60) {
    ::Testing::StepUntil([&] { runtime.Step(dt); }, [&] { return player.isPrepared() || !player.error().empty(); });
    // Stepping also ends on an error, so this result is what separates a prepared player from a
    // refused one.
    return player.isPrepared();
}

VideoPlayer* MakePlayer(const std::string& url) {
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url(url);
    return player;
}

}  // namespace

TEST(VideoPlayer, PreparingPutsTheFirstPictureInTheTextureAndReportsOnce) {
    Runtime runtime;
    VideoPlayer* player = MakePlayer(PromoVideo().string());
    int prepared = 0;
    // Added before Prepare so that the report cannot come too early to be counted. The ten extra
    // steps below would reveal a second one.
    player->prepareCompleted().AddListener([&] { ++prepared; });
    player->Prepare();
    EXPECT_FALSE(player->isPrepared());
    ASSERT_TRUE(StepUntilSettled(runtime, *player)) << player->error();
    for (int i = 0; i < 10; ++i) runtime.Step(1.0 / 60);
    EXPECT_EQ(prepared, 1);
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(player->texture()->width(), 240);
    EXPECT_EQ(FrameCode(*player->texture()), 0);  // not playing: the picture stays
    EXPECT_FALSE(player->isPlaying());
}

// The picture on show is the one whose time was reached, whatever the frame rate, and the video
// starts over after its last picture.
TEST(VideoPlayer, PlaysInStepWithGameTimeAndLoopsAtSeveralFrameRates) {
    // At 10 steps per second each step passes 2.4 pictures, so some are never shown; at 144 each
    // picture stays for six steps.
    for (const double dt : {1.0 / 10, 1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        Runtime runtime;
        VideoPlayer* player = MakePlayer(PromoVideo().string());
        player->Prepare();
        ASSERT_TRUE(StepUntilSettled(runtime, *player, dt)) << player->error();
        player->Play();
        double played = 0;
        int checked = 0, wrapped = 0, last = 0;
        // In 9.5 s the 4 s video starts over at 4 s and at 8 s, which gives the two wraps expected
        // below.
        while (played < 9.5) {
            runtime.Step(dt);
            played += static_cast<float>(dt);
            const double frames = played * PromoFrameRate;
            // On a boundary, rounding alone decides which of two pictures is due, so such steps
            // are skipped. At 60 steps per second four steps give 1.6, so picture 1 is expected,
            // while five give 2.0 and are left out.
            if (std::abs(frames - std::round(frames)) < 0.01) continue;  // on a picture boundary
            // After 4.2 s, 100.8 pictures have passed: 100 % 96 makes picture 4 of the second
            // pass.
            const int expected = static_cast<int>(std::floor(frames)) % PromoFrames;
            ASSERT_EQ(FrameCode(*player->texture()), expected) << "after " << played << " s";
            EXPECT_EQ(player->frame(), expected);
            // The expected index falls only when the video starts over. A skipped step leaves the
            // last index alone, so a wrap that lands on one is counted at the next checked step.
            if (expected < last) ++wrapped;
            last = expected;
            ++checked;
        }
        EXPECT_EQ(wrapped, 2);
        // Guards against the boundary rule skipping too much: the slowest rate has about 95 steps
        // and loses one in five, leaving about 76.
        EXPECT_GT(checked, 60);
        // The player's time is the place within the current pass, so 9.5 s played reads as about
        // 1.5 s.
        EXPECT_NEAR(player->time(), std::fmod(played, PromoFrames / PromoFrameRate), 1e-4);
    }
}

TEST(VideoPlayer, AFrozenGameFreezesTheVideoAndAVideoThatDoesNotLoopStopsAtItsEnd) {
    Runtime runtime;
    VideoPlayer* player = MakePlayer(PromoVideo().string());
    player->isLooping(false);
    int ended = 0;
    player->loopPointReached().AddListener([&] { ++ended; });
    player->Play();  // prepares, then plays
    ASSERT_TRUE(StepUntilSettled(runtime, *player)) << player->error();
    EXPECT_TRUE(player->isPlaying());
    // Half a second is about 12 pictures; asking for more than 5 leaves room for where playback
    // stood when preparing ended.
    for (int i = 0; i < 30; ++i) runtime.Step(1.0 / 60);
    const int shown = FrameCode(*player->texture());
    EXPECT_GT(shown, 5);
    // Frames go on being stepped, but no game time passes in them, so the picture must hold.
    runtime.clock().timeScale(0);
    for (int i = 0; i < 60; ++i) runtime.Step(1.0 / 60);
    EXPECT_EQ(FrameCode(*player->texture()), shown);
    runtime.clock().timeScale(1);
    // Six seconds are more than the whole video lasts, so the end is surely passed. The last
    // picture, index 95, stays on show, and the end is reported once although steps continue after
    // it.
    for (int i = 0; i < 6 * 60; ++i) runtime.Step(1.0 / 60);
    EXPECT_EQ(FrameCode(*player->texture()), PromoFrames - 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ended, 1);
}

TEST(VideoPlayer, ARefusedVideoIsReportedWithItsAddressAndTheReason) {
    VideoFolder folder;
    const std::string video = ReadFile(PromoVideo());
    const auto truncated = folder.Write("cut.mp4", video.substr(0, video.size() / 2));
    struct Case {
        std::string url;
        const char* reason;
    };
    const Case cases[] = {
        {"file://" + truncated.string(), "truncated"},
        {folder.Write("page.mp4", "<html>not found</html>").string(), "not a video file"},
        {"", "no video address"},
        {"ftp://example.com/a.mp4", "unsupported video address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Runtime runtime;
        LogCapture log;
        VideoPlayer* player = MakePlayer(c.url);
        std::string reported;
        player->errorReceived().AddListener([&](const std::string& e) { reported = e; });
        player->Prepare();
        EXPECT_FALSE(StepUntilSettled(runtime, *player));
        EXPECT_NE(reported.find(c.reason), std::string::npos) << reported;
        EXPECT_EQ(player->error(), reported);
        EXPECT_TRUE(log.Contains("[VIDEO] "));
        EXPECT_FALSE(player->texture());
        // A good address afterwards prepares as usual.
        player->url(PromoVideo().string());
        // StepUntilSettled also stops on an error left from before, so this succeeds only when the
        // old one has been cleared by the new address or by Prepare.
        player->Prepare();
        EXPECT_TRUE(StepUntilSettled(runtime, *player)) << player->error();
        EXPECT_TRUE(player->error().empty());
    }
}

namespace {
// Linux lists one directory entry here for each thread of the process, so the number of entries is
// the thread count.
size_t ThreadCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}
}  // namespace

// The decoding thread stops and is joined whenever its video goes: the game quitting while the
// video is being checked, while pictures wait decoded ahead in the full queue, or while it plays,
// and a new address given mid-check. No thread is left behind.
TEST(VideoPlayer, TheDecodingThreadIsJoinedWhenTheVideoGoesAtAnyMoment) {
    // Later counts are compared with this one, so threads that were already running do not matter
    // as long as their number holds.
    const size_t before = ThreadCount();
    // 0 quits during the check, 1 with the queue filled and nothing playing, 2 during playback. 3
    // changes the address during the check, then goes on as 1 does.
    for (const int moment : {0, 1, 2, 3}) {
        SCOPED_TRACE(moment);
        {
            Runtime runtime;
            VideoPlayer* player = MakePlayer(PromoVideo().string());
            player->Prepare();
            EXPECT_EQ(ThreadCount(), before + 1);
            if (moment == 3) {
                player->url(PromoVideo().string() + "#again");  // drops the stream being checked
                // Counted with no step in between: setting a different address has to join the old
                // thread before it returns.
                EXPECT_EQ(ThreadCount(), before);
                player->url(PromoVideo().string());
                player->Prepare();
            }
            if (moment >= 1) {
                ASSERT_TRUE(StepUntilSettled(runtime, *player)) << player->error();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the queue fills up
            }
            if (moment == 2) {
                player->Play();
                for (int i = 0; i < 30; ++i) runtime.Step(1.0 / 60);
                EXPECT_TRUE(player->isPlaying());
            }
            runtime.Quit();
        }
        // The runtime has left its scope by now, and the count is taken without waiting, so the
        // join must be finished when its destructor returns.
        EXPECT_EQ(ThreadCount(), before);
    }
}
