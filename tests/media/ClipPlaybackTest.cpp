/*
 * Tests TClipPlayback, which turns a wall-clock time into a frame index, and KeyOutBackground,
 * which makes a clip's background transparent. A playback is opened with a frame count and a
 * period in milliseconds, started at a time point, and then asked for the frame at later times.
 * The cases show the frame as elapsed time divided by the period, wrapped by the frame count. The
 * state moves among csNotOpen, csStopped and csPlaying.
 */
#include "media/ClipPlayback.h"
#include "media/ClipTransparency.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TClock = TClipPlayback::TClock;

TEST(ClipPlayback, LoopsOverTheFramesAtTheirPeriod)
{
    TClipPlayback playback;
    playback.Open(4, 100);
    const auto start = TClock::time_point(10s);
    playback.Play(start);
    ASSERT_EQ(playback.State(), csPlaying);
    // For example, 1234 ms is 12 periods, and 12 mod 4 gives frame 0. A year of 8760 hours is
    // 315,360,000 periods, which wraps to 0, so the extra 200 ms gives frame 2.
    const std::pair<std::chrono::milliseconds, std::size_t> table[] = {
        {0ms, 0}, {99ms, 0}, {100ms, 1}, {350ms, 3}, {400ms, 0}, {450ms, 0}, {1234ms, 0}, {1300ms, 1},
        {std::chrono::hours(24 * 365) + 200ms, 2},
    };
    for (const auto& [elapsed, frame] : table)
        EXPECT_EQ(playback.FrameAt(start + elapsed), frame) << elapsed.count() << " ms";
    EXPECT_EQ(playback.FrameAt(start - 1s), 0u) << "a clock that went back shows the first frame";
}

TEST(ClipPlayback, StopStandsOnTheFirstFrameForGood)
{
    TClipPlayback playback;
    playback.Open(4, 100);
    EXPECT_EQ(playback.State(), csStopped);
    const auto start = TClock::time_point(1s);
    playback.Play(start);
    playback.Stop();
    EXPECT_EQ(playback.State(), csStopped);
    EXPECT_EQ(playback.FrameAt(start + 250ms), 0u);
    playback.Stop();
    EXPECT_EQ(playback.State(), csStopped);
}

TEST(ClipPlayback, NothingOpenNothingPlays)
{
    // Zero frames, or a period of zero or below, leaves the playback unopened, and Play and Stop
    // then change nothing.
    for (const auto& [frames, period] : {std::pair<std::size_t, int>{0, 100}, {3, 0}, {3, -5}}) {
        TClipPlayback playback;
        playback.Open(frames, period);
        playback.Play(TClock::now());
        playback.Stop();
        EXPECT_EQ(playback.State(), csNotOpen);
        EXPECT_EQ(playback.FrameAt(TClock::now() + 1s), 0u);
    }
}

TEST(ClipTransparency, KeysOutTheFirstFramesTopLeftColourInEveryFrame)
{
    TClip clip;
    clip.Width = 2;
    clip.Height = 1;
    // Each pixel is four bytes with alpha last. The key is frame 0's first pixel, (10, 20, 30), so
    // only pixels of exactly that colour lose their alpha, in either frame.
    clip.Frames = {{10, 20, 30, 255, 10, 20, 31, 255}, {1, 2, 3, 255, 10, 20, 30, 255}};
    KeyOutBackground(clip);
    EXPECT_EQ(clip.Frames[0][3], 0);
    EXPECT_EQ(clip.Frames[0][7], 255) << "a colour one step off stays";
    EXPECT_EQ(clip.Frames[1][3], 255);
    EXPECT_EQ(clip.Frames[1][7], 0);
}
