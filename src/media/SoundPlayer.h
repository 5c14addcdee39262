#pragma once
// The background music and the answer sounds: one media file open, and heard, at a time.
//
// The sound stack itself is in the sound module (SoundModule.h), which the program loads from
// beside the executable when it first needs it, or when HoldBackOutput lets it. Until then, and
// for good where the module cannot be loaded, files are judged by the program's own look at them
// (SoundProbe.h) and nothing is heard: as on a computer without sound, files open, fail and close
// as usual.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "media/MediaError.h"

class TSoundPlayer {
public:
    // folder ends with a path separator; files are opened as folder + name. The sound module is
    // the one beside the running executable, or moduleFile (an absolute path).
    explicit TSoundPlayer(std::string folder);
    TSoundPlayer(std::string folder, std::string moduleFile);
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
    // The driver the program's audio output plays through ("pulseaudio", "dummy" ...); empty while
    // none is open, and where the sound module is not loaded.
    std::string OutputDriver() const;

    // While held back, the sound module is left unloaded: files open and start by the program's
    // own look at them, and fail as they would (a missing file, one of another kind), but nothing
    // is heard. The program's start shows its window first and only then loads the sound stack and
    // opens the audio output, which costs it some thirty libraries and a sound server's handshake.
    // Releasing the hold loads the module and starts what was started in the meantime, from its
    // beginning; should the decoder refuse it after all, nothing is open afterwards, as after any
    // open that fails.
    void HoldBackOutput(bool held);

    // Whether the sound module is loaded and in use by this player.
    bool UsesSoundModule() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
