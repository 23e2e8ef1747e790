// The main window's pictures and icon, painted in code at start-up at their exact sizes.
#pragma once

#include <memory>

#include "ui/bitmap.h"

namespace app {

using Picture = std::shared_ptr<const ui::Bitmap>;

// The colour a transparent image leaves out: the fader knob's corners, its bottom-left pixel.
constexpr ui::Color KnobKeyColor = 0xFF00FF;

struct Pictures {
  Picture display;          // 86 x 40: light cyan display face in a dark bevelled edge
  Picture displayStrip;     // 10 x 35: the same face with a dark upper edge only
  Picture verticalTrack;    // 30 x 142: a dark grey recessed fader slot with a scale
  Picture horizontalTrack;  // 142 x 30: the same slot lying on its side
  Picture faderKnob;        // 23 x 15: dark knob, white index line across, corners keyed out
  Picture crossfaderKnob;   // 15 x 23: dark knob, white index line along it
  Picture upArrow;          // 13 x 25: light grey upward chevrons on dark grey
  Picture downArrow;        // 13 x 25: the same pointing down
  Picture icon;             // 32 x 32, 16 colours: two platters and a crossfader
};

Pictures paintPictures();

}  // namespace app
