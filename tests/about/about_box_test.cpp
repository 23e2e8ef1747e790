// The about box in the whole console: shown by the Info button, its reveal stepped on the test
// clock, its links clicked through the dispatcher and caught by the recording shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/info_box.h"
#include "deck/palette.h"
#include "support/console/console_fixture.h"
#include "support/toolkit/golden.h"

namespace console_test {
namespace {

constexpr int TickMs = 50;
constexpr int TicksPerLine = 13;
// The tick on which OK shows: the one after the last line's thirteenth.
constexpr int OkTick = 6 * TicksPerLine + 1;
constexpr ui::Color Box = palette::AboutBox;

// A line's width and background after each of its twelve steps; the backgrounds for the three
// kinds of line (the title, the white lines, the e-mail address).
struct Step {
  int width;
  ui::Color title;
  ui::Color white;
  ui::Color email;
};
const Step Steps[] = {
    {26, 0x764ACE, 0xEFEFEF, 0xEF763F},  {50, 0x7149C1, 0xDFDFDF, 0xDF713F},
    {73, 0x6C48B4, 0xCFCFCF, 0xCF6C3F},  {95, 0x6747A7, 0xBFBFBF, 0xBF673F},
    {116, 0x62469A, 0xAFAFAF, 0xAF623F}, {136, 0x5D458D, 0x9F9F9F, 0x9F5D3F},
    {155, 0x584480, 0x8F8F8F, 0x8F583F}, {173, 0x534373, 0x7F7F7F, 0x7F533F},
    {190, 0x4E4266, 0x6F6F6F, 0x6F4E3F}, {206, 0x494159, 0x5F5F5F, 0x5F493F},
    {221, 0x44404C, 0x4F4F4F, 0x4F443F}, {235, 0x3F3F3F, 0x3F3F3F, 0x3F3F3F},
};

enum class Kind { Title, White, Email };

ui::Color backgroundAfter(const Step& step, Kind kind) {
  switch (kind) {
    case Kind::Title: return step.title;
    case Kind::Email: return step.email;
    case Kind::White: break;
  }
  return step.white;
}

// What a label shows: visible, Tag, width, background.
struct LabelState {
  bool visible = false;
  std::int32_t tag = 0;
  int width = 0;
  ui::Color background = 0;
  friend bool operator==(const LabelState&, const LabelState&) = default;
};

std::ostream& operator<<(std::ostream& out, const LabelState& s) {
  return out << (s.visible ? "shown" : "hidden") << " tag " << s.tag << " width " << s.width
             << " colour 0x" << std::hex << s.background << std::dec;
}

LabelState stateOf(const ui::Label& label) {
  return {label.visible(), label.tag(), label.width(), label.color()};
}

class AboutBox : public ConsoleFixture {
 protected:
  about::TInfo& info = console.console().info();

  void showInfo() { console.click(form.Info_Panel); }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) console.tick(TickMs);
  }
  // A left click at the box's client coordinates.
  void clickInfo(ui::Point at) {
    ui::Application& app = console.application();
    app.mouseMove(info, {}, at);
    app.mouseDown(info, ui::MouseButton::Left, ui::ShiftState(ui::Shift::Left), at);
    app.mouseUp(info, ui::MouseButton::Left, {}, at);
    console.present();
  }
  // A click `x` pixels from a label's left edge and `y` from its top (its middle row unless
  // given). Two clicks on the same spot within the double-click time make a double click.
  void clickLabelAt(const ui::Label& label, int x, int y = -1) {
    clickInfo({label.left() + x, label.top() + (y < 0 ? label.height() / 2 : y)});
  }
  std::vector<ui::Label*> labels() {
    return {&info.Label1,       &info.Label5, &info.Label2,
            &info.Homepage_Url, &info.Label4, &info.Email};
  }
  void expectAtStart() {
    EXPECT_EQ(info.tag(), 0);
    EXPECT_FALSE(info.Button1.visible());
    EXPECT_TRUE(info.Timer1.enabled());
    for (const ui::Label* label : labels()) {
      const ui::Color start = label == &info.Label1  ? palette::Title
                              : label == &info.Email ? palette::AboutLink
                                                     : ui::colors::White;
      EXPECT_EQ(stateOf(*label), (LabelState{false, 0, 1, start})) << label->name();
    }
  }
};

