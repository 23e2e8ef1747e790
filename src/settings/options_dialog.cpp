// The options dialog's window and its creation handler.
#include "settings/options_dialog.h"

#include <string>

#include "deck/deck_state.h"
#include "platform/desktop_services.h"
#include "base/numbers.h"

namespace settings {
namespace {

constexpr int DefaultPitchRange = 6;
constexpr double DefaultSpeedFactor = 1.05;
// The lower bound is compared in extended precision, so the 64-bit 1.05 itself passes it.
constexpr long double LowestSpeedFactor = 1.05L;
constexpr double HighestSpeedFactor = 2.0;

ui::Font dialogFont() {
  return ui::Font{.typeface = {.name = "MS Sans Serif"}};
}

template <typename T>
T& place(ui::Container& parent, const char* name, ui::Rect at, const std::string& caption) {
  T& control = parent.add<T>(name);
  control.setBounds(at);
  control.setFont(dialogFont());
  control.setCaption(caption);
  return control;
}

}  // namespace

TOptionen::TOptionen(ui::Application& app, deck::DeckState& state, platform::Locale& locale)
    : ui::Form(app, "Optionen"),
      GroupBox1(place<ui::GroupBox>(*this, "GroupBox1", {9, 9, 238, 64}, "Range of Pitch")),
      Edit1(place<ui::EditBox>(GroupBox1, "Edit1", {176, 25, 25, 24}, "")),
      GroupBox2(place<ui::GroupBox>(*this, "GroupBox2", {9, 80, 238, 57},
                                    "Speed of Fast Forward/Rewind")),
      Edit2(place<ui::EditBox>(GroupBox2, "Edit2", {167, 25, 34, 24}, "")),
      state_(state),
      locale_(locale) {
  setCaption("Options");
  setBorder(ui::BorderStyle::Sizeable);
  setLeft(362);
  setTop(121);
  setClientSize(266, 304);
  setFont(dialogFont());
  Edit1.setHint("Bereich von 0,5, 1 und 2 Oktaven");
  FormCreate();
}

void TOptionen::FormCreate() {
  if (state_.PitchRange < 3 || state_.PitchRange > 48) state_.PitchRange = DefaultPitchRange;
  Edit1.setCaption(std::to_string(state_.PitchRange));
  if (state_.SpeedFactor < LowestSpeedFactor || state_.SpeedFactor > HighestSpeedFactor)
    state_.SpeedFactor = DefaultSpeedFactor;
  Edit2.setCaption(base::formatGeneral(state_.SpeedFactor, locale_.decimalSeparator()));
}

}  // namespace settings
