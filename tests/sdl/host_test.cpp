// The host's event handling on SDL's dummy video driver: SDL events pushed in, the control
// events that reach the forms recorded. No display is needed.
#include "sdl/host.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sdl/clock.h"
#include "sdl/tooltip_window.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace sdl {
namespace {

// Feeds hand-made SDL events through a real Host and Application and compares what the forms'
// handlers saw, in order, with a list of strings. The static helpers put events into SDL's queue;
// nothing is handled until the host's loop runs, so a test pushes its whole input first. The
// handlers set up by the fixture append to one shared list, events_, which run returns once the
// loop has ended. Shift states are written as their numeric bits, both in the handlers and in the
// expected strings, so the two sides compare as plain text.
std::string shiftBits(ui::ShiftState shift) {
  return std::to_string(shift.bits());
}

// Two forms side by side, each covered by a panel that records its mouse events; the first
// also records its keys and typed characters and the close.
class HostEvents : public testing::Test {
 protected:
  // The forms' origins are 300 pixels apart on the screen, 100 and 400, at the same height. Tests
  // that carry a drag from one window into the other count on that distance. Only the first form
  // records keys and its close, so key events in the tests are sent to its window.
  explicit HostEvents(int scale = 1) : scale_(scale) {
    setupForm(first_, firstPad_, {100, 100, 200, 100});
    setupForm(second_, secondPad_, {400, 100, 200, 100});
    first_.setKeyPreview(true);
    first_.OnKeyDown = [this](ui::Control&, std::uint16_t& key, ui::ShiftState shift) {
      events_.push_back("key " + std::to_string(key) + " " + shiftBits(shift));
    };
    first_.OnKeyPress = [this](ui::Control&, char& c) {
      // The cast keeps characters above 127 positive where char is signed: é is recorded as 233,
      // not -23.
      events_.push_back("char " + std::to_string(static_cast<unsigned char>(c)));
    };
    first_.OnClose = [this](ui::Control&) { events_.push_back("close"); };
    first_.show();
    second_.show();
  }

  // Called from the initialiser of driver_, so that the environment variable is set before the
  // members declared after it, host_ among them, are constructed.
  static const char* dummyDriver() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    return "dummy";
  }

