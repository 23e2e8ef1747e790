// A periodic event source on the application's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class Application;

class Timer {
 public:
  Timer(Application& app, std::string name, int intervalMs, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }
  int interval() const { return intervalMs_; }
  void setInterval(int intervalMs);  // restarts a running timer
  bool enabled() const { return enabled_; }
  // Enabling a stopped timer starts a new period; enabling a running one changes nothing.
  void setEnabled(bool enabled);
  // The next deadline on the application's clock; only meaningful while enabled.
  std::int64_t deadline() const { return deadline_; }

  std::function<void(Timer& sender)> OnTimer;

 private:
  friend class Application;

  Application& app_;
  std::string name_;
  int intervalMs_ = 1000;
  bool enabled_ = false;
  std::int64_t deadline_ = 0;
};

}  // namespace ui
