// Other programs started by the Windows test programs: the stand-in player, and links-test
// again in the role of a song writer.
#pragma once

#include <windows.h>

#include <string>

// Starts `program` with `arguments` on its command line; the process handle, or nullptr when
// it cannot be started.
inline HANDLE startProgram(const std::string& program, const std::string& arguments) {
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}
