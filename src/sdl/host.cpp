// The Linux host's windows, event loop and services.
#include "sdl/host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "base/text_encoding.h"
#include "sdl/clock.h"
#include "sdl/form_window.h"
#include "sdl/video_start.h"
#include "sdl/window_scale.h"
#include "sdl/x11_input.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/host.h"

namespace sdl {
namespace {

constexpr std::uint16_t VirtualKeyF4 = 115;

SDL_SystemCursor systemCursor(ui::Cursor cursor) {
  switch (cursor) {
    case ui::Cursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case ui::Cursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case ui::Cursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case ui::Cursor::Default: break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

bool printable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F;
}

}  // namespace

Host::Host(Clock& clock, ErrorReporter reporter, InputLog inputLog, int scale)
    : clock_(clock), reporter_(std::move(reporter)), inputLog_(std::move(inputLog)) {
  startVideo();
  scale_ = scale > 0 ? scale : screenScale();
}

Host::~Host() {
  for (SDL_Cursor* cursor : cursors_) {
    if (cursor) SDL_FreeCursor(cursor);
  }
  windows_.clear();
  tooltip_.hide();
  SDL_Quit();
}

void Host::run(ui::Application& app, const std::function<void()>& onWake) {
  app_ = &app;
  onWake_ = onWake;
  const auto done = [&] { return quit_ || app.quitRequested(); };
  bool firstFrame = true;
  while (!done()) {
    presentAll();
    // The first frame is on the screen: the start-up benchmark times the program to here.
    ui::Form* main = app.mainForm();
    if (std::exchange(firstFrame, false) && main) {
      inputLog_.presented(main->name());
      if (afterFirstFrame_) std::exchange(afterFirstFrame_, nullptr)();
    }
    SDL_Event event;
    const int timeout = waitTimeoutMs(app.nextDeadline(), clock_.preciseNowMs());
    const bool woken = SDL_WaitEventTimeout(&event, timeout) != 0;
    onWake();
    // All input that waits is handled before a timer runs, as Windows posts its timer messages
    // only to an empty queue: a slow tick never holds back the moves of a drag behind it.
    if (woken) handle(event);
    while (!done() && SDL_PollEvent(&event)) handle(event);
    if (!done()) app.runDueTimers();
    // Once more for what the handlers and timers just sent: a simulated player's answers are
    // there at once, and are not left for the next wake.
    if (!done()) onWake();
  }
  tooltip_.hide();
  onWake_ = nullptr;
  app_ = nullptr;
}

ui::Rect Host::windowFrame(const ui::Form& form) const {
  const FormWindow* window = windowOf(form);
  return window ? window->frame() : ui::Rect{};
}

ui::Rect Host::screenBounds() const {
  int display = 0;
  if (!windows_.empty())
    display = std::max(0, SDL_GetWindowDisplayIndex(windows_.front()->window()));
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &bounds) != 0) SDL_GetDisplayBounds(display, &bounds);
  return {bounds.x, bounds.y, bounds.w, bounds.h};
}

void Host::formShown(ui::Form& form) {
  FormWindow& window = windowFor(form);
  window.show();
  window.raise();
}

void Host::formHidden(ui::Form& form) {
  FormWindow* window = windowOf(form);
  if (!window) return;
  if (hovered_ == window) hovered_ = nullptr;
  window->hide();
}

void Host::bringToFront(ui::Form& form) {
  if (FormWindow* window = windowOf(form)) window->raise();
}

void Host::formChanged(ui::Form& form) {
  if (FormWindow* window = windowOf(form)) window->followForm();
}

void Host::setCursor(ui::Form&, ui::Cursor cursor) {
  SDL_Cursor*& shape = cursors_[static_cast<std::size_t>(cursor)];
  if (!shape) shape = SDL_CreateSystemCursor(systemCursor(cursor));
  if (shape) SDL_SetCursor(shape);
}

