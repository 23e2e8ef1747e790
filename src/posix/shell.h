// The shell's open on a POSIX desktop: xdg-open, detached.
#pragma once

#include <string>

#include "platform/desktop_services.h"

namespace posix {

class Shell final : public platform::Shell {
 public:
  // `program` is run with the target as its only argument (a test passes its own).
  explicit Shell(std::string program = "xdg-open");
  // Starts the program detached (its own session, standard streams on /dev/null) and returns
  // at once; the target is one argument, never seen by a shell. Failures are not reported.
  void open(const std::string& target) override;

 private:
  std::string program_;
};

}  // namespace posix
