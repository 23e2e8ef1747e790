// The two-deck fixture: the whole console on a simulated studio and virtual time, driven by
// real mouse and key events at Form1's window coordinates through the toolkit's dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/console.h"
#include "posix/file_system.h"
#include "sim/studio.h"
#include "support/case_name.h"
#include "support/console/outside_fakes.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"

namespace console_test {

struct ConsoleSetup {
  sim::StudioOptions studio;    // two players and a card answering 1.10 unless changed
  char decimalSeparator = ',';  // the locale's
  // The song file's bytes before the start; none: no song file.
  std::optional<std::vector<std::uint8_t>> songFile;
  // A folder stands where the song file should be, so it can be neither opened nor created.
  bool songFileBlocked = false;
  bool start = true;  // show Form1 (Form_Init runs) at construction
  // Repaint the invalid regions after each event, as the host does. The fuzzing of the whole
  // console goes without: a repaint changes no state, and it would make each run several times
  // slower (and the frames' marks then fall on no pixels); the soak repaints after every event.
  bool repaint = true;
  // Where the players live instead of the studio's desktop (a desktop of hostile windows); it
  // outlives the console.
  platform::WindowSystem* windows = nullptr;
  // Has the players of `windows` answer what they can of what was sent them; run after every
  // event. None: the studio's desktop answers.
  std::function<void()> answerPlayers;
  // The MIDI mapping file's text before the start; none: no file, the default mapping.
  std::optional<std::string> midiMapping;
  // The tempo of the players' tracks; none, as on the simulated studio. It outlives the console.
  platform::TrackTempo* trackTempo = nullptr;
};

// The mapping file's name in the console's folder.
constexpr const char* MidiMappingName = "midi.txt";

class TwoDeckConsole {
 public:
  explicit TwoDeckConsole(ConsoleSetup setup = {});
  ~TwoDeckConsole();
  TwoDeckConsole(const TwoDeckConsole&) = delete;
  TwoDeckConsole& operator=(const TwoDeckConsole&) = delete;

  sim::Studio& studio() { return studio_; }
  toolkit_test::ManualClock& clock() { return clock_; }
  toolkit_test::RecordingHost& host() { return host_; }
  ui::Application& application() { return app_; }
  app::Console& console() { return console_; }
  app::TForm1& form() { return console_.form1(); }
  deck::DeckState& state() { return console_.state(); }
  RecordingShell& shell() { return shell_; }
  FolderFileSystem& files() { return files_; }
  char decimalSeparator() const { return setup_.decimalSeparator; }
  // The faults of the card's driver, switched on and off at any time; none at the start.
  DriverFaults& driverFaults() { return driver_.faults; }

  // Shows Form1 as the program's start does, then paints it.
  void start();

  // Mouse input at Form1 client coordinates. A press reports the pressed button held with
  // `keys`; its release reports `keys` alone. The *Over forms aim at a control's centre.
  void moveTo(int x, int y, ui::ShiftState held = {});
  void moveOver(const ui::Control& control, ui::ShiftState held = {});
  void press(int x, int y, ui::MouseButton button = ui::MouseButton::Left,
             ui::ShiftState keys = {});
  void release(int x, int y, ui::MouseButton button = ui::MouseButton::Left,
               ui::ShiftState keys = {});
  // The pointer moves onto the control, then the button goes down and up there.
  void click(const ui::Control& control, ui::ShiftState keys = {});
  void rightPress(const ui::Control& control, ui::ShiftState keys = {});
  // A click, then a second press that the host marks as a double click, and its release.
  void doubleClick(const ui::Control& control);
  // A left press on the control's centre, moves with the left button alone by (dx, dy) in four
  // steps, and the release there.
  void drag(const ui::Control& control, int dx, int dy);
  // Keys to Form1.
  void key(std::uint16_t virtualKey, ui::ShiftState keys = {});
  void type(char character);
  // The window's close box (and its system menu's Close).
  void closeBox();

  // The same on another of the console's windows (the options dialog), at its client
  // coordinates. click() and the other *Over forms aim at the control's own window already.
  void moveTo(ui::Form& window, int x, int y, ui::ShiftState held = {});
  void press(ui::Form& window, int x, int y, ui::MouseButton button = ui::MouseButton::Left,
             ui::ShiftState keys = {});
  void release(ui::Form& window, int x, int y, ui::MouseButton button = ui::MouseButton::Left,
               ui::ShiftState keys = {});
  void key(ui::Form& window, std::uint16_t virtualKey, ui::ShiftState keys = {});
  void type(ui::Form& window, const std::string& text);
  void closeBox(ui::Form& window);

  // Runs virtual time on by `ms`: the toolkit clock and the studio together, firing every timer
  // at its deadline and repainting after each, as the host's loop does.
  void tick(int ms);

  // Form1's surface with every invalid region repainted.
  const ui::Bitmap& surface();
  // The players answer what they can, then the invalid regions of every shown form are
  // repainted, as the host does after each event; no repaint without the setup's repaint.
  void present();

  // MIDI from the controllers, handed to the console as the host does when its ports received
  // it, then the invalid regions repainted; and what the console sent back.
  void midi(const std::vector<platform::MidiMessage>& messages);
  QueuedMidiPorts& midiPorts() { return midiPorts_; }
  std::filesystem::path midiMappingPath() const;

  // The studio's trace: every line, or only the card's.
  std::vector<std::string> trace() const { return studio_.traceLines(); }
  std::vector<std::string> cardTrace() const;

  std::filesystem::path songFilePath() const;
  // The song file's bytes; none when it does not exist.
  std::optional<std::vector<std::uint8_t>> songFileBytes() const;

  static ui::Point centreOf(const ui::Control& control);

 private:
  void mouseButton(ui::Form& window, bool down, ui::Point at, ui::MouseButton button,
                   ui::ShiftState keys);
  void paintShownForms();
  // The console's window that holds `control`.
  ui::Form& windowOf(const ui::Control& control);

  ConsoleSetup setup_;
  std::filesystem::path folder_;
  sim::Studio studio_;
  FaultyDriver driver_{studio_.driver()};
  toolkit_test::ManualClock clock_;
  toolkit_test::RecordingHost host_;
  ui::Application app_;
  posix::FileSystem disk_;
  FolderFileSystem files_;
  FixedLocale locale_;
  ClockTimeOfDay timeOfDay_;
  RecordingShell shell_;
  QueuedMidiPorts midiPorts_;
  app::Console console_;
};

using test_support::CaseName;

// A gtest fixture holding a started two-deck console with the default setup.
class ConsoleFixture : public ::testing::Test {
 protected:
  TwoDeckConsole console;
  app::TForm1& form = console.form();
};

}  // namespace console_test
