// The list control: the selection by keys, presses and the wheel, the header's clicks, Tab
// between it and an edit box, and what it paints.
#include "ui/list_view.h"

#include <gtest/gtest.h>

#include "base/virtual_keys.h"
#include "event_log.h"

namespace {

namespace vk = base::vk;

using ui::MouseButton;
using ui::Shift;

class ListViewTest : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  // The fixture base is built before the members, so form and log exist when the controls are
  // added and the handlers capture this.
  ListViewTest() : search(form.add<ui::EditBox>("Search")), list(form.add<ui::ListView>("List")) {
    form.setBounds({0, 0, 300, 260});
    search.setBounds({0, 0, 200, 20});
    // A header of 18 and rows of 16 inside a frame: ten rows in view.
    list.setBounds({0, 30, 300, 180});
    list.setColumns({{"Title", 200}, {"BPM", 60, ui::Alignment::Right}});
    list.cellText = [](int row, int column) {
      return column == 0 ? "Track " + std::to_string(row) : std::to_string(120 + row);
    };
    list.setRowCount(100);
    // The handlers are set after the rows and columns, so nothing the setup does gets into the
    // log.
    list.OnChange = [this](ui::Control&) {
      log.push_back("Change " + std::to_string(list.selected()));
    };
    list.OnActivate = [this](ui::Control&) {
      log.push_back("Activate " + std::to_string(list.selected()));
    };
    list.OnColumnClick = [this](ui::ListView&, int column) {
      log.push_back("Column " + std::to_string(column));
    };
  }

  // The left flag is in the shift state at the press but no longer at the release. The time
  // between them comes from the manual clock, so no test really waits.
  void click(ui::Point at) {
    app.mouseDown(form, MouseButton::Left, Shift::Left, at);
    clock.advance(80);
    app.mouseUp(form, MouseButton::Left, {}, at);
  }
  // Keys go to the focused control, so a test has to click or Tab into the list first.
  void key(std::uint16_t code) { app.keyDown(form, code, {}); }

  ui::EditBox& search;
  ui::ListView& list;
};

TEST_F(ListViewTest, KeysMoveTheSelectionAndScrollItIntoView) {
  ASSERT_EQ(list.visibleRows(), 10);
  // The rows start at 30 + 19: the list's top, one pixel of frame and the header of 18. Two rows
  // of 16 further on is row 2.
  click({20, 30 + 19 + 16 * 2 + 5});  // the third row
  EXPECT_EQ(form.focused(), &list);
  // A page is nine rows, one less than are in view: Next goes from 2 to 11, and the top becomes 2
  // so that 11 is the last row shown. Prior from 20 to 11 leaves the top alone, as row 11 is still
  // in view.
  const struct {
    std::uint16_t key;
    int selected;
    int top;
  } cases[] = {
      {vk::Down, 3, 0}, {vk::Up, 2, 0}, {vk::Next, 11, 2}, {vk::Next, 20, 11}, {vk::Prior, 11, 11},
      {vk::Home, 0, 0}, {vk::Up, 0, 0}, {vk::End, 99, 90}, {vk::Down, 99, 90},
  };
  for (const auto& step : cases) {
    key(step.key);
    EXPECT_EQ(list.selected(), step.selected) << step.key;
    EXPECT_EQ(list.topRow(), step.top) << step.key;
  }
  key(vk::Return);
  // Up on row 0 and Down on row 99 move nothing and so log no Change.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"Change 2", "Change 3", "Change 2", "Change 11", "Change 20",
                                      "Change 11", "Change 0", "Change 99", "Activate 99"}));
}

TEST_F(ListViewTest, TheHeaderClicksItsColumnsAndTheWheelScrolls) {
  // At y 35 the press is in the header. Title takes the first 200 pixels and BPM the next 60, so
  // 230 is in column 1 and 290 in none.
  click({50, 35});
  click({230, 35});
  click({290, 35});  // past the last column
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Column 0", "Column 1"}));
  EXPECT_EQ(list.selected(), -1);
  // Each notch scrolls three rows, so two make 6. The top stays between 0 and 90, which is 100
  // rows less the ten in view.
  app.mouseWheel(form, {50, 100}, -2);
  EXPECT_EQ(list.topRow(), 6);
  app.mouseWheel(form, {50, 100}, 5);
  EXPECT_EQ(list.topRow(), 0);
  app.mouseWheel(form, {50, 100}, -100);
  EXPECT_EQ(list.topRow(), 90);
  app.mouseWheel(form, {50, 5}, 1);  // over the edit box: the list stays
  EXPECT_EQ(list.topRow(), 90);
  // The first row in view is now row 90, so the press has to add the scroll position.
  click({20, 30 + 19 + 5});
  EXPECT_EQ(list.selected(), 90);
}

TEST_F(ListViewTest, TabMovesBetweenTheFieldAndTheListAndFewerRowsKeepTheSelectionWithin) {
  click({20, 10});
  EXPECT_EQ(form.focused(), &search);
  key(vk::Tab);
  EXPECT_EQ(form.focused(), &list);
  // With nothing selected, Down starts at the first row.
  key(vk::Down);
  EXPECT_EQ(list.selected(), 0);
  key(vk::Tab);
  EXPECT_EQ(form.focused(), &search);
  list.setSelected(50);
  // Row 50 is gone, so the selection moves to the last row left, 4; five rows fit in view, so the
  // top returns to 0.
  list.setRowCount(5);
  EXPECT_EQ(list.selected(), 4);
  EXPECT_EQ(list.topRow(), 0);
  list.setRowCount(0);
  EXPECT_EQ(list.selected(), -1);
  // Tab brings the focus back to the list, so that Down really reaches it while it is empty and
  // must leave -1.
  key(vk::Tab);
  key(vk::Down);
  EXPECT_EQ(list.selected(), -1);
}

TEST_F(ListViewTest, PaintsTheSelectedRowInTheSelectionColour) {
  list.setSelectionColors(ui::rgb(200, 0, 0), ui::colors::White);
  list.setSelected(1);
  form.invalidate({0, 0, 300, 260});
  form.paintInvalid();
  const ui::Bitmap& surface = form.surface();
  const int rowsTop = 30 + 19;
  // At x 250 the sample lies in the second column, which shows that the selection colour runs on
  // past the title. The rows above and below, sampled at the same height, keep the window colour.
  EXPECT_EQ(surface.pixel(250, rowsTop + 16 + 2), ui::rgb(200, 0, 0));
  EXPECT_EQ(surface.pixel(250, rowsTop + 2), ui::colors::Window);
  EXPECT_EQ(surface.pixel(250, rowsTop + 32 + 2), ui::colors::Window);
}

}  // namespace
