// A host that shows nothing and records what the toolkit asked of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/host.h"

namespace toolkit_test {

struct ErrorReport {
  std::string caption;
  std::string message;
  friend bool operator==(const ErrorReport&, const ErrorReport&) = default;
};

struct HintShown {
  ui::Form* form = nullptr;
  ui::Point at;
  std::string text;
};

class RecordingHost final : public ui::Host {
 public:
  void formShown(ui::Form& form) override { shownForms_.push_back(&form); }
  void formHidden(ui::Form& form) override { hiddenForms_.push_back(&form); }
  void bringToFront(ui::Form& form) override { broughtToFront_.push_back(&form); }
  void formChanged(ui::Form& form) override { changedForms_.push_back(&form); }
  void quit() override { quitCalls_ += 1; }

  void setCursor(ui::Form&, ui::Cursor cursor) override { cursor_ = cursor; }
  void showHint(ui::Form& form, ui::Point at, const std::string& text) override;
  void hideHint() override { hintVisible_ = false; }

  std::string clipboardText() override { return clipboard_; }
  void setClipboardText(const std::string& text) override { clipboard_ = text; }

  void showErrorReport(const std::string& caption, const std::string& message) override;

  const std::vector<ui::Form*>& shownForms() const { return shownForms_; }
  const std::vector<ui::Form*>& hiddenForms() const { return hiddenForms_; }
  const std::vector<ui::Form*>& broughtToFront() const { return broughtToFront_; }
  const std::vector<ui::Form*>& changedForms() const { return changedForms_; }
  int quitCalls() const { return quitCalls_; }
  ui::Cursor cursor() const { return cursor_; }
  // Every hint shown, in order; whether one shows now and its text.
  const std::vector<HintShown>& hints() const { return hints_; }
  bool hintVisible() const { return hintVisible_; }
  std::string visibleHint() const { return hintVisible_ ? hints_.back().text : std::string(); }
  const std::string& clipboard() const { return clipboard_; }
  void setClipboard(const std::string& text) { clipboard_ = text; }
  const std::vector<ErrorReport>& errorReports() const { return errorReports_; }
  // Drops what was recorded so far but the last hint, so that a long run keeps its memory flat.
  void forget();

  // Runs while the report is up, as a modal message loop would run other messages.
  std::function<void()> whileReportShows;

 private:
  std::vector<ui::Form*> shownForms_;
  std::vector<ui::Form*> hiddenForms_;
  std::vector<ui::Form*> broughtToFront_;
  std::vector<ui::Form*> changedForms_;
  int quitCalls_ = 0;
  ui::Cursor cursor_ = ui::Cursor::Default;
  std::vector<HintShown> hints_;
  bool hintVisible_ = false;
  std::string clipboard_;
  std::vector<ErrorReport> errorReports_;
};

}  // namespace toolkit_test
