// One media file open at a time over SDL's audio output: MP3 decoded by libmpg123 as it plays, WAV
// read by SDL, both heard in the background on SDL's audio thread.
#include "media/SoundPlayer.h"

#include "media/SoundDevice.h"
#include "media/SoundSource.h"

#include <memory>
#include <optional>
#include <string>

namespace {

EMediaError OpenFailure(const std::string& path, const std::string& reason) {
    return EMediaError("Cannot open \"" + path + "\": " + reason);
}

}  // namespace

struct TSoundPlayer::TImpl {
    using TClock = std::chrono::steady_clock;

    std::string Folder;
    bool HasDevice = false;
    std::unique_ptr<TSoundSource> Source;
    bool PlayedOut = false;  // a file played to its end, still open, whose decoder has been let go
    std::optional<TClock::time_point> SilentSince;
    bool OutputHeldBack = false;

    // A file waiting for the output counts as heard: it plays as soon as the output is there.
    bool IsHeardNow() const {
        if (Source && !Source->Attached()) return !Source->Finished();
        return ::IsHeard(Source.get());
    }

    // Puts the open file on the output, opening the output first if need be; throws EMediaError
    // when not even the silent stand-in output opens.
    void Connect() {
        if (!Source || Source->Attached() || OutputHeldBack) return;
        if (!HasDevice) {
            AcquireSoundDevice();
            HasDevice = true;
        }
        if (Source->Attach(SoundDeviceSpec())) SetHeardSource(Source.get());
    }

    void ReleaseDevice() {
        if (!HasDevice) return;
        ReleaseSoundDevice();
        HasDevice = false;
    }

    // Taking the file away from the output silences it at once; once the audio thread lets go of
    // it, it is freed. Nothing in stopping or closing can fail.
    void Close() {
        if (!Source) return;
        StopHearing(Source.get());
        Source.reset();
    }

    void OpenAndPlay(const std::string& name) {
        Close();
        PlayedOut = false;
        SilentSince.reset();
        const std::string path = Folder + name;
        try {
            Source = TSoundSource::Open(path);
        } catch (const EMediaError& failure) {
            throw OpenFailure(path, failure.what());
        }
        // Once through from the start. Nothing is hooked to the end of playback: the file stays
        // open then.
        try {
            Connect();
        } catch (const EMediaError& failure) {
            Source.reset();  // a failed open leaves nothing open
            throw OpenFailure(path, failure.what());
        }
    }
};

TSoundPlayer::TSoundPlayer(std::string folder) : FImpl(new TImpl) { FImpl->Folder = std::move(folder); }

TSoundPlayer::~TSoundPlayer() {
    FImpl->Close();
    FImpl->ReleaseDevice();
    delete FImpl;
}

void TSoundPlayer::StartMusic() { FImpl->OpenAndPlay("bgmepilog.mp3"); }

void TSoundPlayer::PlayAnswerSound(bool correct) { FImpl->OpenAndPlay(correct ? "pr.wav" : "nepr.wav"); }

void TSoundPlayer::StopMusic() {
    if (!IsOpen()) throw EMediaError("No MCI device open");
    FImpl->Close();
    FImpl->PlayedOut = false;
}

bool TSoundPlayer::IsOpen() const { return FImpl->Source != nullptr || FImpl->PlayedOut; }

bool TSoundPlayer::IsPlaying() const { return FImpl->IsHeardNow(); }

void TSoundPlayer::ReleaseOutputAfterSilence(std::chrono::milliseconds quiet) {
    TImpl& impl = *FImpl;
    if (!impl.HasDevice || impl.IsHeardNow()) {
        impl.SilentSince.reset();
        return;
    }
    const auto now = TImpl::TClock::now();
    if (!impl.SilentSince) impl.SilentSince = now;
    if (now - *impl.SilentSince < quiet) return;
    // Closing waits for SDL's audio thread to drain, a tenth of a second or so; it happens once,
    // after a stretch in which nothing was heard.
    if (impl.Source) {
        impl.Close();
        impl.PlayedOut = true;
    }
    impl.ReleaseDevice();
    impl.SilentSince.reset();
}

bool TSoundPlayer::HoldsOutput() const { return FImpl->HasDevice; }

void TSoundPlayer::HoldBackOutput(bool held) {
    FImpl->OutputHeldBack = held;
    if (held) return;
    try {
        FImpl->Connect();
    } catch (const EMediaError&) {
        // Not even the silent output opens: the file stays open, unheard, as it would on a
        // machine without sound.
    }
}
