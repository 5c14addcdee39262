#pragma once
// The sound stack behind the sound facility: one media file open, and heard, at a time, over SDL's
// audio output, MP3 decoded by libmpg123. It lives in the sound module (SoundModule.h) and is
// reached from the program only through the module's operations.
#include <chrono>
#include <memory>
#include <string>

#include "media/MediaError.h"

class TSoundEngine {
public:
    // folder ends with a path separator; files are opened as folder + name.
    explicit TSoundEngine(std::string folder);
    ~TSoundEngine();
    TSoundEngine(const TSoundEngine&) = delete;
    TSoundEngine& operator=(const TSoundEngine&) = delete;

    // Closes what is open, opens folder + name and starts playing it from its beginning; throws
    // EMediaError with the reason when no sound can come of the file, leaving nothing open.
    void OpenAndPlay(const std::string& name);
    // Stops and closes whatever is open; nothing in it can fail.
    void Close();

    bool IsOpen() const;
    // True while the open file is still being heard; false once it has played to its end.
    bool IsPlaying() const;

    // Lets the audio output go once nothing has been heard for `quiet`: an open output keeps the
    // audio thread, and the sound server behind it, mixing silence many times a second. A file that
    // played to its end stays open all the same (IsOpen); it is never played again, so nothing
    // needs the output until the next file opens. Meant to be called now and then.
    void ReleaseOutputAfterSilence(std::chrono::milliseconds quiet);
    bool HoldsOutput() const;

    // The audio driver of the open output ("pulseaudio", "dummy" ...); empty while none is open.
    static std::string OutputDriver();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
