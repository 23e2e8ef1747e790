// The song key of a window title.
#include "library/title_key.h"

namespace library {

std::string TitleKey(std::string_view windowTitle) {
  const std::size_t dot = windowTitle.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view run = windowTitle.substr(dot + 1);
  return std::string(run.substr(0, run.find('-')));
}

}  // namespace library
