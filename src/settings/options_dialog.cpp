// The options dialog's window, its creation handler, its arrows and its two buttons.
#include "settings/options_dialog.h"

#include <string>

#include "base/numbers.h"
#include "deck/deck_state.h"
#include "platform/desktop_services.h"
#include "settings/option_values.h"
#include "ui/event_binding.h"

namespace settings {
namespace {

// The layout gives the window's outer size, 266 x 304. Its client area is that less the classic
// sizeable frame, 4 pixels on every side, and the 19-pixel caption: 258 x 277, which leaves the
// margins the layout was drawn with (9 left of the boxes, 11 right, 20 below the buttons).
constexpr int WindowWidth = 266;
constexpr int WindowHeight = 304;
constexpr int SizeableFrame = 4;
constexpr int CaptionHeight = 19;

constexpr int DefaultPitchRange = 6;
constexpr double DefaultSpeedFactor = 1.05;

// The dialog is laid out in pixels for this font and not rescaled for the screen's text size.
ui::Font dialogFont() {
  return ui::Font{.typeface = {.name = "MS Sans Serif", .height = 13}};
}

template <typename T>
T& place(ui::Container& parent, const char* name, ui::Rect at, const std::string& caption) {
  T& control = parent.add<T>(name);
  control.setBounds(at);
  control.setFont(dialogFont());
  control.setCaption(caption);
  return control;
}

// The labels stand right-aligned before their fields.
ui::Label& placeLabel(ui::Container& parent, const char* name, ui::Rect at,
                      const std::string& caption) {
  ui::Label& label = place<ui::Label>(parent, name, at, caption);
  label.setAlignment(ui::Alignment::Right);
  return label;
}

// Arrows with no wrap-around over a hidden position; tied to no field.
ui::UpDown& placeArrows(ui::Container& parent, const char* name, int min, int max, int position) {
  ui::UpDown& arrows = place<ui::UpDown>(parent, name, {201, 25, 16, 24}, "");
  arrows.setRange(min, max);
  arrows.setPosition(position);
  return arrows;
}

}  // namespace

TOptionen::TOptionen(ui::Application& app, deck::DeckState& state, platform::Locale& locale)
    : ui::Form(app, "Optionen"),
      GroupBox1(place<ui::GroupBox>(*this, "GroupBox1", {9, 9, 238, 64}, "Range of Pitch")),
      Label1(placeLabel(GroupBox1, "Label1", {60, 28, 109, 16}, "Range (Halftones)")),
      Edit1(place<ui::EditBox>(GroupBox1, "Edit1", {176, 25, 25, 24}, "6")),
      UpDown1(placeArrows(GroupBox1, "UpDown1", 0, 100, 0)),
      GroupBox2(place<ui::GroupBox>(*this, "GroupBox2", {9, 80, 238, 57},
                                    "Speed of Fast Forward/Rewind")),
      Label2(placeLabel(GroupBox2, "Label2", {70, 26, 89, 16}, "Speedfactor   x")),
      Edit2(place<ui::EditBox>(GroupBox2, "Edit2", {167, 25, 34, 24}, "1,05")),
      UpDown2(placeArrows(GroupBox2, "UpDown2", 101, 200, 101)),
      GroupBox3(place<ui::GroupBox>(*this, "GroupBox3", {9, 152, 238, 57},
                                    "Increment of Pitch-Change by Key")),
      Label3(placeLabel(GroupBox3, "Label3", {73, 26, 86, 16}, "Increment in %")),
      Pitch_Increment(place<ui::EditBox>(GroupBox3, "Pitch_Increment", {167, 25, 34, 24}, "5")),
      UpDown_Increment(placeArrows(GroupBox3, "UpDown_Increment", 1, 10, 5)),
      OK_Button(place<ui::PushButton>(*this, "OK_Button", {25, 225, 88, 32}, "OK")),
      Exit_Button(place<ui::PushButton>(*this, "Exit_Button", {144, 225, 89, 32}, "Cancel")),
      state_(state),
      locale_(locale) {
  setCaption("Options");
  setBorder(ui::BorderStyle::Sizeable);
  setLeft(362);
  setTop(121);
  setClientSize(WindowWidth - 2 * SizeableFrame, WindowHeight - 2 * SizeableFrame - CaptionHeight);
  setFont(dialogFont());
  Edit1.setHint("Bereich von 0,5, 1 und 2 Oktaven");
  Pitch_Increment.setEnabled(false);
  // The disabled Pitch_Increment stays in the order; Tab passes over it.
  setTabOrder({&UpDown1, &Edit1, &OK_Button, &Exit_Button, &UpDown2, &Edit2, &UpDown_Increment,
               &Pitch_Increment});
  bindEvents();
  FormCreate();
}

void TOptionen::bindEvents() {
  ui::bind(UpDown1, ui::Change, ui::to(*this, &TOptionen::UpDown1Click));
  ui::bind(UpDown2, ui::Change, ui::to(*this, &TOptionen::UpDown2_Click));
  ui::bind(UpDown_Increment, ui::Change, ui::to(*this, &TOptionen::UpDown3_Click));
  ui::bind(OK_Button, ui::Click, ui::to(*this, &TOptionen::OK_ButtonClick));
  ui::bind(Exit_Button, ui::Click, ui::to(*this, &TOptionen::Exit_ButtonClick));
}

// Once, at start-up, where both settings are still 0.
void TOptionen::FormCreate() {
  if (!allowedPitchRange(state_.PitchRange)) state_.PitchRange = DefaultPitchRange;
  Edit1.setCaption(std::to_string(state_.PitchRange));
  if (!allowedSpeedFactor(state_.SpeedFactor)) state_.SpeedFactor = DefaultSpeedFactor;
  Edit2.setCaption(base::formatGeneral(state_.SpeedFactor, locale_.decimalSeparator()));
}

void TOptionen::UpDown1Click(ui::Control&, ui::UpDownDirection direction) {
  Edit1.setCaption(steppedRangeText(Edit1.caption(), direction));
}

// Steps from the text as it stands, typed or not; a text that is not a number raises the
// conversion error and stays.
void TOptionen::UpDown2_Click(ui::Control&, ui::UpDownDirection direction) {
  const char separator = locale_.decimalSeparator();
  const double factor = numberFromText(Edit2.caption(), separator);
  Edit2.setCaption(base::formatGeneral(steppedSpeedFactor(factor, direction), separator));
}

void TOptionen::UpDown3_Click(ui::Control&, ui::UpDownDirection) {
  Pitch_Increment.setCaption(std::to_string(UpDown_Increment.position()));
}

// Both texts are read and checked before either setting is stored: a refusal or a text that is
// not a number leaves both settings as they were and the dialog open. The increment is not
// OK's: it took effect when its arrows moved.
void TOptionen::OK_ButtonClick(ui::Control&) {
  const char separator = locale_.decimalSeparator();
  const std::uint8_t range = pitchRangeFromText(Edit1.caption(), separator);
  const double factor = speedFactorFromText(Edit2.caption(), separator);
  state_.PitchRange = range;
  state_.SpeedFactor = factor;
  close();
}

// The settings stay, and so do the texts: the next showing presents them as they were left.
void TOptionen::Exit_ButtonClick(ui::Control&) {
  close();
}

}  // namespace settings