void Host::showHint(ui::Form& form, ui::Point at, const std::string& text) {
  const FormWindow* window = windowOf(form);
  if (!window || !window->shown()) return;
  const ui::Bitmap painted = paintTooltip(form.application().fonts(), form.font(), text);
  const ui::Bitmap picture = magnified(painted, painted.bounds(), scale_);
  const ui::Point origin = window->clientOrigin();
  const ui::Point pointer{origin.x + at.x * scale_, origin.y + at.y * scale_};
  tooltip_.show(picture,
                placeTooltip(pointer, {picture.width(), picture.height()}, screenBounds()));
}

void Host::hideHint() {
  tooltip_.hide();
}

std::string Host::clipboardText() {
  char* text = SDL_GetClipboardText();
  std::string result = text ? base::windows1252FromUtf8(text) : std::string();
  SDL_free(text);
  return result;
}

void Host::setClipboardText(const std::string& text) {
  SDL_SetClipboardText(base::utf8FromWindows1252(text).c_str());
}

void Host::showErrorReport(const std::string& caption, const std::string& message) {
  SDL_Window* focused = SDL_GetKeyboardFocus();
  FormWindow* parent = focused ? windowWithId(SDL_GetWindowID(focused)) : nullptr;
  if (!parent && !windows_.empty()) parent = windows_.front().get();
  SDL_Window* owner = parent ? parent->window() : nullptr;
  if (reporter_.records() || !app_) {
    reporter_.report(owner, caption, message);
    return;
  }
  // The box waits for OK on a thread of its own (SDL shows it in a connection of its own), while
  // this thread goes on as the message box's own loop does on Windows: the windows repaint and
  // the timers run, the poll and the blinking included. The console's input waits for OK.
  std::atomic<bool> closed = false;
  std::thread box([&] {
    reporter_.report(owner, caption, message);
    closed = true;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  });
  bool quitAsked = false;
  while (!closed) {
    presentAll();
    SDL_Event event;
    const int timeout = waitTimeoutMs(app_->nextDeadline(), clock_.preciseNowMs());
    bool woken = SDL_WaitEventTimeout(&event, timeout) != 0;
    if (onWake_) onWake_();
    for (; woken; woken = SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_WINDOWEVENT) handleWindowEvent(event.window);
      if (event.type == SDL_KEYUP) modifiers_.keyUp(event.key.keysym.scancode);
      quitAsked = quitAsked || event.type == SDL_QUIT;
    }
    app_->runDueTimers();
  }
  box.join();
  if (quitAsked) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  if (buttons_.any()) {
    // The box took the mouse: the release of a button held since went to it, not to us.
    buttons_ = MouseButtons();
    pressed_ = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
  }
}

void Host::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The desktop's logout or SIGTERM: the console closes as through its close box.
      if (ui::Form* main = app_->mainForm()) app_->closeRequested(*main);
      break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_SYSWMEVENT: handleSystemEvent(event.syswm); break;
    case SDL_MOUSEBUTTONDOWN: handleButtonDown(event.button); break;
    case SDL_MOUSEBUTTONUP: handleButtonUp(event.button); break;
    case SDL_MOUSEMOTION: handleMotion(event.motion); break;
    case SDL_MOUSEWHEEL: handleWheel(event.wheel); break;
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_KEYUP: modifiers_.keyUp(event.key.keysym.scancode); break;
    case SDL_TEXTINPUT: handleTextInput(event.text); break;
    default: break;
  }
}

void Host::handleWindowEvent(const SDL_WindowEvent& event) {
  if (event.windowID == tooltip_.id() && event.event == SDL_WINDOWEVENT_EXPOSED) {
    tooltip_.present();
    return;
  }
  FormWindow* window = windowWithId(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: app_->closeRequested(window->form()); break;
    case SDL_WINDOWEVENT_EXPOSED: window->exposed(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: window->resized(event.data1, event.data2); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A press in a window without the focus gave it the focus: now SDL can capture for it.
      if (buttons_.any() && pressed_ == window) SDL_CaptureMouse(SDL_TRUE);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // While a button is held the pressed window keeps the mouse; its release decides.
      if (!buttons_.any() && hovered_ == window) pointerLeft(*window);
      break;
    default: break;
  }
}

// Every timed input event of the X server bounds the offset of its clock from ours; a press or
// release of one of the three buttons gives the time of the SDL event that follows it.
void Host::handleSystemEvent(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr) return;
  const std::optional<ServerInput> input = serverInput(*event.msg);
  if (!input) return;
  const std::int64_t at = serverTime_.read(input->timeMs, clock_.nowMs());
  if (input->button) buttonTimeMs_ = at;
}

