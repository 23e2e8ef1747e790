// The recording host.
#include "support/toolkit/recording_host.h"

namespace toolkit_test {

void RecordingHost::showHint(ui::Form& form, ui::Point at, const std::string& text) {
  hints_.push_back({&form, at, text});
  hintVisible_ = true;
}

void RecordingHost::showErrorReport(const std::string& caption, const std::string& message) {
  errorReports_.push_back({caption, message});
  // Runs after the push, so the callback already finds this report in errorReports().
  if (whileReportShows) whileReportShows();
}

void RecordingHost::forget() {
  shownForms_.clear();
  hiddenForms_.clear();
  broughtToFront_.clear();
  changedForms_.clear();
  errorReports_.clear();
  // visibleHint() reads hints_.back() while a hint shows, so the last one stays; on an empty
  // vector end() - 1 would be undefined.
  if (!hints_.empty()) hints_.erase(hints_.begin(), hints_.end() - 1);
}

}  // namespace toolkit_test