TEST_F(AboutBox, IsABorderlessCentredBoxWithItsOwnIcon) {
  EXPECT_FALSE(info.visible());
  EXPECT_EQ(info.caption(), "Info");
  EXPECT_EQ(info.width(), 350);
  EXPECT_EQ(info.height(), 238);
  EXPECT_TRUE(info.centred());
  EXPECT_EQ(info.border(), ui::BorderStyle::None);
  EXPECT_EQ(info.color(), Box);
  ASSERT_TRUE(info.icon());
  EXPECT_EQ(info.icon()->width(), 32);
  EXPECT_EQ(info.icon()->height(), 32);
  EXPECT_NE(info.icon(), form.icon());
  EXPECT_FALSE(info.Timer1.enabled());
  EXPECT_EQ(info.Timer1.interval(), TickMs);
  EXPECT_EQ(info.Homepage_Url.caption(), about::HomepageAddress);
  EXPECT_EQ(info.Email.caption(), about::EmailAddress);
  EXPECT_TRUE(info.Email.font().typeface.underline);
}

// Part way (the title surfaced, the credit line at its sixth step) and at the end.
TEST_F(AboutBox, MatchesTheGoldenImagesDuringAndAfterTheReveal) {
  showInfo();
  ticks(TicksPerLine + 6);
  console.present();
  toolkit_test::expectMatchesGolden(info.surface(),
                                    toolkit_test::goldenPath("about_box_reveal.png"));
  ticks(OkTick);
  console.present();
  toolkit_test::expectMatchesGolden(info.surface(), toolkit_test::goldenPath("about_box.png"));
}

TEST_F(AboutBox, AShowStartsEveryLineHiddenAtWidthOneInItsStartColour) {
  showInfo();
  ASSERT_TRUE(info.visible());
  expectAtStart();
}

struct LineCase {
  const char* name;
  int order;  // in the reveal
  Kind kind;
  ui::Label& (*label)(about::TInfo&);
};

class Reveal : public AboutBox, public ::testing::WithParamInterface<LineCase> {};

