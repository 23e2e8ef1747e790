// The program-wide values of the console: one instance, owned by the main window.
#pragma once

#include <cstdint>

#include "platform/driver_system.h"
#include "platform/window_system.h"
#include "record/song_record.h"
#include "ui/forward.h"

namespace deck {

// Zero, false or none when the process starts, except where a start value is given; start-up
// sets a few of them again when the main window is shown. State that belongs to a control
// (knob places, Tags, captions) stays in that control.
struct DeckState {
  // The open driver "ewsaudio.drv"; 0 when the open failed, and then used as it is.
  platform::DriverHandle DriverHandle = 0;
  // The card query's answer: lParam1 of every parameter message.
  std::int32_t DriverCardId = 0;
  // The version query's answer: major version in bits 24-31, minor in bits 16-23.
  std::uint32_t DriverVersion = 0;

  // Pitch fader range in half-tones (3, 6, 12, 24 or 48); set when the options dialog is created.
  std::uint8_t PitchRange = 0;
  // Factor of the held speed bends, 1.05 to 2.00; set when the options dialog is created.
  double SpeedFactor = 0;

  // Each deck's playback rate, 16.16 fixed point, 0x10000 = normal speed.
  std::int32_t PitchRatio1 = 0;
  std::int32_t PitchRatio2 = 0;
  // Each deck's monitor switch.
  bool MonitorOn1 = false;
  bool MonitorOn2 = false;
  // The channel word last sent for each deck on channel parameter 0.
  std::uint32_t ChannelWord1 = 0;
  std::uint32_t ChannelWord2 = 0;
  // Each deck's level after the crossfader (0 to 64) while channel words are built.
  std::uint8_t XfadeLevel1 = 0;
  std::uint8_t XfadeLevel2 = 0;

  // The player window of each deck; 0 until found.
  platform::WindowHandle PlayerWindow1 = 0;
  platform::WindowHandle PlayerWindow2 = 0;

  // The button panel whose frame stands on the window; none (nullptr) when no frame stands.
  ui::Control* HoverControl = nullptr;

  // Smallest and largest tempo of the current tap run, beats per minute.
  std::int32_t TapBpmMin = 0;
  std::int32_t TapBpmMax = 0;

  // Each deck's tempo detected from its track may still show: from a change to a song not in
  // the song file, whose track is being analysed, until the BPM is tapped, typed or followed.
  bool TempoAwaited1 = false;
  bool TempoAwaited2 = false;

  // The records SAVE builds for deck 1 and deck 2; nothing carries from one SAVE to the next.
  library::SongRecord SaveRecord1{};
  library::SongRecord SaveRecord2{};

  // Drag anchors: the mouse position inside the knob at which the running drag holds it, in
  // pixels (Y for the vertical faders, X for the crossfader); -1 = no drag, from the very start.
  std::int32_t DragAnchorVol1 = -1;
  std::int32_t DragAnchorVol2 = -1;
  std::int32_t DragAnchorMonitor = -1;
  std::int32_t DragAnchorMaster = -1;
  std::int32_t DragAnchorXfade = -1;
  std::int32_t DragAnchorPitch1 = -1;
  std::int32_t DragAnchorPitch2 = -1;
};

}  // namespace deck
