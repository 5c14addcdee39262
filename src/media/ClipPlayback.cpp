/*
 * Derives the frame on show from the time since Play, so nothing has to tick; Open must succeed
 * before Play or Stop have any effect.
 */
#include "media/ClipPlayback.h"

void TClipPlayback::Open(std::size_t frameCount, int periodMs)
{
    if (frameCount == 0 || periodMs < 1)
        return;
    FFrameCount = frameCount;
    FPeriodMs = periodMs;
    FState = csStopped;
}

void TClipPlayback::Play(TClock::time_point now)
{
    if (FState == csNotOpen)
        return;
    FStarted = now;
    FState = csPlaying;
}

void TClipPlayback::Stop()
{
    if (FState == csPlaying)
        FState = csStopped;
}

std::size_t TClipPlayback::FrameAt(TClock::time_point now) const
{
    if (FState != csPlaying || now <= FStarted)
        return 0;
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - FStarted).count();
    // With a 100 ms period and 10 frames, 2350 ms gives 23 frames passed and frame 3 on show; Open
    // keeps the divisor at least 1.
    const auto framesPassed = static_cast<unsigned long long>(elapsedMs) / static_cast<unsigned>(FPeriodMs);
    return static_cast<std::size_t>(framesPassed % FFrameCount);
}
