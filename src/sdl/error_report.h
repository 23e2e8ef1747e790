// The general error report on Linux: a blocking message box, its text on stderr as well, or in
// test mode a recorded line.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace sdl {

// A report's text in UTF-8. The console's own texts are Windows-1252, but the paths the system
// names in its errors are UTF-8 already: a well-formed UTF-8 sequence of two bytes or more
// stays as it is, and only the other bytes are taken as Windows-1252.
std::string reportText(std::string_view text);
// The line a recorded report leaves: "error report: <caption>: <message>".
std::string errorReportLine(const std::string& caption, const std::string& message);

class ErrorReporter {
 public:
  // A message box with an error icon and one OK button, its text also on stderr.
  ErrorReporter() = default;
  // Records every report on stderr and, unless `reportFile` is empty, appends it to that file.
  static ErrorReporter recording(std::string reportFile);
  // CORVANE_TEST_MODE=1 records (to CORVANE_REPORT_FILE when it is set); otherwise the box.
  static ErrorReporter fromEnvironment();

  bool records() const { return records_; }
  // Texts as reportText() takes them. Returns when the user pressed OK, or at once when recording.
  void report(SDL_Window* parent, const std::string& caption, const std::string& message) const;

 private:
  void record(const std::string& line) const;

  bool records_ = false;
  std::string reportFile_;
};

}  // namespace sdl
