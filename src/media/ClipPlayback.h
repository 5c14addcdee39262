#pragma once
// The clip's state and clock. The clip plays "in the background" without costing anything: the
// frame on show is worked out from the time since playing started, so nothing needs to tick
// while no one looks.
#include <chrono>
#include <cstddef>

enum TClipState : int { csNotOpen, csPlaying, csStopped };

class TClipPlayback {
public:
    using TClock = std::chrono::steady_clock;

    // A clip of frameCount frames, each standing for periodMs; stands on its first frame.
    // A clip without frames or with a period below 1 ms stays not open.
    void Open(std::size_t frameCount, int periodMs);
    // From the first frame on, looping without end; only an open clip plays.
    void Play(TClock::time_point now);
    // Back to the first frame, standing still; only a playing clip stops.
    void Stop();

    TClipState State() const { return FState; }
    std::size_t FrameCount() const { return FFrameCount; }
    int PeriodMs() const { return FPeriodMs; }
    // The frame on show at `now`: the first one unless playing.
    std::size_t FrameAt(TClock::time_point now) const;

private:
    TClipState FState = csNotOpen;
    std::size_t FFrameCount = 0;
    int FPeriodMs = 0;
    TClock::time_point FStarted{};
};
