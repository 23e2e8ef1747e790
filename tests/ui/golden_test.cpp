// Golden images of small forms rendered headless with the pinned fonts.
#include <gtest/gtest.h>

#include "event_log.h"
#include "pictures.h"
#include "support/toolkit/golden.h"
#include "ui/canvas.h"

namespace {

using ui_test::checker;
using ui_test::gradient;

// Renders small forms headless and compares their surfaces with stored images. Each test sizes and
// colours the form, adds controls through placed(), which sets the bounds and hands the control
// back for further setup, and calls paintInvalid() before it reads the surface, since property
// changes reach the pixels only then. Bounds of a child are relative to its container. Any change
// of position, colour, caption or font here changes the picture and needs a matching golden image.
ui::Font font(int height, bool bold, ui::Color color, const std::string& name = "Tahoma") {
  return {{name, height, bold, false}, color};
}

// T is deduced as the concrete control, so setters such as setPicture stay available on the
// result.
template <typename T>
T& placed(T& control, ui::Rect bounds) {
  control.setBounds(bounds);
  return control;
}

// ToolkitFixture knows nothing of GoogleTest, hence the second base. A new object is made for each
// test, so its form starts without controls.
class Golden : public ui_test::ToolkitFixture, public testing::Test {};

// Image modes and transparency, opaque and aligned labels, auto-size, panel captions, clipped
// children and a surface mark that a repaint partly erases.
TEST_F(Golden, PicturesLabelsPanelsAndMarks) {
  form.setClientSize(260, 150);
  form.setColor(0x383838);

  // A 30 by 30 picture in a 20 by 20 control: the right and bottom 10 pixels are cut off.
  auto& unscaled = placed(form.add<ui::Image>("Unscaled"), {8, 8, 20, 20});
  unscaled.setPicture(gradient(30, 30));
  // From 8 by 8 to 40 by 20 the scale is 5 across and 2.5 down, so each 2 by 2 cell becomes 10 by
  // 5.
  auto& stretched = placed(form.add<ui::Image>("Stretched"), {34, 8, 40, 20});
  stretched.setPicture(checker(8, 8, 2, ui::colors::White, ui::colors::Navy));
  stretched.setStretched(true);
  // The offsets are negative, (20 - 30) / 2 = -5 and (14 - 30) / 2 = -8, so the picture is cut on
  // all four sides.
  auto& centredLarge = placed(form.add<ui::Image>("CentredLarge"), {80, 8, 20, 14});
  centredLarge.setPicture(gradient(30, 30));
  centredLarge.setCentred(true);
  auto& slot = placed(form.add<ui::Image>("Track"), {108, 8, 30, 60});
  slot.setPicture(ui_test::track(30, 60));
  // The knob lies within the track's bounds, so its keyed-out pixels have the track behind them.
  // Centring puts the 25 by 16 picture 1 pixel in and 2 down.
  auto& knob = placed(form.add<ui::Image>("Knob"), {110, 30, 27, 20});
  knob.setPicture(ui_test::knob(25, 16));
  knob.setCentred(true);
  knob.setTransparent(true);
  // The same picture without transparency, so that the key colour stays visible for comparison.
  auto& opaqueKnob = placed(form.add<ui::Image>("OpaqueKnob"), {144, 8, 25, 16});
  opaqueKnob.setPicture(ui_test::knob(25, 16));

  const ui::Color face = 0xE0E0B0;
  // The text serves as both control name and caption. The opaque fill shows each label's full 60
  // pixels, against which the alignment can be judged.
  const std::pair<const char*, ui::Alignment> aligned[] = {{"Left", ui::Alignment::Left},
                                                           {"Right", ui::Alignment::Right},
                                                           {"Center", ui::Alignment::Center}};
  int y = 34;
  for (const auto& [text, alignment] : aligned) {
    auto& label = placed(form.add<ui::Label>(text), {8, y, 60, 16});
    label.setCaption(text);
    label.setOpaque(true);
    label.setColor(face);
    label.setFont(font(13, false, 0x303000));
    label.setAlignment(alignment);
    y += 18;
  }
  auto& plain = placed(form.add<ui::Label>("Plain"), {74, 34, 30, 16});
  plain.setCaption("Vol 1");
  plain.setFont(font(13, true, ui::colors::Black));
  auto& monitor = placed(form.add<ui::Label>("Monitor"), {8, 92, 80, 16});
  monitor.setAlignment(ui::Alignment::Right);
  monitor.setFont(font(13, true, 0xE4E4B8));
  // A right-aligned label that sizes itself keeps its right edge, here 8 + 80 = 88, and moves its
  // left one.
  monitor.setAutoSize(true);
  monitor.setCaption("Monitor");
  auto& underlined = placed(form.add<ui::Label>("Link"), {8, 112, 100, 16});
  underlined.setAutoSize(true);
  underlined.setFont({{"Tahoma", 13, false, true}, 0xFF8080});
  underlined.setCaption("www.corvane.example");
  auto& symbols = placed(form.add<ui::Label>("Symbols"), {8, 130, 120, 16});
  symbols.setFont(font(13, false, ui::colors::White));
  // Single Windows-1252 bytes beyond ASCII, not UTF-8. A hex escape takes in every hex digit that
  // follows, so each one here is ended by a space, a backslash or a letter past F.
  symbols.setCaption("\x80 \x93quoted\x94 \xE9\xE8\xFC \x96 \xBD");

  auto& play = placed(form.add<ui::Panel>("Play"), {180, 8, 41, 25});
  // Packed like the hexadecimal colours, only written in decimal: 16744544 is 0xFF8060.
  play.setColor(16744544);
  play.setFont(font(13, true, ui::colors::White));
  play.setCaption("Play");
  auto& cue = placed(form.add<ui::Panel>("Cue"), {226, 8, 25, 25});
  cue.setColor(8409312);
  cue.setFont(font(13, true, ui::colors::White));
  cue.setAlignment(ui::Alignment::Right);
  cue.setCaption("Cue");
  auto& rewind = placed(form.add<ui::Panel>("Rewind"), {180, 40, 16, 15});
  rewind.setColor(10518608);
  // Bold at height 8 has a cell 10 pixels high, which fits the 15 rows of this panel.
  rewind.setFont(font(8, true, ui::colors::White));
  rewind.setCaption("<");
  auto& options = placed(form.add<ui::Panel>("Options"), {180, 62, 72, 25});
  options.setColor(8437824);
  options.setFont(font(18, true, ui::colors::Black));
  options.setCaption("Options");
  auto& display = placed(form.add<ui::Panel>("Display"), {180, 94, 72, 48});
  display.setColor(0x409000);
  // Sticks out of the 72 by 48 panel on the left, top and right; columns 0 to 71 and rows 0 to 33
  // of the panel show it.
  auto& picture = placed(display.add<ui::Image>("Face"), {-6, -6, 90, 40});
  picture.setPicture(checker(90, 40, 5, 0xB0E0E0, 0x90C0C0));
  // Reaches to 104 in a panel 72 wide, so the text is cut after 68 pixels.
  auto& readout = placed(display.add<ui::Label>("Time"), {4, 28, 100, 16});
  readout.setFont(font(13, true, 0x303000));
  readout.setCaption("12:34,56 over the edge");

  // The controls must be painted before the pen is used, because painting an area wipes the marks
  // in it.
  form.paintInvalid();
  // A hover frame round Play, one pixel out, and a line across Cue that skips it.
  ui::SurfacePen pen = form.pen();
  pen.setColor(ui::colors::White);
  // Play covers (180, 8) up to but not including (221, 33). A line leaves out its end point, but
  // the next one starts there, and the last ends on the first pixel drawn, so the frame closes
  // without a gap.
  pen.moveTo(179, 7);
  pen.lineTo(221, 7);
  pen.lineTo(221, 33);
  pen.lineTo(179, 33);
  pen.lineTo(179, 7);
  pen.setColor(0x00FFFF);
  // Rises 16 rows over 88 columns and also passes over Play, a windowed panel like Cue, which the
  // pen leaves alone too.
  pen.moveTo(170, 36);
  pen.lineTo(258, 20);
  // The left half of the frame is repainted and goes; the rest stays.
  form.invalidate({170, 0, 30, 40});
  // Columns 170 to 199 are painted afresh, so both marks survive only from column 200 on.
  form.paintInvalid();
  toolkit_test::expectMatchesGolden(form.surface(), toolkit_test::goldenPath("toolkit_form.png"));
}

// The standard controls of a dialog: push buttons, an edit box with a selection, a group box
// and an up-down.
TEST_F(Golden, StandardControls) {
  form.setClientSize(220, 110);
  form.setColor(ui::colors::ButtonFace);
  auto& group = placed(form.add<ui::GroupBox>("Range"), {8, 4, 120, 56});
  group.setColor(ui::colors::ButtonFace);
  group.setCaption("Pitch range");
  // Inside the group, so (10, 22) lands at (18, 26) on the form. The up-down follows 2 pixels
  // after the box's right edge at 80.
  auto& edit = placed(group.add<ui::EditBox>("Edit1"), {10, 22, 70, 21});
  edit.setCaption("1,05");
  auto& upDown = placed(group.add<ui::UpDown>("UpDown"), {82, 22, 16, 21});
  upDown.setRange(1, 10);
  auto& ok = placed(form.add<ui::PushButton>("OK"), {136, 10, 75, 25});
  ok.setCaption("OK");
  auto& cancel = placed(form.add<ui::PushButton>("Cancel"), {136, 42, 75, 25});
  cancel.setCaption("Cancel");
  auto& disabled = placed(form.add<ui::PushButton>("Help"), {136, 74, 75, 25});
  disabled.setCaption("Help");
  disabled.setEnabled(false);
  auto& bpm = placed(form.add<ui::EditBox>("BPM_Edit"), {8, 70, 110, 18});
  bpm.setColor(0xE0E0B0);
  bpm.setCaption("128,500");
  form.setFocus(&edit);
  // Selects ",05", the characters from 1 up to but not including 4.
  edit.select(1, 4);
  form.paintInvalid();
  toolkit_test::expectMatchesGolden(form.surface(),
                                    toolkit_test::goldenPath("toolkit_controls.png"));
}

TEST_F(Golden, FocusedButtonAndCaret) {
  form.setClientSize(100, 60);
  form.setColor(ui::colors::ButtonFace);
  auto& ok = placed(form.add<ui::PushButton>("OK"), {4, 4, 75, 25});
  ok.setCaption("OK");
  auto& edit = placed(form.add<ui::EditBox>("Edit"), {4, 34, 75, 21});
  edit.setCaption("42");
  form.setFocus(&ok);
  form.paintInvalid();
  // A copy, because the form paints the second state onto the same surface.
  const ui::Bitmap focusedButton = form.surface();
  form.setFocus(&edit);
  // Equal ends select nothing and put the caret after "42".
  edit.select(2, 2);
  form.paintInvalid();
  // A form has one focused control at a time, so the two 60-row states are stacked into one image
  // of 120 rows.
  ui::Bitmap both(100, 120);
  ui::Canvas canvas(both, toolkit_test::headlessFonts(), both.bounds());
  canvas.drawBitmap(focusedButton, 0, 0, std::nullopt);
  canvas.drawBitmap(form.surface(), 0, 60, std::nullopt);
  toolkit_test::expectMatchesGolden(both, toolkit_test::goldenPath("toolkit_focus.png"));
}

}  // namespace