// Tick by tick from the show: hidden before its turn, twelve steps, the thirteenth passes the
// turn on, and nothing changes after it.
TEST_P(Reveal, TheLineSurfacesInItsTurn) {
  const LineCase& line = GetParam();
  ui::Label& label = line.label(info);
  showInfo();
  const LabelState start = stateOf(label);
  const int firstTick = line.order * TicksPerLine + 1;
  for (int tick = 1; tick < firstTick; ++tick) {
    ticks(1);
    ASSERT_EQ(stateOf(label), start) << "tick " << tick;
  }
  for (int step = 1; step <= 12; ++step) {
    ticks(1);
    const Step& row = Steps[step - 1];
    ASSERT_EQ(stateOf(label),
              (LabelState{true, step + 1, row.width, backgroundAfter(row, line.kind)}))
        << "step " << step;
    ASSERT_EQ(info.tag(), line.order);
  }
  const LabelState revealed = stateOf(label);
  ticks(1);
  EXPECT_EQ(stateOf(label), revealed);
  EXPECT_EQ(info.tag(), line.order + 1);
  ticks(OkTick);
  EXPECT_EQ(stateOf(label), (LabelState{true, 13, 235, Box}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Reveal,
    ::testing::Values(
        LineCase{"Label1", 0, Kind::Title, [](about::TInfo& i) -> ui::Label& { return i.Label1; }},
        LineCase{"Label5", 1, Kind::White, [](about::TInfo& i) -> ui::Label& { return i.Label5; }},
        LineCase{"Label2", 2, Kind::White, [](about::TInfo& i) -> ui::Label& { return i.Label2; }},
        LineCase{"Homepage_Url", 3, Kind::White,
                 [](about::TInfo& i) -> ui::Label& { return i.Homepage_Url; }},
        LineCase{"Label4", 4, Kind::White, [](about::TInfo& i) -> ui::Label& { return i.Label4; }},
        LineCase{"Email", 5, Kind::Email, [](about::TInfo& i) -> ui::Label& { return i.Email; }}),
    CaseName());

TEST_F(AboutBox, OkShowsOnTickSeventyNineAndStopsTheTimer) {
  showInfo();
  ticks(OkTick - 1);
  EXPECT_FALSE(info.Button1.visible());
  EXPECT_TRUE(info.Timer1.enabled());
  // OK cannot be pressed while hidden: the click falls on the box.
  const ui::Rect ok = info.Button1.bounds();
  clickInfo({ok.left + 10, ok.top + 12});
  EXPECT_TRUE(info.visible());

  ticks(1);
  EXPECT_TRUE(info.Button1.visible());
  EXPECT_FALSE(info.Timer1.enabled());
  clickInfo({ok.left + 60, ok.top + 12});
  EXPECT_FALSE(info.visible());
  EXPECT_TRUE(form.visible());
}

TEST_F(AboutBox, ASecondShowAfterOkResetsEveryLineAndReplays) {
  showInfo();
  ticks(OkTick);
  clickInfo(TwoDeckConsole::centreOf(info.Button1));
  ASSERT_FALSE(info.visible());

  showInfo();
  expectAtStart();
  ticks(1);
  EXPECT_EQ(stateOf(info.Label1), (LabelState{true, 2, 26, Steps[0].title}));
}

TEST_F(AboutBox, AShowWhileShownNeitherResetsNorRestarts) {
  showInfo();
  ticks(5);
  const LabelState before = stateOf(info.Label1);
  showInfo();
  EXPECT_EQ(stateOf(info.Label1), before);
  ticks(1);
  EXPECT_EQ(info.Label1.tag(), before.tag + 1);
}

TEST_F(AboutBox, HidingTheBoxOtherwiseLeavesTheRevealRunning) {
  showInfo();
  ticks(20);
  info.hide();
  ticks(OkTick - 20);
  EXPECT_TRUE(info.Button1.visible());
  EXPECT_FALSE(info.Timer1.enabled());
  EXPECT_EQ(stateOf(info.Email), (LabelState{true, 13, 235, Box}));

  showInfo();
  expectAtStart();
}

TEST_F(AboutBox, AHiddenBoxStillPlaysOnAndTheNextShowStartsOver) {
  showInfo();
  ticks(30);
  info.hide();
  ticks(10);
  EXPECT_EQ(info.tag(), 3);
  showInfo();
  expectAtStart();
}

// Homepage_Url's third step (tick 3 x 13 + 3) leaves it 73 pixels wide.
TEST_F(AboutBox, ALinkIsClickedOnlyWithinItsCurrentWidth) {
  showInfo();
  ticks(3 * TicksPerLine);
  clickLabelAt(info.Homepage_Url, 10);
  EXPECT_TRUE(console.shell().opened().empty()) << "a hidden line took the click";

  ticks(3);
  ASSERT_EQ(info.Homepage_Url.width(), 73);
  clickLabelAt(info.Homepage_Url, 73, 1);
  EXPECT_TRUE(console.shell().opened().empty()) << "a click beside the line reached it";
  clickLabelAt(info.Homepage_Url, 72, 15);
  EXPECT_EQ(console.shell().opened(), std::vector<std::string>{about::HomepageAddress});
}

TEST_F(AboutBox, TheLinksOpenTheHomePageAndAMailToTheAddress) {
  showInfo();
  ticks(OkTick);
  clickLabelAt(info.Homepage_Url, 234);
  clickLabelAt(info.Email, 0);
  clickLabelAt(info.Email, 235);
  clickLabelAt(info.Label2, 100);
  EXPECT_EQ(console.shell().opened(),
            (std::vector<std::string>{about::HomepageAddress,
                                      std::string("mailto:") + about::EmailAddress}));
}

TEST_F(AboutBox, TheEmailLineShowsTheHandPointer) {
  showInfo();
  ticks(OkTick);
  console.application().mouseMove(info, {}, TwoDeckConsole::centreOf(info.Email));
  EXPECT_EQ(console.host().cursor(), ui::Cursor::Hand);
  console.application().mouseMove(info, {}, TwoDeckConsole::centreOf(info.Label4));
  EXPECT_EQ(console.host().cursor(), ui::Cursor::Default);
}

}  // namespace
}  // namespace console_test
