// The console's side of the analysis module: opened once, at the first track analysed.
#include "analysis/track_module.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace analysis {
namespace {

using ModuleEntry = decltype(&corvane_analyse_track);

struct Module {
  ModuleEntry analyse = nullptr;
  std::string failure;  // why it could not be opened
};

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

Module openModule() {
  const std::filesystem::path folder = programFolder();
  const std::array<std::filesystem::path, 2> places = {
      folder / "corvane-tempo.so", folder / ".." / "lib" / "corvane" / "corvane-tempo.so"};
  std::string failures;
  for (const std::filesystem::path& place : places) {
    if (void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* entry = dlsym(handle, "corvane_analyse_track")) {
        return {reinterpret_cast<ModuleEntry>(entry), ""};
      }
      dlclose(handle);
      failures += (failures.empty() ? "" : "; ") + place.string() + " has no analysis";
    } else {
      failures += (failures.empty() ? "" : "; ") + std::string(dlerror());
    }
  }
  return {nullptr, "the tempo analysis cannot be loaded: " + failures};
}

}  // namespace

Analysis AnalyseTrackInModule(const std::string& path) {
  // Opened by the first caller; the finder's thread is the only one.
  static const Module module = openModule();
  if (!module.analyse) return {std::nullopt, module.failure};
  double bpm = 0;
  std::array<char, 512> failure{};
  if (module.analyse(path.c_str(), &bpm, failure.data(), failure.size()) != 0) {
    return {bpm, ""};
  }
  return {std::nullopt, failure.data()};
}

}  // namespace analysis
