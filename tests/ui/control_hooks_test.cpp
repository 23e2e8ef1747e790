// A kind of control the toolkit does not have, built on the control's hooks alone: where the
// dispatcher calls them among the events it raises.
#include <gtest/gtest.h>

#include "base/virtual_keys.h"
#include "event_log.h"

namespace {

namespace vk = base::vk;

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// Checks how a control's virtual hooks interleave with the event handlers set on it. The Dial
// control writes each hook call to the fixture's log, and the handlers installed by ControlHooks
// write to the same one, so a single list shows the order of both. Tests feed mouse and key input
// to the app and compare that list, with points given relative to the dial.
std::string at(ui::Point p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Takes the focus on a middle press only; logs every hook the dispatcher calls.
class Dial final : public ui::Control {
 public:
  // Keeps a reference to the log, so the log must outlive the control.
  explicit Dial(std::vector<std::string>& log) : Control("Dial"), log_(log) {}
  bool windowed() const override { return true; }
  bool tabStop() const override { return true; }
  // Lets one test press with the left button and find no focus, and another gain it with the
  // middle one.
  bool takesFocusOnPress(MouseButton button) const override {
    return button == MouseButton::Middle;
  }
  void paint(ui::Canvas&) override {}

 private:
  void showPushed(bool pushed) override { log_.push_back(pushed ? "Dial.in" : "Dial.out"); }
  void pressStarted(MouseButton, ui::Point p) override { log_.push_back("Dial.start " + at(p)); }
  void pressHandled(MouseButton, ui::Point p) override { log_.push_back("Dial.done " + at(p)); }
  void keyHandled(std::uint16_t key, ShiftState) override {
    log_.push_back("Dial.key " + std::to_string(key));
  }
  void characterHandled(char key) override { log_.push_back("Dial.char " + std::string(1, key)); }

  std::vector<std::string>& log_;
};

class ControlHooks : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  ControlHooks() {
    dial.setBounds({10, 10, 40, 40});
    watchMouse(dial);
    dial.OnKeyDown = [this](ui::Control&, std::uint16_t& key, ShiftState) {
      log.push_back("Dial.KeyDown(" + std::to_string(key) + ")");
      // Setting the key to 0 in the handler swallows it, so keyHandled() is not called.
      if (key == vk::Escape) key = 0;
    };
    dial.OnKeyPress = [this](ui::Control&, char& key) {
      log.push_back("Dial.KeyPress(" + std::string(1, key) + ")");
      if (key == 'q') key = 0;
    };
  }

  // The log belongs to the base fixture and so exists before the dial that refers to it. The form
  // holds the control.
  Dial& dial = form.add<Dial>(log);
};

TEST_F(ControlHooks, APressStartsBeforeItsHandlersAndIsDoneAfterThem) {
  app.mouseDown(form, MouseButton::Left, Shift::Left, {15, 15});
  app.mouseMove(form, Shift::Left, {80, 80});
  app.mouseMove(form, Shift::Left, {20, 20});
  app.mouseUp(form, MouseButton::Left, {}, {20, 20});
  // The dial lies at (10,10), so a press at (15,15) reads 5,5. The pushed look changes before the
  // event that goes with it: in before the press, out before the move to 70,70, and out again
  // before the click.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{
                           "Dial.in", "Dial.start 5,5", "Dial.MouseDown(Left,[Left],5,5)",
                           "Dial.done 5,5", "Dial.out", "Dial.MouseMove([Left],70,70)", "Dial.in",
                           "Dial.MouseMove([Left],10,10)", "Dial.out", "Dial.Click",
                           "Dial.MouseUp(Left,[],10,10)"}));
  EXPECT_EQ(form.focused(), nullptr);
}

TEST_F(ControlHooks, ItTakesTheFocusAsItSaysAndGetsWhatItsKeyHandlersLetThrough) {
  app.mouseDown(form, MouseButton::Middle, Shift::Middle, {15, 15});
  app.mouseUp(form, MouseButton::Middle, {}, {15, 15});
  ASSERT_EQ(form.focused(), &dial);
  // Drops what the middle press logged, so that only keys are compared below.
  takeLog();
  app.keyDown(form, vk::Up, {});
  app.keyDown(form, vk::Escape, {});
  app.character(form, 'a');
  app.character(form, 'q');
  // Up (38) and 'a' reach the hooks. Escape (27) and 'q' are zeroed by the handlers and stop
  // there.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"Dial.KeyDown(38)", "Dial.key 38", "Dial.KeyDown(27)",
                                      "Dial.KeyPress(a)", "Dial.char a", "Dial.KeyPress(q)"}));
}

TEST_F(ControlHooks, TabReachesItWithoutATabOrder) {
  // Nothing has the focus yet and the dial was given no tab order; being a tab stop is enough.
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &dial);
}

}  // namespace
