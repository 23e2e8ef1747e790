// The general error report: SDL's message box, or a recorded line for tests.
#include "sdl/error_report.h"

#include <SDL2/SDL_messagebox.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "base/text_encoding.h"

namespace sdl {

// Turns the texts of an error report into UTF-8 and delivers them to a message box or, when
// recording, to stderr and an optional file. report chooses by records_, which recording sets and
// fromEnvironment reaches through it. Both ways write the same errorReportLine to stderr.
std::string reportText(std::string_view text) {
  std::string utf8;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> character = base::nextUtf8(text, at);
    if (character && at - start > 1) {
      utf8.append(text.substr(start, at - start));
    } else {
      // Exactly one byte is consumed here, wherever the decoder left the position, so the loop
      // always advances: a lone E9 becomes C3 A9 and decoding resumes at the next byte.
      at = start + 1;
      base::appendUtf8(utf8, base::codePointOf(static_cast<unsigned char>(text[start])));
    }
  }
  return utf8;
}

std::string errorReportLine(const std::string& caption, const std::string& message) {
  return "error report: " + reportText(caption) + ": " + reportText(message);
}

ErrorReporter ErrorReporter::recording(std::string reportFile) {
  ErrorReporter reporter;
  reporter.records_ = true;
  reporter.reportFile_ = std::move(reportFile);
  return reporter;
}

ErrorReporter ErrorReporter::fromEnvironment() {
  const char* testMode = std::getenv("CORVANE_TEST_MODE");
  // Anything but exactly "1", such as "true" or an unset variable, gives the message box.
  if (!testMode || std::strcmp(testMode, "1") != 0) return {};
  const char* file = std::getenv("CORVANE_REPORT_FILE");
  return recording(file ? file : "");
}

void ErrorReporter::report(SDL_Window* parent, const std::string& caption,
                           const std::string& message) const {
  if (records_) {
    record(errorReportLine(caption, message));
    return;
  }
  // On the standard error stream too: a box may go unseen (no window manager places it) or not
  // be shown at all.
  std::cerr << errorReportLine(caption, message) << std::endl;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, reportText(caption).c_str(),
                           reportText(message).c_str(), parent);
}

void ErrorReporter::record(const std::string& line) const {
  std::cerr << line << std::endl;
  if (reportFile_.empty()) return;
  // Opened for appending and closed again for each line, so earlier reports stay. If it cannot be
  // opened, the write does nothing and the stderr line remains.
  std::ofstream file(reportFile_, std::ios::app);
  file << line << '\n';
}

}  // namespace sdl
