// What the toolkit asks of the program that hosts it: windows, clock, cursor, hints, clipboard,
// the error report.
#pragma once

#include <cstdint>
#include <string>

#include "ui/geometry.h"

namespace ui {

class Form;
enum class Cursor : std::uint8_t { Default, SizeNS, SizeWE, Hand };

// Milliseconds on a monotonic clock; tests drive a manual one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() = 0;
};

// The moment on the clock, which reads `nowMs`, of an input event that the system stamped
// `eventStamp` on its own 32-bit millisecond clock, which reads `stampNow` (both wrap). A stamp
// after `stampNow` counts as now.
std::int64_t StampedTimeMs(std::int64_t nowMs, std::uint32_t stampNow, std::uint32_t eventStamp);

class Host {
 public:
  virtual ~Host() = default;

  // A form became visible (create or map its window) or was hidden.
  virtual void formShown(Form& form) = 0;
  virtual void formHidden(Form& form) = 0;
  virtual void bringToFront(Form& form) = 0;
  // The form's caption or client size changed while it has a window.
  virtual void formChanged(Form& form) = 0;
  // The main form closed: end the event loop.
  virtual void quit() = 0;

  virtual void setCursor(Form& form, Cursor cursor) = 0;
  // Shows a tooltip with `text` near `at` (form client coordinates), or hides it.
  virtual void showHint(Form& form, Point at, const std::string& text) = 0;
  virtual void hideHint() = 0;

  virtual std::string clipboardText() = 0;
  virtual void setClipboardText(const std::string& text) = 0;

  // The general error report: a message box with an error icon, one OK button and `caption`
  // as its title. Returns when the user has pressed OK (at once in a recording test mode).
  virtual void showErrorReport(const std::string& caption, const std::string& message) = 0;
};

}  // namespace ui
