// The one entry of the sound module "rotanik-sound.so" (".dll" on Windows): the operations of the
// sound engine, with SDL and libmpg123 behind it.
#include "media/SoundEngine.h"
#include "media/SoundModule.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace {

// A handle is only ever a TSoundEngine pointer cast by Create, so casting it back is how every
// operation reaches its engine.
TSoundEngine* EngineOf(TSoundEngineHandle* engine) { return reinterpret_cast<TSoundEngine*>(engine); }
const TSoundEngine* EngineOf(const TSoundEngineHandle* engine)
{
    return reinterpret_cast<const TSoundEngine*>(engine);
}

// At most size − 1 bytes are copied, and the text always ends in a terminator: a size of 5 turns
// "missing" into "miss". A null buffer or a size of 0 gets nothing.
void CopyMessage(const char* text, char* message, std::size_t size)
{
    if (!message || size == 0)
        return;
    const std::size_t length = std::min(std::char_traits<char>::length(text), size - 1);
    std::copy_n(text, length, message);
    message[length] = '\0';
}

// A null folder counts as empty. Any exception while constructing, allocation included, becomes a
// null handle, so nothing is thrown past the noexcept entry.
TSoundEngineHandle* Create(const char* folder) noexcept
{
    try {
        return reinterpret_cast<TSoundEngineHandle*>(new TSoundEngine(folder ? folder : ""));
    } catch (...) {
        return nullptr;
    }
}

void Destroy(TSoundEngineHandle* engine) noexcept { delete EngineOf(engine); }

// On failure the reason is copied into the caller's buffer and false is returned. Exceptions not
// derived from std::exception get a fixed text.
bool OpenAndPlay(TSoundEngineHandle* engine, const char* name, char* message, std::size_t size) noexcept
{
    try {
        EngineOf(engine)->OpenAndPlay(name);
        return true;
    } catch (const std::exception& failure) {
        CopyMessage(failure.what(), message, size);
    } catch (...) {
        CopyMessage("the sound could not be opened", message, size);
    }
    return false;
}

void Close(TSoundEngineHandle* engine) noexcept { EngineOf(engine)->Close(); }
bool IsOpen(const TSoundEngineHandle* engine) noexcept { return EngineOf(engine)->IsOpen(); }
bool IsPlaying(const TSoundEngineHandle* engine) noexcept { return EngineOf(engine)->IsPlaying(); }

void ReleaseOutputAfterSilence(TSoundEngineHandle* engine, long long quietMs) noexcept
{
    EngineOf(engine)->ReleaseOutputAfterSilence(std::chrono::milliseconds(quietMs));
}

bool HoldsOutput(const TSoundEngineHandle* engine) noexcept { return EngineOf(engine)->HoldsOutput(); }

// The static string keeps the returned pointer valid after the call, until the next call
// overwrites it. A failure gives an empty string.
const char* OutputDriver() noexcept
{
    static std::string driver;
    try {
        driver = TSoundEngine::OutputDriver();
    } catch (...) {
        driver.clear();
    }
    return driver.c_str();
}

// This is initialized by position, so the order here has to match the order of the members of
// TSoundModuleApi.
constexpr TSoundModuleApi Api = {Create,      Destroy,   OpenAndPlay,
                                 Close,       IsOpen,    IsPlaying,
                                 ReleaseOutputAfterSilence, HoldsOutput, OutputDriver};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TSoundModuleApi* RotanikSoundModule(int abiVersion) noexcept
{
    static_assert(std::is_same_v<decltype(&RotanikSoundModule), TSoundModuleEntry>);
    // The table is handed out only for the ABI version this module was built with; any other
    // version gets nullptr.
    return abiVersion == SoundModuleAbiVersion ? &Api : nullptr;
}
