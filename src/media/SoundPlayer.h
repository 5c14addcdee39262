#pragma once
// The background music and the answer sounds: one media file open, and heard, at a time.
#include <chrono>
#include <stdexcept>
#include <string>

// A failure of the media layer; what() is its message ("No MCI device open" for a stop with
// nothing open).
class EMediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSoundPlayer {
public:
    // folder ends with a path separator; files are opened as folder + name.
    explicit TSoundPlayer(std::string folder);
    ~TSoundPlayer();
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    void StartMusic();                    // "bgmepilog.mp3"
    void PlayAnswerSound(bool correct);   // "pr.wav" / "nepr.wav"
    void StopMusic();                     // throws EMediaError("No MCI device open") when none open

    bool IsOpen() const;
    // True while the open file is still being heard; false once it has played to its end.
    bool IsPlaying() const;

    // Lets the audio output go once nothing has been heard for `quiet`: an open output keeps the
    // audio thread, and the sound server behind it, mixing silence many times a second. A file that
    // played to its end stays open all the same (IsOpen, StopMusic); it is never played again, so
    // nothing needs the output until the next file opens. Meant to be called now and then.
    void ReleaseOutputAfterSilence(std::chrono::milliseconds quiet);
    bool HoldsOutput() const;

    // While held back, files open and start as usual (every failure is the same), but the audio
    // output is opened only when it is let go: the program's start shows its window first and
    // then opens the output, which costs it a sound server's handshake. Releasing the hold starts
    // what was started in the meantime, from its beginning.
    void HoldBackOutput(bool held);

private:
    struct TImpl;
    TImpl* FImpl;
};