  // The caption is set to the form's name because windowOf finds a window by its title. The panel
  // fills the client area from 0,0, so the coordinates its handlers record are also the form's
  // own. The pad pointer is passed by reference so that the fixture's member is filled in.
  void setupForm(ui::Form& form, ui::Panel*& pad, const ui::Rect& place) {
    form.setCaption(form.name());
    form.setLeft(place.left);
    form.setTop(place.top);
    form.setClientSize(place.width, place.height);
    pad = &form.add<ui::Panel>(form.name() + "Pad");
    pad->setBounds({0, 0, place.width, place.height});
    // The handlers outlive this call, so they capture a copy of the name.
    const std::string name = form.name();
    // Recorded as form, action, button number, shift bits and position: "First down 0 ... 10,10"
    // is a left press at 10,10. The right button is number 1.
    pad->OnMouseDown = [this, name](ui::Control&, ui::MouseButton b, ui::ShiftState s, int x,
                                    int y) {
      events_.push_back(name + " down " + std::to_string(static_cast<int>(b)) + " " + shiftBits(s) +
                        " " + std::to_string(x) + "," + std::to_string(y));
    };
    pad->OnMouseUp = [this, name](ui::Control&, ui::MouseButton b, ui::ShiftState s, int x, int y) {
      events_.push_back(name + " up " + std::to_string(static_cast<int>(b)) + " " + shiftBits(s) +
                        " " + std::to_string(x) + "," + std::to_string(y));
    };
    pad->OnMouseMove = [this, name](ui::Control&, ui::ShiftState s, int x, int y) {
      events_.push_back(name + " move " + shiftBits(s) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    };
    pad->OnDblClick = [this, name](ui::Control&) { events_.push_back(name + " dblclick"); };
  }

  // The SDL window showing the form with this caption.
  static std::uint32_t windowOf(const std::string& caption) {
    // SDL numbers its windows upwards from 1 and returns null for an id not in use, so trying the
    // low ids finds the window without asking the host for it. The lowest matching id wins. An
    // empty caption matches a window without a title, which is how the hint's window is found.
    for (std::uint32_t id = 1; id < 64; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      if (window && caption == SDL_GetWindowTitle(window)) return id;
    }
    // The failure is recorded but the test goes on, with 0, which is no window's id.
    ADD_FAILURE() << "no window " << caption;
    return 0;
  }

  // SDL copies the event into its queue and stamps it with the current time, so the moment of the
  // push is the event's time. A failed assertion leaves only this helper, not the test that called
  // it.
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // The click count in the event stays 0, so a double click expected by a test has to be worked
  // out from the presses themselves and not from SDL's own count.
  static void button(std::uint32_t type, std::uint32_t window, std::uint8_t which, int x, int y) {
    SDL_Event e{};
    e.button.type = type;
    e.button.windowID = window;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  static void press(std::uint32_t window, std::uint8_t which, int x, int y) {
    button(SDL_MOUSEBUTTONDOWN, window, which, x, y);
  }
  static void release(std::uint32_t window, std::uint8_t which, int x, int y) {
    button(SDL_MOUSEBUTTONUP, window, which, x, y);
  }
  // The event's button state stays 0. The Left bit expected on the moves of a drag therefore has
  // to come from the press handled before them.
  static void motion(std::uint32_t window, int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  // Unless a test passes mod, the event claims no modifiers even while Ctrl or Alt is down. The
  // shift bits expected then follow from the earlier key-down and key-up events.
  static void key(std::uint32_t type, std::uint32_t window, SDL_Scancode scancode, SDL_Keycode sym,
                  std::uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  static void keyDown(std::uint32_t window, SDL_Scancode scancode, SDL_Keycode sym,
                      std::uint16_t mod = KMOD_NONE) {
    key(SDL_KEYDOWN, window, scancode, sym, mod);
  }
  static void keyUp(std::uint32_t window, SDL_Scancode scancode, SDL_Keycode sym) {
    key(SDL_KEYUP, window, scancode, sym);
  }
  static void text(std::uint32_t window, const char* utf8) {
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    // The event was zeroed, so copying at most one byte less than the array holds leaves the text
    // terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    push(e);
  }
  // Runs the loop over what was pushed; the SDL_QUIT at the end closes the main form.
  std::vector<std::string> run() {
    // The quit goes in last, behind the waiting input, which is why "close" ends the expected
    // lists. Events pushed after this call would not be handled by it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    host_.run(app_, [] {});
    return events_;
  }

  // Members are initialised in the order they are declared: the driver must be chosen and scale_
  // set before host_ is built, and app_ needs host_, clock_ and then serves both forms.
  const char* driver_ = dummyDriver();
  int scale_;
  Clock clock_;
  Host host_{clock_, ErrorReporter::recording(""), InputLog(), scale_};
  ui::Application app_{host_, clock_, toolkit_test::headlessFonts()};
  ui::Form first_{app_, "First"};
  ui::Form second_{app_, "Second"};
  ui::Panel* firstPad_ = nullptr;
  ui::Panel* secondPad_ = nullptr;
  std::vector<std::string> events_;
};

const std::string L = shiftBits(ui::Shift::Left);
const std::string LD = shiftBits(ui::Shift::Left | ui::Shift::Double);
const std::string None = shiftBits({});

TEST_F(HostEvents, ADragKeepsThePressedWindowWhereverTheEventsComeIn) {
  const std::uint32_t a = windowOf("First"), b = windowOf("Second");
  press(a, SDL_BUTTON_LEFT, 10, 10);
  motion(a, 50, 20);
  // The press was in the first window, so the position is given relative to it: 300 + 5 = 305
  // across and 5 down. The last move, after the release, goes to the second window at its own 6,6.
  motion(b, 5, 5);  // over the other window, 300 pixels to the right
  release(b, SDL_BUTTON_LEFT, 5, 5);
  motion(b, 6, 6);
  EXPECT_EQ(run(),
            (std::vector<std::string>{"First down 0 " + L + " 10,10", "First move " + L + " 50,20",
                                      "First move " + L + " 305,5", "First up 0 " + None + " 305,5",
                                      "Second move " + None + " 6,6", "close"}));
}

// A timer that is due does not run between input events that wait: the moves of a drag are all
// handled first, as on Windows, whose timer messages come only when the queue is empty.
TEST_F(HostEvents, AllWaitingInputIsHandledBeforeADueTimer) {
  ui::Timer tick(app_, "Tick", 1, true);
  // The quit is pushed from the timer and not through run(), because a quit already waiting in the
  // queue would be handled as input and close the form before the tick. Disabling the timer keeps
  // it to one tick.
  tick.OnTimer = [this](ui::Timer& sender) {
    events_.push_back("tick");
    sender.setEnabled(false);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
  };
  const std::uint32_t a = windowOf("First");
  press(a, SDL_BUTTON_LEFT, 10, 10);
  motion(a, 10, 20);
  motion(a, 10, 30);
  release(a, SDL_BUTTON_LEFT, 10, 30);
  SDL_Delay(5);  // the timer is due before the loop starts
  host_.run(app_, [] {});
  EXPECT_EQ(events_,
            (std::vector<std::string>{"First down 0 " + L + " 10,10", "First move " + L + " 10,20",
                                      "First move " + L + " 10,30", "First up 0 " + None + " 10,30",
                                      "tick", "close"}));
}

// The same two forms with every window twice their size on the screen.
class ScaledHostEvents : public HostEvents {
 protected:
  ScaledHostEvents() : HostEvents(2) {}
};

TEST_F(ScaledHostEvents, EventsReachTheFormsAtHalfTheirPlacesInTheWindows) {
  const std::uint32_t a = windowOf("First"), b = windowOf("Second");
  press(a, SDL_BUTTON_LEFT, 21, 21);
  // The distance is added in screen pixels before halving: (300 + 5) / 2 gives 152 and 5 / 2 gives
  // 2, both rounded down. In the same way the press at 21,21 arrives as 10,10.
  motion(b, 5, 5);  // the other window's origin is 300 screen pixels to the right
  release(b, SDL_BUTTON_LEFT, 5, 5);
  motion(b, 13, 7);
  EXPECT_EQ(run(), (std::vector<std::string>{
                       "First down 0 " + L + " 10,10", "First move " + L + " 152,2",
                       "First up 0 " + None + " 152,2", "Second move " + None + " 6,3", "close"}));
}

TEST_F(ScaledHostEvents, AHintIsShownTwiceAsLargeBelowTheScaledPointer) {
  host_.showHint(first_, {10, 10}, "Hint");
  // Painted here at its plain size, as the measure for the window, which must be twice as wide and
  // high.
  const ui::Bitmap painted = paintTooltip(app_.fonts(), first_.font(), "Hint");
  SDL_Window* tooltip = SDL_GetWindowFromID(windowOf(""));
  ASSERT_NE(tooltip, nullptr);
  ui::Point size, at, origin;
  SDL_GetWindowSize(tooltip, &size.x, &size.y);
  SDL_GetWindowPosition(tooltip, &at.x, &at.y);
  SDL_GetWindowPosition(SDL_GetWindowFromID(windowOf("First")), &origin.x, &origin.y);
  EXPECT_EQ(size.x, 2 * painted.width());
  EXPECT_EQ(size.y, 2 * painted.height());
  // The pointer's 10,10 in the form is 20,20 in the doubled window. Below it comes a gap of 20
  // screen pixels that is not doubled, so the hint's top is 40 below the window's.
  EXPECT_EQ(at.x, origin.x + 20);
  EXPECT_EQ(at.y, origin.y + 20 + 20) << "20 pixels below the pointer's tip";
  host_.hideHint();
}

TEST_F(HostEvents, DoubleClicksAreCountedPerWindow) {
  const std::uint32_t a = windowOf("First"), b = windowOf("Second");
  press(a, SDL_BUTTON_LEFT, 10, 10);
  release(a, SDL_BUTTON_LEFT, 10, 10);
  press(b, SDL_BUTTON_LEFT, 10, 10);  // breaks the count
  release(b, SDL_BUTTON_LEFT, 10, 10);
  press(a, SDL_BUTTON_LEFT, 10, 10);
  release(a, SDL_BUTTON_LEFT, 10, 10);
  // This is the second press in a row on the first window, and one pixel of movement does not
  // break the pair. The double click is reported before its press, and that press carries the
  // Double bit.
  press(a, SDL_BUTTON_LEFT, 11, 10);
  release(a, SDL_BUTTON_LEFT, 11, 10);
  EXPECT_EQ(run(),
            (std::vector<std::string>{
                "First down 0 " + L + " 10,10", "First up 0 " + None + " 10,10",
                "Second down 0 " + L + " 10,10", "Second up 0 " + None + " 10,10",
                "First down 0 " + L + " 10,10", "First up 0 " + None + " 10,10", "First dblclick",
                "First down 0 " + LD + " 11,10", "First up 0 " + None + " 11,10", "close"}));
}

// SDL stamps an event when it takes it from the system; a press handled 40 ms after that is
// handled as of its stamp.
TEST_F(HostEvents, APressIsHandledAsOfItsOwnTime) {
  const std::uint32_t a = windowOf("First");
  std::int64_t pressedMs = 0;
  std::int64_t handledMs = 0;
  // Replaces the recording handler, so this press does not appear in events_. Both times are read
  // inside the handler: the one the application gives for the input and the clock's present one.
  // If the press took the time of its handling, they would hardly differ.
  firstPad_->OnMouseDown = [&](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {
    pressedMs = app_.inputTimeMs();
    handledMs = clock_.nowMs();
  };
  press(a, SDL_BUTTON_LEFT, 10, 10);
  SDL_Delay(40);
  release(a, SDL_BUTTON_LEFT, 10, 10);
  run();
  EXPECT_GE(handledMs - pressedMs, 40);
}

TEST_F(HostEvents, ModifierKeysAndButtonsMakeTheShiftStateInTheirOrder) {
  const std::uint32_t a = windowOf("First");
  keyDown(a, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  // A button's press already includes its own bit and its release no longer does. So the right
  // press shows Ctrl and Right, the left press after Ctrl is let go shows Left and Right, and the
  // right release shows Left alone.
  press(a, SDL_BUTTON_RIGHT, 20, 20);
  keyUp(a, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  press(a, SDL_BUTTON_LEFT, 20, 20);
  release(a, SDL_BUTTON_RIGHT, 20, 20);
  release(a, SDL_BUTTON_LEFT, 20, 20);
  release(a, SDL_BUTTON_LEFT, 20, 20);  // a release without its press goes nowhere
  const std::string ctrl = shiftBits(ui::Shift::Ctrl);
  EXPECT_EQ(run(), (std::vector<std::string>{
                       "key 17 " + ctrl,
                       "First down 1 " + shiftBits(ui::Shift::Ctrl | ui::Shift::Right) + " 20,20",
                       "First down 0 " + shiftBits(ui::Shift::Left | ui::Shift::Right) + " 20,20",
                       "First up 1 " + L + " 20,20", "First up 0 " + None + " 20,20", "close"}));
}

TEST_F(HostEvents, KeysBecomeVirtualKeysAndTextBecomesCharacters) {
  const std::uint32_t a = windowOf("First");
  keyDown(a, SDL_SCANCODE_KP_0, SDLK_KP_0);
  text(a, "0");  // the keypad's text is dropped
  // No text is pushed for Return or for Ctrl+C, yet characters 13 and 3 are expected: they come
  // from the key presses alone, C being the third letter. Letter keys are reported by their
  // capital's code, 65 for A, while the text "a" arrives as 97.
  keyDown(a, SDL_SCANCODE_RETURN, SDLK_RETURN);
  keyDown(a, SDL_SCANCODE_A, SDLK_a);
  text(a, "a");
  text(a, "\xC3\xA9");  // é
  keyDown(a, SDL_SCANCODE_LALT, SDLK_LALT);
  keyDown(a, SDL_SCANCODE_X, SDLK_x);
  text(a, "x");  // no text while Alt is held
  keyUp(a, SDL_SCANCODE_LALT, SDLK_LALT);
  keyDown(a, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  keyDown(a, SDL_SCANCODE_C, SDLK_c);
  const std::string alt = shiftBits(ui::Shift::Alt), ctrl = shiftBits(ui::Shift::Ctrl);
  EXPECT_EQ(run(), (std::vector<std::string>{"key 96 " + None, "key 13 " + None, "char 13",
                                             "key 65 " + None, "char 97", "char 233",
                                             "key 18 " + alt, "key 88 " + alt, "key 17 " + ctrl,
                                             "key 67 " + ctrl, "char 3", "close"}));
}

// NumLock as SDL reports it with each key: off, keypad 8, 4, 6 and 2 are the arrows; on, they
// are keypad keys. Keypad 5 and 0 are keypad keys either way.
TEST_F(HostEvents, TheKeypadFollowsNumLock) {
  const std::uint32_t a = windowOf("First");
  // The first pass expects the arrows as 38, 37, 39 and 40, the second the keypad digits as 96
  // plus the digit, such as 104 for 8. Keypad 5 and 0 give 101 and 96 in both passes, and NumLock
  // itself adds no shift bit.
  for (const std::uint16_t mod : {KMOD_NONE, KMOD_NUM}) {
    for (const SDL_Scancode scancode : {SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6,
                                        SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_0})
      keyDown(a, scancode, SDL_GetKeyFromScancode(scancode), mod);
  }
  EXPECT_EQ(run(), (std::vector<std::string>{"key 38 " + None, "key 37 " + None, "key 39 " + None,
                                             "key 40 " + None, "key 101 " + None, "key 96 " + None,
                                             "key 104 " + None, "key 100 " + None,
                                             "key 102 " + None, "key 98 " + None, "key 101 " + None,
                                             "key 96 " + None, "close"}));
}

// What the program shows beside the main window waits for the main window's first frame, and
// comes once, before the input that waits.
TEST_F(HostEvents, TheActionAfterTheFirstFrameRunsOnceWithTheMainFormPainted) {
  host_.afterFirstFrame([this] {
    // A surface as wide as the form is taken as the sign that it has been painted. The text
    // recorded tells the two cases apart, and its single place at the head of the list shows both
    // the order and that the action ran once.
    events_.push_back(first_.surface().width() == first_.width() ? "after a painted first frame"
                                                                 : "after no frame");
  });
  motion(windowOf("First"), 10, 20);
  motion(windowOf("First"), 10, 30);
  EXPECT_EQ(run(), (std::vector<std::string>{"after a painted first frame",
                                             "First move " + None + " 10,20",
                                             "First move " + None + " 10,30", "close"}));
}

TEST_F(HostEvents, QuitClosesTheMainFormAndEndsTheLoop) {
  EXPECT_EQ(run(), (std::vector<std::string>{"close"}));
  EXPECT_TRUE(app_.quitRequested());
  EXPECT_FALSE(first_.visible());
}

}  // namespace
}  // namespace sdl
