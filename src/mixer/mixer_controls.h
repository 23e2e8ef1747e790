// The mixer's controls that belong to no deck.
#pragma once

#include "ui/forward.h"

namespace mixer {

struct MixerControls {
  ui::Image& masterKnob;     // Master_Volume_Regler
  ui::Label& masterText;     // Master_Volume
  ui::Image& monitorKnob;    // Monitor_Volume_Regler
  ui::Label& monitorText;    // Monitor_Volume
  ui::Image& crossfadeKnob;  // Crossfade_Regler: Left the position, Tag both levels
};

}  // namespace mixer
