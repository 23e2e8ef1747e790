// One form's window in the Windows host.
#include "win32/form_window.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/host.h"
#include "win32/input_translation.h"
#include "win32/window_host.h"
#include "win32/window_rules.h"

namespace win32 {
namespace {

// Puts one toolkit form on screen as a Win32 window and carries the window's messages back to the
// form's application. Messages enter through the window procedure, which finds the object in the
// window's user data and hands over to its message switch; input goes on to the application, and
// the host is then asked to refresh. Drawing runs the other way: the form paints its surface,
// changed regions are copied into a DIB section and invalidated, and WM_PAINT blits from that
// section. The window class must be registered before the first window is constructed.
constexpr const char* FormClassName = "CorvaneForm";
// Keeps the timers running while the system runs a modal loop of its own (moving the window,
// its system menu).
constexpr UINT_PTR ModalLoopTimer = 1;
// SetTimer raises shorter periods to 10 ms (USER_TIMER_MINIMUM), so a smaller value here would
// gain nothing.
constexpr UINT ModalLoopTickMs = 10;
// A tooltip goes this far below the pointer's tip, where the system puts its own.
constexpr int PointerHeight = 20;

// SingleFixed leaves out the sizing frame and the maximize box, so the user cannot resize it;
// resized() relies on the same split and takes sizes from Sizeable windows only.
DWORD styleFor(ui::BorderStyle border) {
  switch (border) {
    case ui::BorderStyle::SingleFixed:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case ui::BorderStyle::Sizeable: return WS_OVERLAPPEDWINDOW;
    case ui::BorderStyle::None: return WS_POPUP;
  }
  return WS_OVERLAPPEDWINDOW;
}

// The outer size of a window whose client area is `width` × `height`.
SIZE outerSize(DWORD style, int width, int height) {
  RECT frame{0, 0, width, height};
  // The frame grows outwards from the client area, so left and top turn negative. With a frame of
  // 8 at the sides and bottom and 31 at the top, 300 × 200 becomes (-8, -31, 308, 208), an outer
  // size of 316 × 239.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

LPCSTR systemCursor(ui::Cursor cursor) {
  switch (cursor) {
    case ui::Cursor::SizeNS: return IDC_SIZENS;
    case ui::Cursor::SizeWE: return IDC_SIZEWE;
    case ui::Cursor::Hand: return IDC_HAND;
    case ui::Cursor::Default: break;
  }
  return IDC_ARROW;
}

bool keyHeld(int virtualKey) {
  // The high bit of the SHORT means held, which makes the value negative. GetKeyState answers for
  // the moment of the message being handled, not for the keyboard as it is now.
  return GetKeyState(virtualKey) < 0;
}

// The caller owns the icon and must call DestroyIcon on it. The result is nullptr when the colour
// bitmap or the icon cannot be made.
HICON iconFrom(const ui::Bitmap& picture) {
  std::uint32_t* pixels = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP color = createTopDownDib(screen, picture.width(), picture.height(), &pixels);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  copyToDib(picture, picture.bounds(), pixels);
  // Every pixel is opaque: an all-zero mask (rows of whole 16-bit words), no alpha in the colours.
  const std::vector<std::uint8_t> opaque(
      static_cast<std::size_t>((picture.width() + 15) / 16 * 2 * picture.height()), 0);
  // CreateBitmap reads rows padded to 16 bits: a picture 17 wide takes (17 + 15) / 16 = 2 words, 4
  // bytes a row, so 32 rows need 128 bytes.
  const HBITMAP mask = CreateBitmap(picture.width(), picture.height(), 1, 1, opaque.data());
  ICONINFO parts{};
  parts.fIcon = TRUE;
  parts.hbmMask = mask;
  parts.hbmColor = color;
  const HICON icon = CreateIconIndirect(&parts);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeded.
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

// The tool of a form's tracking tooltip, placed by the host where the toolkit asks.
TOOLINFOA toolFor(HWND window, const char* text) {
  TOOLINFOA tool{};
  // The size the tooltips of every version of the common controls accept.
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = window;
  // The tooltip knows a tool by hwnd and uId together, so adding, changing the text and activating
  // must all give this same pair.
  tool.uId = 1;
  tool.lpszText = const_cast<char*>(text);
  return tool;
}

}  // namespace

void FormWindow::registerClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Without CS_DBLCLKS the second press of a double click would arrive as a plain button-down, and
  // the DBLCLK cases in handle() would not be reached.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &FormWindow::procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = FormClassName;
  RegisterClassExA(&windowClass);
}

FormWindow::FormWindow(WindowHost& host, ui::Form& form, HINSTANCE instance, HWND owner)
    : host_(host), form_(form), cursor_(LoadCursorA(nullptr, IDC_ARROW)) {
  const SIZE outer = outerSize(style(), form_.width(), form_.height());
  POINT at{form_.left(), form_.top()};
  if (form_.centred()) {
    const ui::Point origin = centredOrigin(
        {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, {outer.cx, outer.cy});
    at = {origin.x, origin.y};
  }
  // WM_NCCREATE sets hwnd_ for the messages of the creation; a window destroyed meanwhile
  // leaves none.
  hwnd_ = CreateWindowExA(0, FormClassName, form_.caption().c_str(), style(), at.x, at.y, outer.cx,
                          outer.cy, owner, nullptr, instance, this);
  if (!hwnd_) {
    throw std::runtime_error("cannot create the window of " + form_.name() + ": error " +
                             std::to_string(GetLastError()));
  }
  setIcon();
  form_.invalidate({0, 0, form_.width(), form_.height()});
}

// The tooltip goes first because it is owned by hwnd_: destroying the owner would destroy it too
// and leave tooltip_ stale.
FormWindow::~FormWindow() {
  if (tooltip_) DestroyWindow(tooltip_);
  if (hwnd_) {
    // With the user data cleared, procedure() gives the messages DestroyWindow sends to
    // DefWindowProcA instead of to an object being destroyed.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (icon_) DestroyIcon(icon_);
}

ui::Application& FormWindow::app() const {
  return form_.application();
}

DWORD FormWindow::style() const {
  return styleFor(form_.border());
}

void FormWindow::setIcon() {
  // Both the constructor and show() come here, so an icon the form gets after construction is
  // still picked up. Once made, it stays for the window's life.
  if (!form_.icon() || icon_) return;
  icon_ = iconFrom(*form_.icon());
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
}

void FormWindow::show() {
  setIcon();
  // Refreshing first has the picture ready before the window appears; UpdateWindow then sends
  // WM_PAINT at once instead of leaving it until the queue is empty.
  refresh();
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

void FormWindow::hide() {
  ShowWindow(hwnd_, SW_HIDE);
}

void FormWindow::bringToFront() {
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
}

void FormWindow::follow() {
  SetWindowTextA(hwnd_, form_.caption().c_str());
  RECT client{};
  GetClientRect(hwnd_, &client);
  // A minimized window has an empty client area, which says nothing about the size it will be
  // restored to, so only the caption is updated then.
  if (IsIconic(hwnd_) || (client.right == form_.width() && client.bottom == form_.height())) {
    return;
  }
  const SIZE outer = outerSize(style(), form_.width(), form_.height());
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Nothing is drawn to the window here: InvalidateRect only marks areas for a later WM_PAINT. The
// section keeps its pixels between calls, so copying the changed regions is enough.
void FormWindow::refresh() {
  if (!form_.needsPresent()) return;
  const std::vector<ui::Rect> changed = form_.paintInvalid();
  const ui::Bitmap& surface = form_.surface();
  // A section of a new size is filled whole, and presented whole.
  if (presented_.width() != surface.width() || presented_.height() != surface.height()) {
    if (!presented_.resize(surface.width(), surface.height())) return;
    copyToDib(surface, surface.bounds(), presented_.pixels());
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  for (const ui::Rect& region : changed) {
    copyToDib(surface, region, presented_.pixels());
    const RECT rect{region.left, region.top, region.right(), region.bottom()};
    InvalidateRect(hwnd_, &rect, FALSE);
  }
}

void FormWindow::paint() {
  // This must come before BeginPaint, so that the regions it invalidates are part of ps.rcPaint
  // and need no second WM_PAINT.
  refresh();
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd_, &ps);
  const RECT& area = ps.rcPaint;
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, presented_.dc(),
         area.left, area.top, SRCCOPY);
  EndPaint(hwnd_, &ps);
}

void FormWindow::setCursor(ui::Cursor cursor) {
  cursor_ = LoadCursorA(nullptr, systemCursor(cursor));
  POINT pointer{};
  GetCursorPos(&pointer);
  // Elsewhere the cursor belongs to another window, and cursor_ waits for the next WM_SETCURSOR.
  // Capture is tested as well because the system sends no WM_SETCURSOR while the mouse is
  // captured.
  if (GetCapture() == hwnd_ || WindowFromPoint(pointer) == hwnd_) SetCursor(cursor_);
}

void FormWindow::ensureTooltip() {
  if (tooltip_) return;
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  TOOLINFOA tool = toolFor(hwnd_, "");
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::showTooltip(ui::Point at, const std::string& text) {
  ensureTooltip();
  TOOLINFOA tool = toolFor(hwnd_, text.c_str());
  SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  // For a pointer at client (100, 50) the tip goes to (100, 70); with the client area's corner at
  // (300, 200) on the screen that is (400, 270).
  POINT screen{at.x, at.y + PointerHeight};
  ClientToScreen(hwnd_, &screen);
  SendMessageA(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
  SendMessageA(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::hideTooltip() {
  if (!tooltip_) return;
  TOOLINFOA tool = toolFor(hwnd_, "");
  SendMessageA(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::mouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // A mouse message's wParam carries Shift and Ctrl but not Alt, which is therefore asked for
  // separately.
  const auto input = translateMouse(message, static_cast<std::uint32_t>(wParam), keyHeld(VK_MENU));
  if (!input) return;
  const ui::Point at = clientPoint(static_cast<std::uint32_t>(lParam));
  // The message's own time, on GetTickCount's clock: when the button went, not when it is read.
  const std::int64_t time = ui::StampedTimeMs(app().clock().nowMs(), GetTickCount(),
                                              static_cast<DWORD>(GetMessageTime()));
  switch (input->action) {
    case MouseAction::Move:
      trackLeave();
      app().mouseMove(form_, input->shift, at);
      break;
    case MouseAction::Press:
      // The pressed control keeps the mouse until every button is up, also outside the window.
      SetCapture(hwnd_);
      app().mouseDown(form_, input->button, input->shift, at, time);
      break;
    case MouseAction::Release:
      app().mouseUp(form_, input->button, input->shift, at, time);
      // Capture is released only if this window still has it, since it may have moved to another
      // window while the release was handled.
      if (releasesCapture(*input) && GetCapture() == hwnd_) ReleaseCapture();
      break;
  }
}

void FormWindow::trackLeave() {
  // TME_LEAVE is good for one WM_MOUSELEAVE; handle() then clears the flag and the next move asks
  // again. A failed request leaves it false, so the next move retries.
  if (trackingLeave_) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = hwnd_;
  trackingLeave_ = TrackMouseEvent(&track) != FALSE;
}

// Bit 24 of lParam is the extended-key flag.
void FormWindow::keyDown(WPARAM virtualKey, LPARAM flags) {
  if (!forwardsKey(static_cast<std::uint32_t>(virtualKey))) return;
  // The shift binds tighter than the mask. The keypad's Enter, lParam 0x011C0001, gives 0x01 & 1 =
  // 1; the main Enter, 0x001C0001, gives 0.
  const bool extended = (static_cast<std::uint32_t>(flags) >> 24 & 1) != 0;
  app().keyDown(form_, consoleKey(static_cast<std::uint32_t>(virtualKey), extended),
                keyShiftState(keyHeld(VK_SHIFT), keyHeld(VK_CONTROL), keyHeld(VK_MENU)));
}

void FormWindow::character(WPARAM code) {
  if (const auto typed = typedCharacter(static_cast<std::uint32_t>(code))) {
    app().character(form_, *typed);
  }
}

void FormWindow::resized(WPARAM kind, LPARAM lParam) {
  // The user resized a sizeable window: the form follows. A fixed window follows its form.
  if (kind == SIZE_MINIMIZED || form_.border() != ui::BorderStyle::Sizeable) return;
  // WM_SIZE packs the client size, width in the low word: 0x01E00280 is 640 × 480.
  form_.setClientSize(LOWORD(lParam), HIWORD(lParam));
}

void FormWindow::startModalTicks() {
  SetTimer(hwnd_, ModalLoopTimer, ModalLoopTickMs, nullptr);
}

void FormWindow::stopModalTicks() {
  KillTimer(hwnd_, ModalLoopTimer);
}

// The refresh comes last so that what the timers changed is shown in the same tick, even while a
// modal loop holds the thread.
void FormWindow::runTimers() {
  host_.wake();
  app().runDueTimers();
  host_.refreshAll();
}

// A case that returns ends the message here; one that breaks also gets the system's default
// handling. Input cases refresh only after the application has dealt with the message.
LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      mouse(message, wParam, lParam);
      host_.refreshAll();
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      app().mouseLeave(form_);
      host_.refreshAll();
      return 0;
    case WM_KEYDOWN:
      keyDown(wParam, lParam);
      host_.refreshAll();
      return 0;
    case WM_SYSKEYDOWN:
      // The system's own keys (Alt+F4, Alt+Space) keep working after the console saw them.
      keyDown(wParam, lParam);
      host_.refreshAll();
      break;
    case WM_CHAR:
      character(wParam);
      host_.refreshAll();
      return 0;
    case WM_PAINT: paint(); return 0;
    // Claiming the background as erased avoids a flash, as paint() covers the whole invalid area
    // anyway.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      // Over the frame the default handling chooses the cursor, such as the sizing arrows.
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursor_);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // The close box, the system menu's Close, Alt+F4: the form decides.
      app().closeRequested(form_);
      host_.refreshAll();
      // DefWindowProcA would destroy the window on WM_CLOSE, so the message stops here whatever
      // the form decides.
      return 0;
    case WM_SIZE:
      resized(wParam, lParam);
      host_.refreshAll();
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP: startModalTicks(); break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP: stopModalTicks(); break;
    case WM_TIMER:
      if (wParam == ModalLoopTimer) {
        runTimers();
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // CreateWindowExA has not returned yet, but handle() already needs hwnd_ for the messages sent
    // during creation.
    created->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* window = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when no object is attached
  // yet.
  if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);
  return window->handle(message, wParam, lParam);
}

}  // namespace win32
