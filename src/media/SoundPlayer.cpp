// The sound facility over the sound module: the program's side of the module's edge.
#include "media/SoundPlayer.h"

#include "media/SoundModule.h"
#include "media/SoundProbe.h"

#include "core/platform/Processes.h"

namespace {

// Long enough for any message of the media layer: a full path and the decoder's reason.
constexpr std::size_t MessageBytes = 4096;

}  // namespace

struct TSoundPlayer::TImpl {
    std::string Folder;
    std::string ModuleFile;
    bool HeldBack = false;
    bool ModuleTried = false;
    const TSoundModuleApi* Api = nullptr;
    TSoundEngineHandle* Engine = nullptr;
    // A file opened by the program's own look, waiting to be heard: while held back, or for good
    // where there is no sound module. Only its name is kept; it is opened anew when heard.
    std::optional<std::string> Waiting;

    // The sound module's engine, loading the module the first time it is wanted; null while held
    // back and where the module cannot be loaded.
    TSoundEngineHandle* Ready() {
        if (HeldBack)
            return nullptr;
        if (!ModuleTried) {
            ModuleTried = true;
            Api = SoundModuleAt(ModuleFile);
            if (Api)
                Engine = Api->Create(Folder.c_str());
        }
        return Engine;
    }

    // Silences and closes whatever is open; nothing in it can fail.
    void Close() {
        Waiting.reset();
        if (Engine)
            Api->Close(Engine);
    }

    bool EngineOpenAndPlay(const std::string& name, std::string* failure) {
        char message[MessageBytes] = {};
        if (Api->OpenAndPlay(Engine, name.c_str(), message, sizeof message))
            return true;
        if (failure)
            *failure = message;
        return false;
    }

    void OpenAndPlay(const std::string& name) {
        Close();
        if (Ready()) {
            std::string failure;
            if (!EngineOpenAndPlay(name, &failure))
                throw EMediaError(failure);
            return;
        }
        const std::string path = Folder + name;
        if (const std::optional<std::string> reason = WhyNoSound(path))
            throw EMediaError("Cannot open \"" + path + "\": " + *reason);
        Waiting = name;
    }
};

TSoundPlayer::TSoundPlayer(std::string folder)
    : TSoundPlayer(std::move(folder), ExecutableFolder() + SoundModuleFileName())
{
}

TSoundPlayer::TSoundPlayer(std::string folder, std::string moduleFile) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Folder = std::move(folder);
    FImpl->ModuleFile = std::move(moduleFile);
}

TSoundPlayer::~TSoundPlayer()
{
    FImpl->Close();
    if (FImpl->Engine)
        FImpl->Api->Destroy(FImpl->Engine);
}

void TSoundPlayer::StartMusic() { FImpl->OpenAndPlay("bgmepilog.mp3"); }

void TSoundPlayer::PlayAnswerSound(bool correct) { FImpl->OpenAndPlay(correct ? "pr.wav" : "nepr.wav"); }

void TSoundPlayer::StopMusic()
{
    if (!IsOpen())
        throw EMediaError("No MCI device open");
    FImpl->Close();
}

bool TSoundPlayer::IsOpen() const
{
    return FImpl->Waiting || (FImpl->Engine && FImpl->Api->IsOpen(FImpl->Engine));
}

bool TSoundPlayer::IsPlaying() const
{
    // A file waiting for the hold to be released counts as heard: it plays as soon as it is let
    // go. Without a sound module nothing is ever heard.
    if (FImpl->Waiting)
        return FImpl->HeldBack;
    return FImpl->Engine && FImpl->Api->IsPlaying(FImpl->Engine);
}

void TSoundPlayer::ReleaseOutputAfterSilence(std::chrono::milliseconds quiet)
{
    if (FImpl->Engine)
        FImpl->Api->ReleaseOutputAfterSilence(FImpl->Engine, quiet.count());
}

bool TSoundPlayer::HoldsOutput() const
{
    return FImpl->Engine && FImpl->Api->HoldsOutput(FImpl->Engine);
}

std::string TSoundPlayer::OutputDriver() const
{
    return FImpl->Api ? std::string(FImpl->Api->OutputDriver()) : std::string();
}

void TSoundPlayer::HoldBackOutput(bool held)
{
    FImpl->HeldBack = held;
    // The module is loaded now also with nothing waiting, so that the first sound does not wait
    // for it. Without a module what waits stays open, unheard.
    if (held || !FImpl->Ready() || !FImpl->Waiting)
        return;
    const std::string name = *FImpl->Waiting;
    FImpl->Waiting.reset();
    // A file that the decoder refuses, though it looked playable, leaves nothing open.
    FImpl->EngineOpenAndPlay(name, nullptr);
}

bool TSoundPlayer::UsesSoundModule() const
{
    return FImpl->Engine != nullptr;
}
