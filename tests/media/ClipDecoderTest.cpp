/*
 * Tests DecodeClip on AVI files. WriteClip produces small clips in several encodings, and each
 * must decode to the expected size, frame count, frame period and pixel colours. The shipped globe
 * clip must decode to its known shape. Empty, foreign, cut and missing files must all give no
 * clip, and randomly damaged picture data must never yield a malformed one. Each TClipLimits cap
 * set just below the clip's needs must refuse it, and an extreme frame rate must be clamped.
 * PixelAt and Near read and compare decoded pixels, and EndOfChunk finds chunk boundaries so a
 * file can be cut cleanly.
 */
#include "ClipFixtures.h"
#include "media/ClipDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace clipfixture;

namespace {

// Signed ints, so the differences in Near can go below zero before std::abs.
struct TRgba {
    int R, G, B, A;
};

// Frames are stored row by row at 4 bytes a pixel, read here as R, G, B, A. For x 2, y 28 in a
// 48-wide clip the offset is (28·48+2)·4 = 5384. at() throws for a frame index out of range.
TRgba PixelAt(const TClip& clip, std::size_t frame, int x, int y)
{
    const std::uint8_t* p = &clip.Frames.at(frame)[(std::size_t(y) * clip.Width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is left out; callers check it exactly where it matters.
bool Near(TRgba pixel, int r, int g, int b, int tolerance)
{
    return std::abs(pixel.R - r) <= tolerance && std::abs(pixel.G - g) <= tolerance &&
           std::abs(pixel.B - b) <= tolerance;
}

struct TEncoding {
    const char* Encoder;
    int Tolerance;  // lossy encoders only come close to the picture's colours
};

// GoogleTest uses this to name the parameter in failure messages.
void PrintTo(const TEncoding& encoding, std::ostream* out)
{
    *out << encoding.Encoder;
}

class ClipEncodings : public testing::TestWithParam<TEncoding> {};

// Where the n-th picture chunk of an AVI file ends, walking the chunks of its 'movi' list.
std::ptrdiff_t EndOfChunk(const std::vector<std::uint8_t>& avi, int n)
{
    const std::string movi = "movi";
    auto position = std::search(avi.begin(), avi.end(), movi.begin(), movi.end()) - avi.begin() + 4;
    for (int i = 0; i < n; ++i) {
        const auto size = std::size_t(avi[position + 4]) | std::size_t(avi[position + 5]) << 8 |
                          std::size_t(avi[position + 6]) << 16 | std::size_t(avi[position + 7]) << 24;
        // A chunk is a 4-byte id, a 4-byte little-endian size, the data, and one pad byte when the
        // size is odd. A size of 7 advances 8+7+1 = 16 bytes.
        position += static_cast<std::ptrdiff_t>(8 + size + size % 2);
    }
    return position;
}

}  // namespace

// The common encodings of AVI clips all come out as the same pictures, in order, at the rate
// the file gives.
TEST_P(ClipEncodings, DecodesEveryFrameAtItsSizeAndRate)
{
    TTempFolder folder;
    const auto path = (folder / "clip.avi").string();
    // WriteClip returns false only when this FFmpeg build lacks the encoder, so that encoder's
    // test is skipped rather than failed.
    if (!WriteClip(path, GetParam().Encoder, 48, 32, 8, 12))
        GTEST_SKIP() << "this FFmpeg has no " << GetParam().Encoder << " encoder";

    const auto clip = DecodeClip(path);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->Width, 48);
    EXPECT_EQ(clip->Height, 32);
    // 12 frames a second is 1000/12 ≈ 83.3 ms, expected as the whole number 83.
    EXPECT_EQ(clip->FramePeriodMs, 83);
    ASSERT_EQ(clip->Frames.size(), 8u);
    const int tolerance = GetParam().Tolerance;
    for (std::size_t i = 0; i < clip->Frames.size(); ++i) {
        // 48·32·4 = 6144 bytes of RGBA per frame.
        ASSERT_EQ(clip->Frames[i].size(), 48u * 32u * 4u);
        // The column at the middle of this frame's square. Row 12 lies below the square's top edge
        // at row 8.
        const int middle = SquareLeft(int(i)) + SquareSide / 2;
        EXPECT_TRUE(Near(PixelAt(*clip, i, middle, 12), 255, 255, 255, tolerance)) << "frame " << i;
        // Near the bottom-left corner, on the background Picture paints as 255, 0, 255.
        EXPECT_TRUE(Near(PixelAt(*clip, i, 2, 28), 255, 0, 255, tolerance)) << "frame " << i;
        // Alpha must be fully opaque whatever the encoder's tolerance.
        EXPECT_EQ(PixelAt(*clip, i, 2, 28).A, 255);
    }
}

// rawvideo is lossless, so its tolerance is 0. The name generator gives each instance its
// encoder's name.
INSTANTIATE_TEST_SUITE_P(Encoders, ClipEncodings,
                         testing::Values(TEncoding{"rawvideo", 0}, TEncoding{"msvideo1", 12},
                                         TEncoding{"cinepak", 40}, TEncoding{"mpeg4", 40},
                                         TEncoding{"msmpeg4", 40}, TEncoding{"mjpeg", 40}),
                         [](const testing::TestParamInfo<TEncoding>& info) {
                             return std::string(info.param.Encoder);
                         });

TEST(ClipDecoder, DecodesTheShippedGlobeInEightBitRle)
{
    const auto clip = DecodeClip(GlobeClip().string());
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->Width, 100);
    EXPECT_EQ(clip->Height, 100);
    EXPECT_EQ(clip->Frames.size(), 36u);
    EXPECT_EQ(clip->FramePeriodMs, 83);
    // Its flat background, the colour the window keys out.
    EXPECT_TRUE(Near(PixelAt(*clip, 0, 0, 0), 255, 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(*clip, 35, 99, 99), 255, 0, 255, 0));
    EXPECT_FALSE(Near(PixelAt(*clip, 0, 50, 50), 255, 0, 255, 0));
    // Consecutive frames must differ, so the decoder is not repeating one picture.
    EXPECT_NE(clip->Frames[0], clip->Frames[1]);
}

// Whatever is wrong with the file, the answer is "no clip".
TEST(ClipDecoder, RefusesFilesThatHoldNoWholeClip)
{
    TTempFolder folder;
    const auto globe = ReadBytes(GlobeClip());
    ASSERT_GT(globe.size(), 10000u);
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(6);
    std::vector<std::uint8_t> noise(globe.size());
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    auto riffNoise = noise;  // random bytes that start like an AVI file
    // Only the 12-byte RIFF header is real; everything after it is noise.
    std::copy(globe.begin(), globe.begin() + 12, riffNoise.begin());

    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"random bytes", noise},
        {"random bytes after an AVI signature", riffNoise},
        {"header only", {globe.begin(), globe.begin() + 2000}},
        {"cut in the middle of a chunk", {globe.begin(), globe.begin() + globe.size() / 2 + 7}},
        {"cut after ten whole frames", {globe.begin(), globe.begin() + EndOfChunk(globe, 10)}},
        {"a JPEG picture", ReadBytes(std::filesystem::path(ROTANIK_SOURCE_DIR) / "src/ui/resources/about.jpg")},
    };
    for (const auto& [name, bytes] : cases) {
        // Every case overwrites the same file.
        const auto path = folder / "clip.avi";
        WriteBytes(path, bytes);
        EXPECT_FALSE(DecodeClip(path.string()).has_value()) << name;
    }
    EXPECT_FALSE(DecodeClip((folder / "missing.avi").string()).has_value()) << "missing";
    std::filesystem::create_directory(folder / "folder.avi");
    EXPECT_FALSE(DecodeClip((folder / "folder.avi").string()).has_value()) << "a folder";
}

