// One form's window in the Windows host: its border and place, the form's surface presented
// from a DIB section, raw input passed to the dispatcher, its cursor, tooltip and icon.
#pragma once

#include <windows.h>

#include <string>

#include "ui/geometry.h"
#include "ui/host.h"
#include "win32/dib_section.h"

namespace ui {
class Application;
class Form;
}  // namespace ui

namespace win32 {

class WindowHost;

class FormWindow {
 public:
  // Registers the window class the forms' windows share (double clicks on).
  static void registerClass(HINSTANCE instance);

  // Creates the window, hidden, with the form's border, caption and client size, centred on
  // the screen when the form asks so; `owner` keeps it above the main window. Throws
  // std::runtime_error with the system's error code when the window cannot be made.
  FormWindow(WindowHost& host, ui::Form& form, HINSTANCE instance, HWND owner);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND handle() const { return hwnd_; }
  ui::Form& form() const { return form_; }

  void show();
  void hide();
  void bringToFront();
  // The window's caption and client size follow the form's.
  void follow();
  // Repaints what the form has invalid and hands the changed rectangles to the system.
  void refresh();
  void setCursor(ui::Cursor cursor);
  void showTooltip(ui::Point at, const std::string& text);
  void hideTooltip();
  // While a loop of the system's own runs (a drag of the frame, a menu, a message box), a timer
  // on this window runs the application's timers and repaints, as the host's loop would.
  void startModalTicks();
  void stopModalTicks();

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  ui::Application& app() const;
  DWORD style() const;
  void setIcon();
  void paint();
  void mouse(UINT message, WPARAM wParam, LPARAM lParam);
  void trackLeave();
  void keyDown(WPARAM virtualKey, LPARAM flags);
  void character(WPARAM code);
  void resized(WPARAM kind, LPARAM lParam);
  void ensureTooltip();
  void runTimers();

  WindowHost& host_;
  ui::Form& form_;
  HWND hwnd_ = nullptr;
  DibSection presented_;
  HCURSOR cursor_ = nullptr;
  HICON icon_ = nullptr;
  HWND tooltip_ = nullptr;
  bool trackingLeave_ = false;
};

}  // namespace win32