void Host::handleButtonDown(const SDL_MouseButtonEvent& event) {
  const auto button = mouseButton(event.button);
  if (!button) return;
  FormWindow* window = buttons_.any() && pressed_ ? pressed_ : windowWithId(event.windowID);
  if (!window) return;
  if (!buttons_.any()) {
    pressed_ = window;
    takeFocus(*window);
    // SDL captures for the window with the keyboard focus; until the pressed one has it, the
    // system's own grab of the pressed window keeps the mouse (see FOCUS_GAINED).
    if (SDL_GetKeyboardFocus() == window->window()) SDL_CaptureMouse(SDL_TRUE);
  }
  const ui::Point at = pointIn(*window, event.windowID, event.x, event.y);
  for (const auto& other : windows_) {
    if (other.get() != window) other->clicks().reset();
  }
  // Double clicks are counted here, per window, on the events' own timestamps.
  const bool second = window->clicks().press(*button, at, event.timestamp);
  buttons_.press(*button);
  ui::ShiftState shift = modifiers_.held() | buttons_.state();
  if (second) shift = shift.with(ui::Shift::Double);
  if (hovered_ && hovered_ != window) pointerLeft(*hovered_);
  hovered_ = window;
  mouseDown(*window, *button, shift, at, eventTimeMs(event.timestamp));
}

void Host::handleButtonUp(const SDL_MouseButtonEvent& event) {
  const auto button = mouseButton(event.button);
  if (!button || !buttons_.held(*button)) return;
  buttons_.release(*button);
  FormWindow* window = pressed_ ? pressed_ : windowWithId(event.windowID);
  if (!buttons_.any()) {
    SDL_CaptureMouse(SDL_FALSE);
    pressed_ = nullptr;
  }
  if (!window) return;
  const ui::Point at = pointIn(*window, event.windowID, event.x, event.y);
  mouseUp(*window, *button, modifiers_.held() | buttons_.state(), at, eventTimeMs(event.timestamp));
  const ui::Rect client{0, 0, window->form().width(), window->form().height()};
  if (!buttons_.any() && !client.contains(at)) pointerLeft(*window);
}

void Host::handleMotion(const SDL_MouseMotionEvent& event) {
  FormWindow* window = buttons_.any() && pressed_ ? pressed_ : windowWithId(event.windowID);
  if (!window) return;
  if (hovered_ && hovered_ != window) pointerLeft(*hovered_);
  hovered_ = window;
  mouseMove(*window, modifiers_.held() | buttons_.state(),
            pointIn(*window, event.windowID, event.x, event.y));
}

// The wheel goes to the window under the pointer, at the pointer's last place there.
void Host::handleWheel(const SDL_MouseWheelEvent& event) {
  FormWindow* window = windowWithId(event.windowID);
  if (!window || event.y == 0) return;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  const int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  app_->mouseWheel(window->form(), pointIn(*window, event.windowID, x, y), notches);
}

void Host::handleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  modifiers_.keyDown(scancode);
  keypadTextPending_ = isKeypadKey(scancode);
  FormWindow* window = windowWithId(event.windowID);
  if (!window) return;
  const ui::ShiftState shift = modifiers_.held();
  // NumLock as SDL holds it with the event, which follows the system's lamp.
  const bool numLock = (event.keysym.mod & KMOD_NUM) != 0;
  const std::uint16_t key = virtualKey(scancode, event.keysym.sym, numLock);
  if (key != 0 && shortcut_ && shortcut_(key, shift)) return;
  if (key != 0) keyDown(*window, key, shift);
  if (key == VirtualKeyF4 && shift == ui::ShiftState(ui::Shift::Alt)) {
    app_->closeRequested(window->form());
    return;
  }
  if (const char typed = controlCharacter(event.keysym.sym, shift)) character(*window, typed);
}