// Damage inside the picture data: no crash, no hang; a clip that still comes out is whole.
TEST(ClipDecoder, SurvivesDamagedPictureData)
{
    TTempFolder folder;
    const auto globe = ReadBytes(GlobeClip());
    // Forty fixed seeds give forty repeatable damage patterns.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        auto damaged = globe;
        const std::size_t dataStart = 1200;  // past the headers and the palette
        for (int i = 0; i < 200; ++i)
            damaged[dataStart + random() % (damaged.size() - dataStart)] = static_cast<std::uint8_t>(random());
        const auto path = folder / "clip.avi";
        WriteBytes(path, damaged);
        const auto clip = DecodeClip(path.string());
        // Refusal is allowed; any clip that does come out must be 100 wide, within the default
        // frame cap, and have full-size frames.
        if (clip) {
            EXPECT_EQ(clip->Width, 100) << "seed " << seed;
            EXPECT_LE(clip->Frames.size(), TClipLimits{}.MaxFrames);
            for (const auto& frame : clip->Frames)
                EXPECT_EQ(frame.size(), 100u * 100u * 4u);
        }
    }
}

TEST(ClipDecoder, RefusesClipsBeyondItsLimits)
{
    TTempFolder folder;
    const auto path = (folder / "clip.avi").string();
    // rawvideo is asserted rather than skipped, since the limit checks need some clip.
    ASSERT_TRUE(WriteClip(path, "rawvideo", 48, 32, 8, 12));

    // Each limit sits just below what this clip needs. It has 8 frames, is 48 wide, decodes to
    // 8·6144 = 49152 bytes against a cap of 43008, and is far larger than 1000 bytes as a file.
    TClipLimits fewFrames;
    fewFrames.MaxFrames = 7;
    TClipLimits narrow;
    narrow.MaxSide = 40;
    TClipLimits littleMemory;
    littleMemory.MaxDecodedBytes = 7 * 48 * 32 * 4;
    TClipLimits smallFile;
    smallFile.MaxFileBytes = 1000;
    TClipLimits fewPackets;
    fewPackets.MaxPackets = 5;
    for (const auto& limits : {fewFrames, narrow, littleMemory, smallFile, fewPackets})
        EXPECT_FALSE(DecodeClip(path, limits).has_value());

    // Caps equal to the clip's own frame count, width and decoded size still pass, so these limits
    // admit values equal to them. The file-size and packet caps keep their defaults.
    TClipLimits justEnough;
    justEnough.MaxFrames = 8;
    justEnough.MaxSide = 48;
    justEnough.MaxDecodedBytes = 8 * 48 * 32 * 4;
    EXPECT_TRUE(DecodeClip(path, justEnough).has_value());
}

TEST(ClipDecoder, KeepsAnAbsurdFrameRateWithinBounds)
{
    TTempFolder folder;
    const auto fast = (folder / "fast.avi").string();
    // At 1000 frames a second the period would be 1 ms, so it must come out as MinFramePeriodMs.
    ASSERT_TRUE(WriteClip(fast, "rawvideo", 16, 16, 3, 1000));
    const auto clip = DecodeClip(fast);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->FramePeriodMs, MinFramePeriodMs);
}
