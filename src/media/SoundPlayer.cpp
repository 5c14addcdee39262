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

    bool IsHeardNow() const { return ::IsHeard(Source.get()); }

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
        // A file that cannot even be opened needs no output.
        if (SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb"))
            SDL_RWclose(probe);
        else
            throw OpenFailure(path, SDL_GetError());
        if (!HasDevice) {
            AcquireSoundDevice();
            HasDevice = true;
        }
        try {
            Source = TSoundSource::Open(path, SoundDeviceSpec());
        } catch (const EMediaError& failure) {
            throw OpenFailure(path, failure.what());
        }
        // Once through from the start. Nothing is hooked to the end of playback: the file stays
        // open then.
        SetHeardSource(Source.get());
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
