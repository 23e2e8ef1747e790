// The players' answers for the Windows test programs: their links' messages taken in on this
// thread, as the console's loop does when they wake it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "win32/window_system.h"

// Takes the links' answers in until `done` holds or `waitMs` have passed; whether it holds.
inline bool takeAnswersUntil(win32::WindowSystem& windows, const std::function<bool()>& done,
                             int waitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!done() && std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    windows.handOver();
  }
  return done();
}
