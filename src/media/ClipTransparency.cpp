/*
 * Makes each pixel whose RGB matches the first frame's top-left pixel fully transparent, in all
 * frames.
 */
#include "media/ClipTransparency.h"

#include <algorithm>

void KeyOutBackground(TClip& clip)
{
    if (clip.Frames.empty() || clip.Frames.front().size() < 4)
        return;
    const auto& first = clip.Frames.front();
    const std::uint8_t key[3] = {first[0], first[1], first[2]};
    for (auto& frame : clip.Frames) {
        // Steps one whole pixel at a time; the i + 3 bound skips a trailing partial pixel.
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4) {
            if (std::equal(key, key + 3, frame.begin() + static_cast<std::ptrdiff_t>(i)))
                frame[i + 3] = 0;
        }
    }
}
