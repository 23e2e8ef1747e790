// The two-deck fixture: the console, its studio, its clock and host, and the input it sends.
#include "support/console/console_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "record/song_record.h"
#include "support/console/console_events.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/form.h"

namespace console_test {
namespace {

// The time of day when the test clock reads 0: 10:00:00.000.
constexpr std::int64_t StartTimeOfDayMs = 10LL * 3600 * 1000;

}  // namespace

// Members are built in the order the class declares them, not the order written here. setup_ comes
// first, since the later initialisers read it after the parameter has been moved from. console_
// comes last, because it is handed the studio's windows, the driver, the files and the clock,
// which must exist before it and, as destruction runs backwards, outlast it. The body then puts
// the setup's files into the fresh folder before Form1 is shown.
TwoDeckConsole::TwoDeckConsole(ConsoleSetup setup)
    : setup_(std::move(setup)),
      folder_(freshFolder("corvane_console_")),
      studio_(setup_.studio),
      app_(host_, clock_, toolkit_test::headlessFonts()),
      files_(disk_, folder_),
      locale_(setup_.decimalSeparator),
      timeOfDay_(clock_, StartTimeOfDayMs),
      console_(app_, app::Outside{
                         .windows = setup_.windows != nullptr ? *setup_.windows : studio_.windows(),
                         .driver = driver_,
                         .files = files_,
                         .shell = shell_,
                         .localClock = timeOfDay_,
                         .locale = locale_,
                         .trackTempo = setup_.trackTempo}) {
  console_.useMidi(&midiPorts_, MidiMappingName);
  if (setup_.midiMapping) std::ofstream(midiMappingPath(), std::ios::binary) << *setup_.midiMapping;
  if (setup_.songFile) {
    // The block closes the stream, so the bytes are on file before start(). A vector that is
    // present but empty still makes an empty song file, which is not the same as none.
    std::ofstream out(songFilePath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(setup_.songFile->data()),
              static_cast<std::streamsize>(setup_.songFile->size()));
  }
  // Not to be combined with songFile: create_directory throws when a regular file already has that
  // name.
  if (setup_.songFileBlocked) std::filesystem::create_directory(songFilePath());
  // Last, so that Form_Init meets the folder as the setup describes it. With `start` false the
  // test can still change things and then calls start() itself.
  if (setup_.start) start();
}

TwoDeckConsole::~TwoDeckConsole() {
  // The overload with an error code reports a failed removal instead of throwing, as an exception
  // leaving a destructor would end the whole test program. The members, console_ among them, are
  // still alive while the folder goes.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TwoDeckConsole::start() {
  console_.start();
  present();
}

ui::Point TwoDeckConsole::centreOf(const ui::Control& control) {
  const ui::Rect at = control.boundsInForm();
  // Halves are cut to whole pixels: a control at left 20 and 15 wide is aimed at x = 27.
  return {at.left + at.width / 2, at.top + at.height / 2};
}

void TwoDeckConsole::moveTo(int x, int y, ui::ShiftState held) {
  moveTo(form(), x, y, held);
}

void TwoDeckConsole::moveTo(ui::Form& window, int x, int y, ui::ShiftState held) {
  app_.mouseMove(window, held, {x, y});
  present();
}

void TwoDeckConsole::moveOver(const ui::Control& control, ui::ShiftState held) {
  const ui::Point at = centreOf(control);
  moveTo(windowOf(control), at.x, at.y, held);
}

void TwoDeckConsole::mouseButton(ui::Form& window, bool down, ui::Point at, ui::MouseButton button,
                                 ui::ShiftState keys) {
  if (down)
    app_.mouseDown(window, button, keys.with(buttonFlag(button)), at);
  else
    app_.mouseUp(window, button, keys, at);
  present();
}

ui::Form& TwoDeckConsole::windowOf(const ui::Control& control) {
  for (ui::Form* window : app_.forms())
    if (window->contains(control)) return *window;
  // The test is marked as failed but goes on, and Form1 stands in because a reference has to be
  // returned.
  ADD_FAILURE() << control.name() << " lies on none of the console's windows";
  return form();
}

void TwoDeckConsole::press(int x, int y, ui::MouseButton button, ui::ShiftState keys) {
  press(form(), x, y, button, keys);
}

void TwoDeckConsole::press(ui::Form& window, int x, int y, ui::MouseButton button,
                           ui::ShiftState keys) {
  mouseButton(window, true, {x, y}, button, keys);
}

void TwoDeckConsole::release(int x, int y, ui::MouseButton button, ui::ShiftState keys) {
  release(form(), x, y, button, keys);
}

void TwoDeckConsole::release(ui::Form& window, int x, int y, ui::MouseButton button,
                             ui::ShiftState keys) {
  mouseButton(window, false, {x, y}, button, keys);
}

void TwoDeckConsole::click(const ui::Control& control, ui::ShiftState keys) {
  // Window and point are taken once, before any input, so the release goes where the press went
  // even if the control moves or hides in answer to the press.
  ui::Form& window = windowOf(control);
  const ui::Point at = centreOf(control);
  moveTo(window, at.x, at.y, keys);
  press(window, at.x, at.y, ui::MouseButton::Left, keys);
  release(window, at.x, at.y, ui::MouseButton::Left, keys);
}

void TwoDeckConsole::rightPress(const ui::Control& control, ui::ShiftState keys) {
  ui::Form& window = windowOf(control);
  const ui::Point at = centreOf(control);
  moveTo(window, at.x, at.y, keys);
  press(window, at.x, at.y, ui::MouseButton::Right, keys);
  release(window, at.x, at.y, ui::MouseButton::Right, keys);
}

void TwoDeckConsole::doubleClick(const ui::Control& control) {
  click(control);
  // The host marks the second press of a double click; its release carries no mark.
  const ui::Point at = centreOf(control);
  press(at.x, at.y, ui::MouseButton::Left, ui::Shift::Double);
  release(at.x, at.y);
}

void TwoDeckConsole::drag(const ui::Control& control, int dx, int dy) {
  constexpr int Steps = 4;
  ui::Form& window = windowOf(control);
  const ui::Point at = centreOf(control);
  moveTo(window, at.x, at.y);
  press(window, at.x, at.y);
  // Multiplying before dividing makes the last step land exactly on (dx, dy): a dx of 10 gives
  // offsets 2, 5, 7 and 10, where 10 / 4 * 4 would stop at 8.
  for (int step = 1; step <= Steps; ++step)
    moveTo(window, at.x + dx * step / Steps, at.y + dy * step / Steps, ui::Shift::Left);
  release(window, at.x + dx, at.y + dy);
}

void TwoDeckConsole::key(std::uint16_t virtualKey, ui::ShiftState keys) {
  key(form(), virtualKey, keys);
}

void TwoDeckConsole::key(ui::Form& window, std::uint16_t virtualKey, ui::ShiftState keys) {
  app_.keyDown(window, virtualKey, keys);
  present();
}

void TwoDeckConsole::type(char character) {
  app_.character(form(), character);
  present();
}

void TwoDeckConsole::type(ui::Form& window, const std::string& text) {
  for (const char character : text) {
    app_.character(window, character);
    present();
  }
}

void TwoDeckConsole::closeBox() {
  closeBox(form());
}

void TwoDeckConsole::closeBox(ui::Form& window) {
  app_.closeRequested(window);
  present();
}

// Moves from deadline to deadline instead of jumping to the end. With tick(100) and a timer due
// every 40 ms, the clock stops at 40, 80 and 100, and the timer runs at the first two.
void TwoDeckConsole::tick(int ms) {
  const std::int64_t end = clock_.nowMs() + ms;
  for (;;) {
    // The deadline is read anew on each pass, since a timer's handler may have set, moved or
    // stopped timers.
    const std::int64_t step = std::min(app_.nextDeadline(), end) - clock_.nowMs();
    // A deadline already reached gives a step of 0 or less: no time passes, and only the due
    // timers run.
    if (step > 0) {
      clock_.advance(step);
      studio_.advance(step);
    }
    app_.runDueTimers();
    present();
    // Reaching the end is not enough: a timer due exactly at `end` must have run too, so the loop
    // goes on until the next deadline lies beyond it.
    if (clock_.nowMs() >= end && app_.nextDeadline() > end) return;
  }
}

void TwoDeckConsole::present() {
  if (setup_.answerPlayers) {
    setup_.answerPlayers();
  } else {
    // No time passes here; only tick() moves the studio's time, in step with the toolkit clock.
    studio_.advance(0);
  }
  if (setup_.repaint) paintShownForms();
}

void TwoDeckConsole::paintShownForms() {
  for (ui::Form* shown : app_.forms())
    if (shown->visible()) shown->paintInvalid();
}

const ui::Bitmap& TwoDeckConsole::surface() {
  // Paints even when the setup turned repainting off, so the pixels read are current either way.
  paintShownForms();
  return form().surface();
}

std::vector<std::string> TwoDeckConsole::cardTrace() const {
  std::vector<std::string> lines;
  for (const std::string& line : studio_.traceLines())
    if (line.starts_with("{\"card\"")) lines.push_back(line);
  return lines;
}

void TwoDeckConsole::midi(const std::vector<platform::MidiMessage>& messages) {
  // All messages are queued before the console is told once, so it meets them as one batch.
  for (const platform::MidiMessage& message : messages) midiPorts_.queue(message);
  console_.midiArrived();
  present();
}

std::filesystem::path TwoDeckConsole::midiMappingPath() const {
  return files_.pathOf(MidiMappingName);
}

std::filesystem::path TwoDeckConsole::songFilePath() const {
  return files_.pathOf(library::SongFileName);
}

std::optional<std::vector<std::uint8_t>> TwoDeckConsole::songFileBytes() const {
  // A folder in the file's place counts as no song file, while an empty file gives an empty
  // vector.
  if (!std::filesystem::is_regular_file(songFilePath())) return std::nullopt;
  std::ifstream in(songFilePath(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace console_test
