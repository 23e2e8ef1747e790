// The players' window system over user32.
#include "win32/window_system.h"

#include <windows.h>

namespace win32 {
namespace {

// These calls let the console search, walk, read and message the players' windows through user32.
// Handles cross the interface as platform values and are cast to HWND only here. Since a player
// may close between two calls, each call that takes a handle first asks IsWindow, and a window
// that is gone gives 0 instead of an error.
HWND toHwnd(platform::WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
platform::WindowHandle toHandle(HWND window) {
  return reinterpret_cast<platform::WindowHandle>(window);
}

void clear(char* buffer, int size) {
  if (size > 0) buffer[0] = '\0';
}

}  // namespace

platform::WindowHandle WindowSystem::findWindow(const char* className) {
  return toHandle(FindWindowA(className, nullptr));
}

platform::WindowHandle WindowSystem::nextWindow(platform::WindowHandle window) {
  if (!IsWindow(toHwnd(window))) return 0;
  return toHandle(GetWindow(toHwnd(window), GW_HWNDNEXT));
}

int WindowSystem::className(platform::WindowHandle window, char* buffer, int size) {
  // Cleared before any early return, so a caller that ignores the count still reads an empty
  // string when the window is gone.
  clear(buffer, size);
  if (size <= 0 || !IsWindow(toHwnd(window))) return 0;
  return GetClassNameA(toHwnd(window), buffer, size);
}

int WindowSystem::windowText(platform::WindowHandle window, char* buffer, int size) {
  clear(buffer, size);
  if (size <= 0 || !IsWindow(toHwnd(window))) return 0;
  return GetWindowTextA(toHwnd(window), buffer, size);
}

std::optional<std::int32_t> WindowSystem::sendMessage(platform::WindowHandle window,
                                                      std::uint32_t message, std::uint32_t wParam,
                                                      std::int32_t lParam, int timeoutMs) {
  const HWND hwnd = toHwnd(window);
  // A closed window counts as answered with 0; nullopt is kept for a window that still exists but
  // gave no answer.
  if (!IsWindow(hwnd)) return 0;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                           static_cast<UINT>(timeoutMs), &answer)) {
    // A player that closed while we waited is gone, not hung.
    if (!IsWindow(hwnd)) return 0;
    return std::nullopt;
  }
  // Keeps the low 32 bits of the pointer-sized answer, so on a 64-bit build 0xFFFFFFFF comes back
  // as -1.
  return static_cast<std::int32_t>(answer);
}

}  // namespace win32
