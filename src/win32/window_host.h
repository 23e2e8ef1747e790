// The Windows host: a real window per shown form, the toolkit's requests (cursor, tooltip,
// clipboard, the error message box) and the event loop on the timers' deadlines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/host.h"

namespace ui {
class Application;
}  // namespace ui

namespace win32 {

class FormWindow;

class WindowHost final : public ui::Host {
 public:
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Runs the event loop until the main form closes; the windows are gone when it returns and
  // later calls of the host do nothing. `onWake` runs each time the loop wakes, after the
  // messages it woke for and before the timers (the MIDI ports' messages are taken there).
  void run(ui::Application& app, const std::function<void()>& onWake = {});
  // Repaints what every form has invalid and hands the changed rectangles to the system.
  void refreshAll();
  // Runs what run() was given to run at each wake; the modal loops' ticks (a message box, a
  // window moved) run it too, since the thread messages that wake the loop are lost in them.
  void wake();

  void formShown(ui::Form& form) override;
  void formHidden(ui::Form& form) override;
  void bringToFront(ui::Form& form) override;
  void formChanged(ui::Form& form) override;
  void quit() override;
  void setCursor(ui::Form& form, ui::Cursor cursor) override;
  void showHint(ui::Form& form, ui::Point at, const std::string& text) override;
  void hideHint() override;
  std::string clipboardText() override;
  void setClipboardText(const std::string& text) override;
  // MessageBoxA with an error icon and OK, owned by the active window.
  void showErrorReport(const std::string& caption, const std::string& message) override;

 private:
  // The form's window; nullptr when it has none or the loop has ended.
  FormWindow* windowOf(ui::Form& form);
  FormWindow& ensureWindow(ui::Form& form);
  // Owned windows go before their owner.
  void destroyWindows();

  void* instance_ = nullptr;
  // In the order they were made: the main form's first, as the owner of the others.
  std::vector<std::unique_ptr<FormWindow>> windows_;
  FormWindow* hintWindow_ = nullptr;
  bool quit_ = false;
  bool finished_ = false;
  std::function<void()> onWake_;
};

}  // namespace win32
