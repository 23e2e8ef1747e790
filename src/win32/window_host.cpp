// The Windows host: a window per form, input, painting, tooltips, the event loop.
#include "win32/window_host.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "win32/input_translation.h"
#include "win32/window_rules.h"

namespace win32 {
namespace {

constexpr const char* FormClassName = "CorvaneForm";
// Keeps the timers running while the system runs a modal loop of its own (moving the window,
// its system menu).
constexpr UINT_PTR ModalLoopTimer = 1;
constexpr UINT ModalLoopTickMs = 10;
constexpr int PointerHeight = 20;

DWORD styleFor(ui::BorderStyle border) {
  switch (border) {
    case ui::BorderStyle::SingleFixed:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case ui::BorderStyle::Sizeable:
      return WS_OVERLAPPEDWINDOW;
    case ui::BorderStyle::None:
      return WS_POPUP;
  }
  return WS_OVERLAPPEDWINDOW;
}

// The outer size of a window whose client area is `width` × `height`.
SIZE outerSize(DWORD style, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

LPCSTR systemCursor(ui::Cursor cursor) {
  switch (cursor) {
    case ui::Cursor::SizeNS:
      return IDC_SIZENS;
    case ui::Cursor::SizeWE:
      return IDC_SIZEWE;
    case ui::Cursor::Hand:
      return IDC_HAND;
    case ui::Cursor::Default:
      break;
  }
  return IDC_ARROW;
}

bool keyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }

HICON iconFrom(const ui::Bitmap& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width();
  info.bmiHeader.biHeight = -picture.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP color = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  copyToDib(picture, picture.bounds(), static_cast<std::uint32_t*>(bits));
  // Every pixel is opaque: an all-zero mask, and no alpha in the colour pixels.
  const std::vector<std::uint8_t> opaque(
      static_cast<std::size_t>((picture.width() + 15) / 16 * 2 * picture.height()), 0);
  const HBITMAP mask = CreateBitmap(picture.width(), picture.height(), 1, 1, opaque.data());
  ICONINFO parts{};
  parts.fIcon = TRUE;
  parts.hbmMask = mask;
  parts.hbmColor = color;
  const HICON icon = CreateIconIndirect(&parts);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

}  // namespace

// One form's window: its handle, the DIB section holding the presented surface, its cursor.
struct WindowHost::Window {
  WindowHost& host;
  ui::Form& form;
  HWND hwnd = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP dib = nullptr;
  HGDIOBJ originalBitmap = nullptr;
  std::uint32_t* pixels = nullptr;
  int dibWidth = 0;
  int dibHeight = 0;
  HCURSOR cursor = LoadCursorA(nullptr, IDC_ARROW);
  HICON icon = nullptr;
  HWND tooltip = nullptr;
  bool trackingLeave = false;

  Window(WindowHost& owner, ui::Form& shown) : host(owner), form(shown) {}

  ~Window() {
    if (tooltip) DestroyWindow(tooltip);
    if (hwnd) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
    if (originalBitmap) SelectObject(memory, originalBitmap);
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    if (icon) DestroyIcon(icon);
  }

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  ui::Application& app() { return form.application(); }
  DWORD style() const { return styleFor(form.border()); }

