// Timers: periods on the application's clock.
#include "ui/timer.h"

#include "ui/application.h"
#include "ui/host.h"

namespace ui {

// Registers the timer with the application for its whole life and sets a deadline one interval
// ahead when it starts or its interval changes.
Timer::Timer(Application& app, std::string name, int intervalMs, bool enabled)
    : app_(app), name_(std::move(name)), intervalMs_(intervalMs) {
  app_.addTimer(*this);
  // enabled_ is still false here, so passing true sets the first deadline.
  setEnabled(enabled);
}

Timer::~Timer() {
  app_.removeTimer(*this);
}

void Timer::setInterval(int intervalMs) {
  if (intervalMs == intervalMs_) return;
  intervalMs_ = intervalMs;
  if (enabled_) deadline_ = app_.clock().nowMs() + intervalMs_;
}

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) deadline_ = app_.clock().nowMs() + intervalMs_;
}

}  // namespace ui
