// The one entry of the clip module "rotanik-clip.so" (".dll" on Windows): the clip decoder, with
// FFmpeg behind it.
#include "media/ClipDecoder.h"
#include "media/ClipModule.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) bool RotanikDecodeClip(int abiVersion,
                                                                          const char* fileName,
                                                                          TClip* clip) noexcept
{
    static_assert(std::is_same_v<decltype(&RotanikDecodeClip), TDecodeClipEntry>);
    if (abiVersion != ClipModuleAbiVersion || !fileName || !clip)
        return false;
    try {
        std::optional<TClip> decoded = DecodeClip(fileName);
        if (!decoded)
            return false;
        *clip = std::move(*decoded);
        return true;
    } catch (...) {
        return false;  // out of memory: no clip, as for any other clip that cannot be shown
    }
}
