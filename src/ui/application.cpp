// The application: forms and timers, the guarded handler runs and the general error report.
#include "ui/application.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "ui/dispatch.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace ui {

namespace {

// Clears the busy flag however the handler and its report end.
class BusyScope {
 public:
  // Made only while the flag is false, so clearing it at the end restores the earlier value; a
  // nested scope would clear it too early.
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

Application::Application(Host& host, Clock& clock, FontEngine& fonts)
    : host_(host), clock_(clock), fonts_(fonts), dispatch_(std::make_unique<Dispatch>()) {}

// Defaulted here because unique_ptr needs the complete Dispatch to delete it, and the header only
// declares that type.
Application::~Application() = default;

void Application::addForm(Form& form) {
  forms_.push_back(&form);
}

void Application::removeForm(Form& form) {
  std::erase(forms_, &form);
  dispatch_->forget(&form);
}

void Application::addTimer(Timer& timer) {
  timers_.push_back(&timer);
}

void Application::removeTimer(Timer& timer) {
  std::erase(timers_, &timer);
}

void Application::guarded(const std::function<void()>& handler) {
  // No catch at this level: the exception travels up to the outermost guarded call, which alone
  // reports it.
  if (busy_) {
    handler();
    return;
  }
  std::optional<std::string> failure;
  {
    BusyScope scope(busy_);
    try {
      handler();
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "Unknown error";
    }
  }
  // The scope has closed by now, so busy_ is false and timers can fire under the report, while
  // reporting_ still holds back input through busy().
  if (failure) report(std::move(*failure));
}

void Application::report(std::string message) {
  // Reached again when a timer handler fails while showErrorReport is up: the text is queued, and
  // the loop of the first call shows it after the current one.
  if (reporting_) {
    const bool known =
        message == shownReport_ ||
        std::find(waitingReports_.begin(), waitingReports_.end(), message) != waitingReports_.end();
    if (!known) waitingReports_.push_back(std::move(message));
    return;
  }
  reporting_ = true;
  for (;;) {
    shownReport_ = message;
    host_.showErrorReport(title_, message);
    if (waitingReports_.empty()) break;
    message = std::move(waitingReports_.front());
    waitingReports_.erase(waitingReports_.begin());
  }
  shownReport_.clear();
  reporting_ = false;
}

void Application::closeRequested(Form& form) {
  // A close request during a handler or report is dropped, not kept for later.
  if (busy()) return;
  form.close();
}

void Application::runDueTimers() {
  // Tests busy_ and not busy(), which would also stop the timers during an error report.
  if (busy_) return;
  const std::int64_t now = clock_.nowMs();
  // A handler may add or remove timers, so the loop walks a copy; a timer added meanwhile waits
  // for the next call.
  const std::vector<Timer*> due = timers_;
  for (Timer* timer : due) {
    // Looked up in the live list before it is dereferenced, since an earlier handler may have
    // removed and destroyed it.
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    if (!timer->enabled_ || timer->intervalMs_ <= 0 || timer->deadline_ > now) continue;
    // The next period is set before the handler runs, which may stop or restart the timer.
    timer->deadline_ += timer->intervalMs_;
    // With a deadline of 1000 and an interval of 100, a call at 1050 sets 1100; a call at 1350
    // finds 1100 already past and sets 1450, so missed periods do not fire in a burst.
    if (timer->deadline_ <= now) timer->deadline_ = now + timer->intervalMs_;
    guarded([timer] {
      if (timer->OnTimer) timer->OnTimer(*timer);
    });
  }
  updateHint();
}

std::int64_t Application::nextDeadline() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Timer* timer : timers_) {
    if (timer->enabled_ && timer->intervalMs_ > 0) next = std::min(next, timer->deadline_);
  }
  const Dispatch& d = *dispatch_;
  if (d.hintShown) next = std::min(next, d.hintShownMs + hintHideMs);
  // A pending hint counts only while the mouse is over a control and none has captured it.
  if (d.hintArmed && d.hovered && !d.captured) next = std::min(next, d.hoverSinceMs + hintPauseMs);
  return next;
}

}  // namespace ui
