// The Windows host: windows for the forms, the toolkit's requests, the event loop.
#include "win32/window_host.h"

#include <windows.h>
// The common controls need the system's types first.
#include <commctrl.h>

#include <cstring>

#include "ui/application.h"
#include "ui/form.h"
#include "win32/form_window.h"
#include "win32/window_rules.h"

namespace win32 {

// Keeps one window per shown form and runs the thread's event loop for them. Forms call in through
// the host's methods, which look up the form's window and pass the request on; the window itself
// is made the first time its form is shown. Each turn of run() empties the message queue, runs the
// wake function and the due timers, repaints, then sleeps until the next deadline or message.
// After run() ends, finished_ keeps new windows from being made.
WindowHost::WindowHost() : instance_(GetModuleHandleA(nullptr)) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  FormWindow::registerClass(static_cast<HINSTANCE>(instance_));
}

WindowHost::~WindowHost() {
  destroyWindows();
}

void WindowHost::run(ui::Application& app, const std::function<void()>& onWake) {
  onWake_ = onWake;
  MSG message{};
  while (!quit_) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The break above leaves only the inner loop; this one keeps the wake function and timers from
    // running after the quit.
    if (quit_) break;
    wake();
    app.runDueTimers();
    refreshAll();
    // Worked out after the timers and repainting, which may move the deadline or use up time: a
    // deadline of 1500 at 1200 gives 300 ms, one already past gives 0.
    const DWORD wait = waitMilliseconds(app.nextDeadline(), app.clock().nowMs());
    // MWMO_INPUTAVAILABLE makes the wait return for input already in the queue, not only for input
    // that arrives after the call.
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  destroyWindows();
  finished_ = true;
  // The function may hold references to its caller's locals, as runConsole's does, and the host
  // outlives them.
  onWake_ = nullptr;
}

void WindowHost::wake() {
  if (onWake_) onWake_();
}

void WindowHost::destroyWindows() {
  // Cleared first because it points into windows_. Popping from the back then destroys the first
  // window, the owner, last.
  hintWindow_ = nullptr;
  while (!windows_.empty()) windows_.pop_back();
}

void WindowHost::refreshAll() {
  for (const auto& window : windows_) window->refresh();
}

FormWindow* WindowHost::windowOf(ui::Form& form) {
  for (const auto& window : windows_) {
    if (&window->form() == &form) return window.get();
  }
  return nullptr;
}

FormWindow& WindowHost::ensureWindow(ui::Form& form) {
  if (FormWindow* existing = windowOf(form)) return *existing;
  ui::Form* main = form.application().mainForm();
  // The main form's window is looked up, not made: a form shown before it gets no owner.
  const FormWindow* owner = main && main != &form ? windowOf(*main) : nullptr;
  auto window = std::make_unique<FormWindow>(*this, form, static_cast<HINSTANCE>(instance_),
                                             owner ? owner->handle() : nullptr);
  windows_.push_back(std::move(window));
  return *windows_.back();
}

void WindowHost::formShown(ui::Form& form) {
  if (!finished_) ensureWindow(form).show();
}

void WindowHost::formHidden(ui::Form& form) {
  FormWindow* window = windowOf(form);
  if (!window) return;
  // The tooltip goes before its window is hidden, and hintWindow_ is left null.
  if (hintWindow_ == window) hideHint();
  window->hide();
}

void WindowHost::bringToFront(ui::Form& form) {
  if (FormWindow* window = windowOf(form)) window->bringToFront();
}

void WindowHost::formChanged(ui::Form& form) {
  if (FormWindow* window = windowOf(form)) window->follow();
}

void WindowHost::quit() {
  quit_ = true;
  // The posted WM_QUIT wakes a sleeping run() and also ends a loop nested in it, such as a message
  // box, which does not look at quit_.
  PostQuitMessage(0);
}

void WindowHost::setCursor(ui::Form& form, ui::Cursor cursor) {
  if (FormWindow* window = windowOf(form)) window->setCursor(cursor);
}

void WindowHost::showHint(ui::Form& form, ui::Point at, const std::string& text) {
  FormWindow* window = windowOf(form);
  if (!window) return;
  // Only one tooltip shows at a time, so moving to another form's window first hides the old one.
  if (hintWindow_ && hintWindow_ != window) hideHint();
  hintWindow_ = window;
  window->showTooltip(at, text);
}

void WindowHost::hideHint() {
  if (hintWindow_) hintWindow_->hideTooltip();
  hintWindow_ = nullptr;
}

std::string WindowHost::clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (const HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* chars = static_cast<const char*>(GlobalLock(data))) {
      // Copied up to the terminating null while the block is locked. The handle stays the
      // clipboard's and is not freed here.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void WindowHost::setClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // CF_TEXT ends with a null, hence the extra byte: "abc" takes 4. SetClipboardData needs movable
  // memory.
  if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    auto* chars = static_cast<char*>(GlobalLock(data));
    if (chars) {
      std::memcpy(chars, text.c_str(), text.size() + 1);
      GlobalUnlock(data);
    }
    // The clipboard owns the memory once it took it.
    if (!chars || !SetClipboardData(CF_TEXT, data)) GlobalFree(data);
  }
  CloseClipboard();
}

// The message box runs its own loop until OK: the console's timers run on in it, the poll
// and the blinking included, and its windows repaint.
void WindowHost::showErrorReport(const std::string& caption, const std::string& message) {
  // With no window yet, as when setup fails early, the box runs without ticks.
  FormWindow* ticking = windows_.empty() ? nullptr : windows_.front().get();
  if (ticking) ticking->startModalTicks();
  MessageBoxA(GetActiveWindow(), message.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
  if (ticking) ticking->stopModalTicks();
}

}  // namespace win32
