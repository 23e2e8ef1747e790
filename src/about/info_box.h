// The about box Info: a small borderless window, shown by the main window's Info button.
#pragma once

#include "ui/form.h"

namespace about {

class TInfo final : public ui::Form {
 public:
  explicit TInfo(ui::Application& app);
};

}  // namespace about
