// One media file open at a time over SDL's audio output: MP3 decoded by libmpg123 as it plays, WAV
// read by SDL, both heard in the background on SDL's audio thread.
#include "media/SoundEngine.h"

#include "media/SoundDevice.h"
#include "media/SoundSource.h"

#include <optional>

namespace {

EMediaError OpenFailure(const std::string& path, const std::string& reason) {
    return EMediaError("Cannot open \"" + path + "\": " + reason);
}

}  // namespace

struct TSoundEngine::TImpl {
    using TClock = std::chrono::steady_clock;

    std::string Folder;
    bool HasDevice = false;
    std::unique_ptr<TSoundSource> Source;
    bool PlayedOut = false;  // a file played to its end, still open, whose decoder has been let go
    std::optional<TClock::time_point> SilentSince;

    bool IsHeardNow() const { return ::IsHeard(Source.get()); }

    // Puts the open file on the output, opening the output first if need be; throws EMediaError
    // when not even the silent stand-in output opens.
    void Connect() {
        if (!Source || Source->Attached()) return;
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
        PlayedOut = false;
        if (!Source) return;
        StopHearing(Source.get());
        Source.reset();
    }
};

TSoundEngine::TSoundEngine(std::string folder) : FImpl(std::make_unique<TImpl>()) {
    FImpl->Folder = std::move(folder);
}

TSoundEngine::~TSoundEngine() {
    FImpl->Close();
    FImpl->ReleaseDevice();
}

void TSoundEngine::OpenAndPlay(const std::string& name) {
    TImpl& impl = *FImpl;
    impl.Close();
    impl.SilentSince.reset();
    const std::string path = impl.Folder + name;
    try {
        impl.Source = TSoundSource::Open(path);
    } catch (const EMediaError& failure) {
        throw OpenFailure(path, failure.what());
    }
    // Once through from the start. Nothing is hooked to the end of playback: the file stays open
    // then.
    try {
        impl.Connect();
    } catch (const EMediaError& failure) {
        impl.Source.reset();  // a failed open leaves nothing open
        throw OpenFailure(path, failure.what());
    }
}

void TSoundEngine::Close() { FImpl->Close(); }

bool TSoundEngine::IsOpen() const { return FImpl->Source != nullptr || FImpl->PlayedOut; }

bool TSoundEngine::IsPlaying() const { return FImpl->IsHeardNow(); }

void TSoundEngine::ReleaseOutputAfterSilence(std::chrono::milliseconds quiet) {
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

bool TSoundEngine::HoldsOutput() const { return FImpl->HasDevice; }

std::string TSoundEngine::OutputDriver() { return SoundDeviceDriver(); }
