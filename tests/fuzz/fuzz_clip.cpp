// The About window's clip decoder on any bytes in place of GLOBE.AVI: whatever the file holds,
// the result is no clip or a clip within the limits, never a crash, an overrun, a leak or a hang.
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "media/ClipDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string fileName = (fuzz::ScratchFolder() / "GLOBE.AVI").string();
    {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const TClipLimits limits;
    const std::optional<TClip> clip = DecodeClip(fileName, limits);
    if (!clip)
        return 0;
    fuzz::Check(clip->Width > 0 && clip->Width <= limits.MaxSide, "frame width within the limit");
    fuzz::Check(clip->Height > 0 && clip->Height <= limits.MaxSide, "frame height within the limit");
    fuzz::Check(clip->FramePeriodMs >= MinFramePeriodMs && clip->FramePeriodMs <= MaxFramePeriodMs,
                "frame period within its bounds");
    fuzz::Check(!clip->Frames.empty() && clip->Frames.size() <= limits.MaxFrames, "frame count");
    const std::size_t frameBytes = std::size_t(clip->Width) * std::size_t(clip->Height) * 4;
    fuzz::Check(frameBytes * clip->Frames.size() <= limits.MaxDecodedBytes, "decoded size");
    for (const auto& frame : clip->Frames)
        fuzz::Check(frame.size() == frameBytes, "every frame is Width x Height RGBA");
    return 0;
}