  void create(HINSTANCE instance, HWND owner) {
    const SIZE outer = outerSize(style(), form.width(), form.height());
    POINT at{form.left(), form.top()};
    if (form.centred()) {
      const ui::Point origin = centredOrigin(
          {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, {outer.cx, outer.cy});
      at = {origin.x, origin.y};
    }
    hwnd = CreateWindowExA(0, FormClassName, form.caption().c_str(), style(), at.x, at.y,
                           outer.cx, outer.cy, owner, nullptr, instance, this);
    updateIcon();
    form.invalidate({0, 0, form.width(), form.height()});
  }

  void updateIcon() {
    if (!form.icon() || icon) return;
    icon = iconFrom(*form.icon());
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  // The window's caption and client size follow the form's.
  void follow() {
    SetWindowTextA(hwnd, form.caption().c_str());
    RECT client{};
    GetClientRect(hwnd, &client);
    if (IsIconic(hwnd) || (client.right == form.width() && client.bottom == form.height())) return;
    const SIZE outer = outerSize(style(), form.width(), form.height());
    SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The DIB section matches the surface's size, holding the whole surface after a change.
  void ensureDib() {
    const ui::Bitmap& surface = form.surface();
    if (dib && dibWidth == surface.width() && dibHeight == surface.height()) return;
    if (originalBitmap) SelectObject(memory, originalBitmap);
    if (dib) DeleteObject(dib);
    dib = nullptr;
    pixels = nullptr;
    dibWidth = surface.width();
    dibHeight = surface.height();
    if (dibWidth <= 0 || dibHeight <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = dibWidth;
    info.bmiHeader.biHeight = -dibHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(bits);
    originalBitmap = SelectObject(memory, dib);
    copyToDib(surface, surface.bounds(), pixels);
    InvalidateRect(hwnd, nullptr, FALSE);
  }

  void refresh() {
    if (!form.needsPresent()) return;
    const std::vector<ui::Rect> changed = form.paintInvalid();
    ensureDib();
    if (!pixels) return;
    for (const ui::Rect& region : changed) {
      copyToDib(form.surface(), region, pixels);
      const RECT rect{region.left, region.top, region.right(), region.bottom()};
      InvalidateRect(hwnd, &rect, FALSE);
    }
  }

  void paint() {
    refresh();
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(hwnd, &ps);
    const RECT& area = ps.rcPaint;
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory,
           area.left, area.top, SRCCOPY);
    EndPaint(hwnd, &ps);
  }

  void mouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto input =
        translateMouse(message, static_cast<std::uint32_t>(wParam), keyHeld(VK_MENU));
    if (!input || host.reporting_) return;
    const ui::Point at = clientPoint(static_cast<std::uint32_t>(lParam));
    switch (input->action) {
      case MouseAction::Move:
        trackLeave();
        app().mouseMove(form, input->shift, at);
        break;
      case MouseAction::Press:
        SetCapture(hwnd);
        app().mouseDown(form, input->button, input->shift, at);
        break;
      case MouseAction::Release:
        app().mouseUp(form, input->button, input->shift, at);
        if (releasesCapture(*input) && GetCapture() == hwnd) ReleaseCapture();
        break;
    }
  }

  void trackLeave() {
    if (trackingLeave) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    trackingLeave = TrackMouseEvent(&track) != FALSE;
  }

  void keyDown(WPARAM virtualKey) {
    if (host.reporting_ || !forwardsKey(static_cast<std::uint32_t>(virtualKey))) return;
    app().keyDown(form, static_cast<std::uint16_t>(virtualKey),
                  keyShiftState(keyHeld(VK_SHIFT), keyHeld(VK_CONTROL), keyHeld(VK_MENU)));
  }

  void character(WPARAM code) {
    const auto typed = typedCharacter(static_cast<std::uint32_t>(code));
    if (host.reporting_ || !typed) return;
    app().character(form, *typed);
  }

  // The user resized a sizeable window: the form follows. A fixed window follows its form.
  void resized(WPARAM kind, LPARAM lParam) {
    if (kind == SIZE_MINIMIZED || form.border() != ui::BorderStyle::Sizeable) return;
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    if (width != form.width() || height != form.height()) form.setClientSize(width, height);
  }

  void ensureTooltip() {
    if (tooltip) return;
    tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    TOOLINFOA tool = toolInfo(nullptr);
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }

  TOOLINFOA toolInfo(const char* text) {
    TOOLINFOA tool{};
    // The size the tooltips of every version of the common controls accept.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = hwnd;
    tool.uId = 1;
    tool.lpszText = const_cast<char*>(text ? text : "");
    return tool;
  }

  void showTooltip(ui::Point at, const std::string& text) {
    ensureTooltip();
    TOOLINFOA tool = toolInfo(text.c_str());
    SendMessageA(tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    // Below the pointer's tip, where the system puts its own tooltips.
    POINT screen{at.x, at.y + PointerHeight};
    ClientToScreen(hwnd, &screen);
    SendMessageA(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    SendMessageA(tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  }

  void hideTooltip() {
    if (!tooltip) return;
    TOOLINFOA tool = toolInfo(nullptr);
    SendMessageA(tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  }

  void runTimers() {
    if (host.reporting_) return;
    app().runDueTimers();
    host.refreshAll();
  }

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
        host.refreshAll();
        return 0;
      case WM_MOUSELEAVE:
        trackingLeave = false;
        if (!host.reporting_) app().mouseLeave(form);
        host.refreshAll();
        return 0;
      case WM_KEYDOWN:
        keyDown(wParam);
        host.refreshAll();
        return 0;
      case WM_SYSKEYDOWN:
        // The system's own keys (Alt+F4, Alt+Space) keep working after the console saw them.
        keyDown(wParam);
        host.refreshAll();
        break;
      case WM_CHAR:
        character(wParam);
        host.refreshAll();
        return 0;
      case WM_PAINT:
        paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
          SetCursor(cursor);
          return TRUE;
        }
        break;
      case WM_CLOSE:
        if (!host.reporting_) app().closeRequested(form);
        host.refreshAll();
        return 0;
      case WM_SIZE:
        resized(wParam, lParam);
        host.refreshAll();
        return 0;
      case WM_ENTERSIZEMOVE:
      case WM_ENTERMENULOOP:
        SetTimer(hwnd, ModalLoopTimer, ModalLoopTickMs, nullptr);
        break;
      case WM_EXITSIZEMOVE:
      case WM_EXITMENULOOP:
        KillTimer(hwnd, ModalLoopTimer);
        break;
      case WM_TIMER:
        if (wParam == ModalLoopTimer) {
          runTimers();
          return 0;
        }
        break;
      default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      window->hwnd = hwnd;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);
    return window->handle(message, wParam, lParam);
  }
};

WindowHost::WindowHost() : instance_(GetModuleHandleA(nullptr)) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &Window::procedure;
  windowClass.hInstance = static_cast<HINSTANCE>(instance_);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = FormClassName;
  RegisterClassExA(&windowClass);
}

WindowHost::~WindowHost() { destroyWindows(); }

void WindowHost::run(ui::Application& app) {
  app.detectDoubleClicks = false;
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
    if (quit_) break;
    app.runDueTimers();
    refreshAll();
    const DWORD wait = waitMilliseconds(app.nextDeadline(), app.clock().nowMs());
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  destroyWindows();
  finished_ = true;
}

WindowHost::Window* WindowHost::windowOf(ui::Form& form) {
  const auto found = windows_.find(&form);
  return found == windows_.end() ? nullptr : found->second.get();
}

WindowHost::Window& WindowHost::ensureWindow(ui::Form& form) {
  if (Window* existing = windowOf(form)) return *existing;
  auto window = std::make_unique<Window>(*this, form);
  Window& created = *window;
  windows_.emplace(&form, std::move(window));
  ui::Form* main = form.application().mainForm();
  Window* owner = main && main != &form ? windowOf(*main) : nullptr;
  created.create(static_cast<HINSTANCE>(instance_), owner ? owner->hwnd : nullptr);
  return created;
}

void WindowHost::refreshAll() {
  for (auto& entry : windows_) entry.second->refresh();
}

void WindowHost::destroyWindows() {
  hintWindow_ = nullptr;
  windows_.clear();
}

void WindowHost::formShown(ui::Form& form) {
  if (finished_) return;
  Window& window = ensureWindow(form);
  window.updateIcon();
  window.refresh();
  ShowWindow(window.hwnd, SW_SHOW);
  UpdateWindow(window.hwnd);
}

void WindowHost::formHidden(ui::Form& form) {
  Window* window = finished_ ? nullptr : windowOf(form);
  if (!window) return;
  if (hintWindow_ == window) hideHint();
  ShowWindow(window->hwnd, SW_HIDE);
}

void WindowHost::bringToFront(ui::Form& form) {
  Window* window = finished_ ? nullptr : windowOf(form);
  if (!window) return;
  if (IsIconic(window->hwnd)) ShowWindow(window->hwnd, SW_RESTORE);
  SetWindowPos(window->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window->hwnd);
}

void WindowHost::formChanged(ui::Form& form) {
  Window* window = finished_ ? nullptr : windowOf(form);
  if (window) window->follow();
}

void WindowHost::quit() {
  quit_ = true;
  PostQuitMessage(0);
}

void WindowHost::setCursor(ui::Form& form, ui::Cursor cursor) {
  Window* window = finished_ ? nullptr : windowOf(form);
  if (!window) return;
  window->cursor = LoadCursorA(nullptr, systemCursor(cursor));
  POINT pointer{};
  GetCursorPos(&pointer);
  if (GetCapture() == window->hwnd || WindowFromPoint(pointer) == window->hwnd) {
    SetCursor(window->cursor);
  }
}

void WindowHost::showHint(ui::Form& form, ui::Point at, const std::string& text) {
  Window* window = finished_ ? nullptr : windowOf(form);
  if (!window) return;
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
  if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (auto* chars = static_cast<char*>(GlobalLock(data))) {
      std::memcpy(chars, text.c_str(), text.size() + 1);
      GlobalUnlock(data);
      if (!SetClipboardData(CF_TEXT, data)) GlobalFree(data);
    } else {
      GlobalFree(data);
    }
  }
  CloseClipboard();
}

void WindowHost::showErrorReport(const std::string& caption, const std::string& message) {
  reporting_ = true;
  MessageBoxA(GetActiveWindow(), message.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
  reporting_ = false;
}

}  // namespace win32
