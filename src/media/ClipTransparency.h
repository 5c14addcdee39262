#pragma once
// The clip's background shows the window's colour: the colour of the first frame's top-left
// pixel counts as transparent in every frame.
#include "media/ClipDecoder.h"

// Sets alpha to 0 wherever a pixel has exactly the key colour; other pixels keep theirs.
void KeyOutBackground(TClip& clip);
