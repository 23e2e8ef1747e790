// The dispatcher's own state: mouse capture, the pending click, hover, hint and cursor
// (internal).
#pragma once

#include <cstdint>
#include <string>

#include "ui/application.h"
#include "ui/host.h"

namespace ui {

struct Application::Dispatch {
  // The control that got the first press, until every button is up.
  Form* captureForm = nullptr;
  Control* captured = nullptr;
  // The control a left release may click: the one the last left press hit, unless that press
  // was the second of a double click.
  Control* clickCandidate = nullptr;
  // A press OnPress took: the buttons held since go to no control.
  bool pressTaken = false;

  // The control under the pointer and since when the pointer rests on it.
  Form* hoverForm = nullptr;
  Control* hovered = nullptr;
  Point pointer;
  std::int64_t hoverSinceMs = 0;
  // A hint may still show for the hovered control (not after it showed or a press).
  bool hintArmed = false;
  bool hintShown = false;
  std::string hintText;
  std::int64_t hintShownMs = 0;

  // The cursor last asked of the host.
  Form* cursorForm = nullptr;
  Cursor cursor = Cursor::Default;

  // Forgets everything on `form`, which goes away.
  void forget(const Form* form) {
    if (captureForm == form) {
      captureForm = nullptr;
      captured = nullptr;
      clickCandidate = nullptr;
      pressTaken = false;
    }
    if (hoverForm == form) {
      hoverForm = nullptr;
      hovered = nullptr;
      hintArmed = false;
      hintShown = false;
    }
    if (cursorForm == form) cursorForm = nullptr;
  }
};

}  // namespace ui
