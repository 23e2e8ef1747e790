// The Windows host: a real window per shown form, raw input to the dispatcher, the surface
// presented through a DIB section, tooltips, cursors, the clipboard, the error message box and
// the event loop on the timers' deadlines.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/host.h"

namespace ui {
class Application;
}  // namespace ui

namespace win32 {

class WindowHost final : public ui::Host {
 public:
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Runs the event loop until the main form closes; the windows are gone when it returns and
  // later calls of the host do nothing.
  void run(ui::Application& app);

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
  void showErrorReport(const std::string& caption, const std::string& message) override;

 private:
  struct Window;
  friend struct Window;

  Window* windowOf(ui::Form& form);
  Window& ensureWindow(ui::Form& form);
  // Repaints what every form has invalid and hands the changed rectangles to the system.
  void refreshAll();
  void destroyWindows();

  void* instance_ = nullptr;
  std::map<ui::Form*, std::unique_ptr<Window>> windows_;
  Window* hintWindow_ = nullptr;
  bool quit_ = false;
  bool finished_ = false;
  // While the error report is up, input to the forms is dropped: the handler that failed is
  // still on the stack.
  bool reporting_ = false;
};

}  // namespace win32
