// The about box Info: a small borderless window, shown by the main window's Info button, whose
// lines surface one after the other each time it is shown.
#pragma once

#include <array>

#include "platform/forward.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace about {

// The home page and the e-mail address the box shows and opens.
constexpr const char* HomepageAddress = "https://corvane.example.org/";
constexpr const char* EmailAddress = "corvane@example.org";

// The animation's state: the form's Tag is the index of the line being revealed (0 to 5, then
// past the last), each label's Tag its step counter (0 before its turn, then 1 to 13).
class TInfo final : public ui::Form {
 public:
  // `shell` opens the links.
  TInfo(ui::Application& app, platform::Shell& shell);

  // The labels in their design order; their widths are animated from 1 to 235.
  ui::Label& Label1;        // the program's name
  ui::Label& Label5;        // the credit line
  ui::Label& Label2;        // "Visit my homepage for updates :"
  ui::Label& Homepage_Url;  // the home page's address
  ui::Label& Label4;        // "Contact:"
  ui::Label& Email;         // the e-mail address
  ui::PushButton& Button1;  // OK, shown once the last line has surfaced
  // Every 50 ms while the animation plays.
  ui::Timer Timer1;

  // OnShow: every line back to its start, the reveal restarted.
  void FormShow(ui::Control& sender);
  // One step of the reveal.
  void Timer1Timer(ui::Timer& sender);
  // OK: hides the box.
  void Button1Click(ui::Control& sender);
  void Homepage_UrlClick(ui::Control& sender);
  void Emailclick(ui::Control& sender);

 private:
  // A line of the reveal: its label, the background it starts from and the amount taken off
  // that background at each step (as one 24-bit number; no channel ever borrows).
  struct Line {
    ui::Label& label;
    ui::Color start = 0;
    ui::Color step = 0;
  };

  void bindEvents();

  platform::Shell& shell_;
  std::array<Line, 6> reveal_;
};

}  // namespace about