void Host::handleTextInput(const SDL_TextInputEvent& event) {
  if (keypadTextPending_) {
    keypadTextPending_ = false;
    return;
  }
  if (modifiers_.altHeld()) return;
  FormWindow* window = windowWithId(event.windowID);
  if (!window) return;
  for (const char c : base::windows1252FromUtf8(event.text)) {
    if (printable(c)) character(*window, c);
  }
}

void Host::presentAll() {
  for (const auto& window : windows_) {
    if (window->shown()) window->present();
  }
}

std::int64_t Host::eventTimeMs(std::uint32_t timestamp) {
  if (const std::optional<std::int64_t> server = std::exchange(buttonTimeMs_, std::nullopt))
    return *server;
  return ui::StampedTimeMs(clock_.nowMs(), SDL_GetTicks(), timestamp);
}

void Host::mouseDown(FormWindow& window, ui::MouseButton button, ui::ShiftState shift, ui::Point at,
                     std::int64_t timeMs) {
  inputLog_.mouseButton(true, window.form().name(), button, shift, at);
  app_->mouseDown(window.form(), button, shift, at, timeMs);
}

void Host::mouseUp(FormWindow& window, ui::MouseButton button, ui::ShiftState shift, ui::Point at,
                   std::int64_t timeMs) {
  inputLog_.mouseButton(false, window.form().name(), button, shift, at);
  app_->mouseUp(window.form(), button, shift, at, timeMs);
}

void Host::mouseMove(FormWindow& window, ui::ShiftState shift, ui::Point at) {
  inputLog_.mouseMove(window.form().name(), shift, at);
  app_->mouseMove(window.form(), shift, at);
}

void Host::keyDown(FormWindow& window, std::uint16_t key, ui::ShiftState shift) {
  inputLog_.keyDown(window.form().name(), key, shift);
  app_->keyDown(window.form(), key, shift);
}

void Host::character(FormWindow& window, char c) {
  inputLog_.character(window.form().name(), c);
  app_->character(window.form(), c);
}

FormWindow* Host::windowOf(const ui::Form& form) const {
  for (const auto& window : windows_) {
    if (&window->form() == &form) return window.get();
  }
  return nullptr;
}

FormWindow* Host::windowWithId(std::uint32_t id) const {
  for (const auto& window : windows_) {
    if (window->id() == id) return window.get();
  }
  return nullptr;
}

FormWindow& Host::windowFor(ui::Form& form) {
  if (FormWindow* window = windowOf(form)) {
    window->followForm();
    return *window;
  }
  windows_.push_back(std::make_unique<FormWindow>(form, scale_));
  return *windows_.back();
}

ui::Point Host::pointIn(const FormWindow& to, std::uint32_t fromId, int x, int y) const {
  SDL_Window* from = SDL_GetWindowFromID(fromId);
  if (from && from != to.window()) {
    ui::Point fromOrigin;
    SDL_GetWindowPosition(from, &fromOrigin.x, &fromOrigin.y);
    const ui::Point toOrigin = to.clientOrigin();
    x += fromOrigin.x - toOrigin.x;
    y += fromOrigin.y - toOrigin.y;
  }
  return {unscaled(x, scale_), unscaled(y, scale_)};
}

void Host::takeFocus(FormWindow& window) {
  // A click activates its window, as on Windows; without a window manager nobody else would.
  if (SDL_GetKeyboardFocus() == window.window()) return;
  SDL_RaiseWindow(window.window());
  SDL_SetWindowInputFocus(window.window());
}

void Host::pointerLeft(FormWindow& window) {
  if (hovered_ == &window) hovered_ = nullptr;
  app_->mouseLeave(window.form());
}

}  // namespace sdl
