// The about box's window, its reveal and its links.
#include "about/info_box.h"

#include <memory>
#include <string>

#include "deck/palette.h"
#include "platform/desktop_services.h"
#include "ui/event_binding.h"

namespace about {
namespace {

// Builds the about box with its six text lines and OK button hidden, and reveals them by timer.
// Showing the form resets the lines and starts Timer1; its ticks then widen and recolour one line
// at a time, in the order of reveal_, and finally show the button and stop the timer. The form's
// tag selects the line and the label's tag counts its steps, so other code must not use these
// tags. Clicks on the two address labels go to the shell.
constexpr const char* CreditLine = "Made by the Corvane developers";
constexpr int LabelLeft = 56;
constexpr int DesignWidth = 241;
// The step counter at which a line passes the turn on; each of its twelve steps before that
// adds 26 - t pixels (t the counter before the step): 26, 50, 73, ... 235.
constexpr int LastStep = 13;
constexpr int FirstGrowth = 26;

ui::Font tahoma(int height, ui::Color color, bool bold = false, bool underline = false) {
  return {.typeface = {.name = "Tahoma", .height = height, .bold = bold, .underline = underline},
          .color = color};
}

ui::Font windowFont() {
  return ui::Font{.typeface = {.name = "MS Sans Serif"}};
}

// An opaque, centred line of the box, hidden until its turn.
ui::Label& addLine(ui::Form& box, const char* name, int top, int height, const std::string& text,
                   const ui::Font& font) {
  ui::Label& label = box.add<ui::Label>(name);
  label.setBounds({LabelLeft, top, DesignWidth, height});
  label.setFont(font);
  // The background starts in the text's own colour, so the text cannot be told from it until the
  // reveal changes the background.
  label.setColor(font.color);
  label.setOpaque(true);
  label.setAlignment(ui::Alignment::Center);
  label.setCaption(text);
  label.setVisible(false);
  return label;
}

ui::PushButton& addOk(ui::Form& box) {
  ui::PushButton& button = box.add<ui::PushButton>("Button1");
  button.setBounds({136, 200, 81, 25});
  button.setFont(windowFont());
  button.setCaption("OK");
  button.setVisible(false);
  return button;
}

// The box's icon, 32 x 32 in the 16 colours of the standard palette: a white "i" on a navy
// disc in a silver ring.
std::shared_ptr<const ui::Bitmap> paintIcon() {
  ui::Bitmap icon(32, 32, ui::colors::Black);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Distances are doubled to stay in whole numbers, since the centre lies between pixels at
      // 15.5. In row 15, x = 2 gives 27 * 27 + 1 = 730, just over 27 * 27 = 729, and stays silver;
      // x = 3 gives 626 and turns navy.
      const int d2 = (2 * x - 31) * (2 * x - 31) + (2 * y - 31) * (2 * y - 31);
      if (d2 <= 31 * 31) icon.setPixel(x, y, ui::colors::Silver);
      // Tested after the silver, which it overwrites inside the smaller radius.
      if (d2 <= 27 * 27) icon.setPixel(x, y, ui::colors::Navy);
    }
  }
  icon.fill({14, 7, 4, 4}, ui::colors::White);
  icon.fill({14, 13, 4, 12}, ui::colors::White);
  icon.fill({12, 13, 2, 2}, ui::colors::White);
  icon.fill({12, 23, 8, 2}, ui::colors::White);
  return std::make_shared<const ui::Bitmap>(std::move(icon));
}

}  // namespace

