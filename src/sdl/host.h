// The Linux host: SDL2 windows for the forms, raw input into the toolkit's dispatcher, timers
// on absolute deadlines, cursors, tooltips, the clipboard and the error report, every window
// at the host's scale.
#pragma once

#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sdl/error_report.h"
#include "sdl/input_log.h"
#include "sdl/input_translation.h"
#include "sdl/server_time.h"
#include "sdl/tooltip_window.h"
#include "ui/host.h"

struct SDL_Cursor;

namespace ui {
class Application;
}

namespace sdl {

class Clock;
class FormWindow;

class Host final : public ui::Host {
 public:
  // Starts SDL's video; throws std::runtime_error when there is no display. `scale` (1 to
  // LargestScale) magnifies every window; 0 takes it from the density of the first screen.
  Host(Clock& clock, ErrorReporter reporter, InputLog inputLog = InputLog(), int scale = 0);
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs the event loop until the main form closes. `onWake` runs each time the loop wakes,
  // before the events and timers it woke for (the studio runs its clock on there), and again
  // after them, for the players' answers to what they sent.
  void run(ui::Application& app, const std::function<void()>& onWake);

  // A key the program takes before any form: `shortcut` answers true for a key (a Windows
  // virtual-key code with the modifiers held) it took, which then goes no further.
  void setShortcut(std::function<bool(std::uint16_t key, ui::ShiftState shift)> shortcut) {
    shortcut_ = std::move(shortcut);
  }

  // Runs `action` once, as soon as the main form's first frame is on the screen: what the
  // program shows beside the main window waits until the main window is there.
  void afterFirstFrame(std::function<void()> action) { afterFirstFrame_ = std::move(action); }

  // How many screen pixels wide and high each pixel of a form is.
  int scale() const { return scale_; }
  // The form's window on the screen with its border, or an empty rectangle while it has none.
  ui::Rect windowFrame(const ui::Form& form) const;
  // The usable part of the screen the form's window is on (the first screen when none).
  ui::Rect screenBounds() const;

  void formShown(ui::Form& form) override;
  void formHidden(ui::Form& form) override;
  void bringToFront(ui::Form& form) override;
  void formChanged(ui::Form& form) override;
  void quit() override { quit_ = true; }
  void setCursor(ui::Form& form, ui::Cursor cursor) override;
  void showHint(ui::Form& form, ui::Point at, const std::string& text) override;
  void hideHint() override;
  std::string clipboardText() override;
  void setClipboardText(const std::string& text) override;
  void showErrorReport(const std::string& caption, const std::string& message) override;

 private:
  void handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void handleSystemEvent(const SDL_SysWMEvent& event);
  void handleButtonDown(const SDL_MouseButtonEvent& event);
  void handleButtonUp(const SDL_MouseButtonEvent& event);
  void handleMotion(const SDL_MouseMotionEvent& event);
  void handleWheel(const SDL_MouseWheelEvent& event);
  void handleKeyDown(const SDL_KeyboardEvent& event);
  void handleTextInput(const SDL_TextInputEvent& event);
  void presentAll();
  // The moment on the clock of a button event: the X server's own time of it, read just before
  // it, else the time SDL stamped it with (`timestamp`, SDL's ticks), when it read it.
  std::int64_t eventTimeMs(std::uint32_t timestamp);
  // The raw input going to the toolkit, logged on its way; a button's with its event's time.
  void mouseDown(FormWindow& window, ui::MouseButton button, ui::ShiftState shift, ui::Point at,
                 std::int64_t timeMs);
  void mouseUp(FormWindow& window, ui::MouseButton button, ui::ShiftState shift, ui::Point at,
               std::int64_t timeMs);
  void mouseMove(FormWindow& window, ui::ShiftState shift, ui::Point at);
  void keyDown(FormWindow& window, std::uint16_t key, ui::ShiftState shift);
  void character(FormWindow& window, char c);

  FormWindow* windowOf(const ui::Form& form) const;
  FormWindow* windowWithId(std::uint32_t id) const;
  FormWindow& windowFor(ui::Form& form);
  // A point reported in window `fromId` in the client coordinates of the form of `to`: while a
  // button is held the events may come in another window than the pressed one.
  ui::Point pointIn(const FormWindow& to, std::uint32_t fromId, int x, int y) const;
  void takeFocus(FormWindow& window);
  void pointerLeft(FormWindow& window);

  Clock& clock_;
  ErrorReporter reporter_;
  InputLog inputLog_;
  int scale_ = 1;
  ui::Application* app_ = nullptr;
  std::function<bool(std::uint16_t, ui::ShiftState)> shortcut_;
  std::function<void()> onWake_;  // what run() was given, run on in the error report's loop
  std::function<void()> afterFirstFrame_;
  std::vector<std::unique_ptr<FormWindow>> windows_;
  TooltipWindow tooltip_;
  std::array<SDL_Cursor*, 4> cursors_{};
  ModifierKeys modifiers_;
  MouseButtons buttons_;
  FormWindow* pressed_ = nullptr;   // the window the held buttons went down in
  FormWindow* hovered_ = nullptr;   // the window the pointer is over
  bool keypadTextPending_ = false;  // a keypad key's text input is still to come and be dropped
  ServerTime serverTime_;
  std::optional<std::int64_t> buttonTimeMs_;  // the X server's time of the button event to come
  bool quit_ = false;
};

}  // namespace sdl
