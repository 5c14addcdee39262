#pragma once
// The About window's clip: every frame of a small AVI clip, decoded once into memory as RGBA.
// The clip lives in the program folder where anyone can replace it, so a damaged or hostile file
// must end in "no clip", never in a crash, a hang or a memory blow-up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TClip {
    int Width = 0;
    int Height = 0;
    int FramePeriodMs = 0;  // how long each frame stands
    // Width * Height * 4 bytes each: R, G, B, A per pixel, rows top-down.
    std::vector<std::vector<std::uint8_t>> Frames;
};

// Bounds on what one clip may cost; past any of them the clip counts as unplayable.
struct TClipLimits {
    std::uintmax_t MaxFileBytes = 32u << 20;
    int MaxSide = 1024;                        // frame width and height
    std::size_t MaxFrames = 2000;
    std::size_t MaxDecodedBytes = 128u << 20;  // all frames together
    std::size_t MaxPackets = 20000;            // read from the file, of every stream
};

// The frame period is kept between these: a zero or absurd rate in a header must neither spin
// the window's timer nor freeze the clip.
inline constexpr int MinFramePeriodMs = 10;
inline constexpr int MaxFramePeriodMs = 10000;

// Decodes the AVI clip `fileName` with FFmpeg: any video encoding FFmpeg reads inside an AVI
// file (uncompressed, RLE, Video-1, Cinepak, MPEG-4 ...). nullopt when the file is missing,
// unreadable, no AVI clip, cut short (fewer frames than its header promises), fails to decode,
// or passes one of the limits.
std::optional<TClip> DecodeClip(const std::string& fileName, const TClipLimits& limits = {});