// The base form is built first, so the labels can be added to it, and reveal_ comes last because
// it holds references to them. The order of its entries is the order of the reveal. Timer1 starts
// disabled and waits for FormShow.
TInfo::TInfo(ui::Application& app, platform::Shell& shell)
    : ui::Form(app, "Info"),
      Label1(addLine(*this, "Label1", 8, 25, "Corvane 1.3a", tahoma(20, palette::Title, true))),
      Label5(addLine(*this, "Label5", 40, 17, CreditLine, tahoma(13, ui::colors::White))),
      Label2(addLine(*this, "Label2", 64, 16,
                     "Visit my homepage for updates :", tahoma(13, ui::colors::White))),
      Homepage_Url(
          addLine(*this, "Homepage_Url", 80, 17, HomepageAddress, tahoma(13, ui::colors::White))),
      Label4(addLine(*this, "Label4", 104, 16, "Contact:", tahoma(13, ui::colors::White))),
      Email(addLine(*this, "Email", 120, 17, EmailAddress,
                    tahoma(13, palette::AboutLink, false, true))),
      Button1(addOk(*this)),
      Timer1(app, "Timer1", 50, false),
      shell_(shell),
      reveal_{{{Label1, palette::Title, 0x05010D},
               {Label5, ui::colors::White, 0x101010},
               {Label2, ui::colors::White, 0x101010},
               {Homepage_Url, ui::colors::White, 0x101010},
               {Label4, ui::colors::White, 0x101010},
               {Email, palette::AboutLink, 0x100500}}} {
  setCaption("Info");
  setClientSize(350, 238);
  setCentred(true);
  setBorder(ui::BorderStyle::None);
  setColor(palette::AboutBox);
  setFont(windowFont());
  setIcon(paintIcon());
  Email.setCursor(ui::Cursor::Hand);
  bindEvents();
}

void TInfo::bindEvents() {
  ui::bind(*this, ui::Show, ui::to(*this, &TInfo::FormShow));
  ui::bind(Timer1, ui::Tick, ui::to(*this, &TInfo::Timer1Timer));
  ui::bind(Button1, ui::Click, ui::to(*this, &TInfo::Button1Click));
  ui::bind(Homepage_Url, ui::Click, ui::to(*this, &TInfo::Homepage_UrlClick));
  ui::bind(Email, ui::Click, ui::to(*this, &TInfo::Emailclick));
}

void TInfo::FormShow(ui::Control&) {
  setTag(0);
  Button1.setVisible(false);
  for (const Line& line : reveal_) {
    line.label.setTag(0);
    line.label.setVisible(false);
    line.label.setColor(line.start);
    line.label.setWidth(1);
  }
  Timer1.setEnabled(true);
}

void TInfo::Timer1Timer(ui::Timer&) {
  // The tag passes the last index once the sixth line is done. With 13 ticks to a line, that is 78
  // ticks, and the 79th shows the button, just under four seconds at 50 ms each.
  if (tag() < 0 || tag() >= static_cast<int>(reveal_.size())) {
    Button1.setVisible(true);
    Timer1.setEnabled(false);
    return;
  }
  const Line& line = reveal_[static_cast<std::size_t>(tag())];
  if (!line.label.visible()) {
    line.label.setVisible(true);
    // Counting starts at 1, and this same tick goes on to make the first growth, from width 1 to
    // 26.
    line.label.setTag(1);
  }
  const int step = line.label.tag();
  // This tick only hands over the turn; the next line appears on the following one.
  if (step >= LastStep) {
    setTag(tag() + 1);
    return;
  }
  line.label.setTag(step + 1);
  // Twelve steps are taken off in all: a step of 0x101010 darkens the background by 0xC0C0C0.
  line.label.setColor(line.label.color() - line.step);
  line.label.setWidth(line.label.width() + FirstGrowth - step);
}

// Hiding the box any other way leaves the timer running: the next show restarts the reveal.
void TInfo::Button1Click(ui::Control&) {
  close();
}

void TInfo::Homepage_UrlClick(ui::Control&) {
  // The caption doubles as the address to open, so changing the label's text changes the link.
  shell_.open(Homepage_Url.caption());
}

void TInfo::Emailclick(ui::Control&) {
  shell_.open("mailto:" + Email.caption());
}

}  // namespace about
