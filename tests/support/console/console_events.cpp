// Raw events on the whole console.
#include "support/console/console_events.h"

#include <algorithm>
#include <array>

#include "app/main_window.h"
#include "support/console/console_fixture.h"
#include "ui/application.h"
#include "ui/form.h"

namespace console_test {
namespace {

// The third list holds the awkward titles: one longer than a record's forty characters, some with
// a dash or brackets inside, and one whose bytes above 0x7F are not valid UTF-8. An event picks a
// list by its place here, so a changed order changes what a recorded event means.
std::vector<sim::Playlist> eventPlaylists() {
  return {sim::builtInPlaylist(1),
          sim::builtInPlaylist(2),
          {{"Intro", 7},
           {"Loop - Dub", 3},
           {"A title that runs on past the forty characters a record holds", 12},
           {"Dr. Who - Theme", 9},
           {"Night Drive (Club Mix)", 5},
           {"\xC9t\xE9 \x80 Caf\xE9", 6}}};
}

// The kind's value is the index, so the names keep the enumerators' order. A missing name would
// still compile and leave a null pointer here, which describe() would then make a string from.
const char* nameOf(ConsoleEvent::Kind kind) {
  constexpr std::array<const char*, ConsoleEvent::KindCount> names{
      "move", "press", "release", "leave", "key", "character", "wait", "playlist"};
  return names[static_cast<std::size_t>(kind)];
}

}  // namespace

ui::Shift buttonFlag(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Right: return ui::Shift::Right;
    case ui::MouseButton::Middle: return ui::Shift::Middle;
    case ui::MouseButton::Left: break;
  }
  return ui::Shift::Left;
}

void forEachControl(const ui::Control& root, const std::function<void(const ui::Control&)>& visit) {
  const auto* container = dynamic_cast<const ui::Container*>(&root);
  if (container == nullptr) return;
  for (const auto& child : container->children()) {
    visit(*child);
    forEachControl(*child, visit);
  }
}

// Writes each field whatever the kind. The character goes out as its unsigned code, 0xE9 as 233,
// so a control character cannot break the line and the sign of `char` does not matter.
std::string ConsoleEvent::describe() const {
  std::string line = nameOf(kind);
  line += " window " + std::to_string(window) + " at " + std::to_string(at.x) + "," +
          std::to_string(at.y) + " button " + std::to_string(static_cast<int>(button)) + " shift " +
          std::to_string(shift.bits()) + " key " + std::to_string(key) + " character " +
          std::to_string(static_cast<unsigned char>(character)) + " ms " + std::to_string(ms) +
          " player " + std::to_string(player) + " playlist " + std::to_string(playlist);
  return line;
}

// The order of `windows_` is the numbering of `ConsoleEvent::window`: 0 Form1, 1 the info dialog,
// 2 the options. Plain pointers into the console are kept, so the console has to outlive this
// object.
ConsoleEvents::ConsoleEvents(TwoDeckConsole& console)
    : console_(console),
      windows_{&console.form(), &console.console().info(), &console.console().optionen()},
      knobs_{&console.form().Vol1_Regler,          &console.form().Vol2_Regler,
             &console.form().Master_Volume_Regler, &console.form().Monitor_Volume_Regler,
             &console.form().Crossfade_Regler,     &console.form().D1_Pitch_Regler,
             &console.form().D2_Pitch_Regler},
      exit_(console.form().Exit_Panel.boundsInForm()),
      playlists_(eventPlaylists()) {
  for (const ui::Form* window : windows_) {
    // One list for each window, at the window's own index. The reference holds only until the next
    // emplace_back, hence a fresh one in each round.
    std::vector<const ui::Control*>& targets = targets_.emplace_back();
    forEachControl(*window, [&](const ui::Control& control) {
      if (&control != &console.form().Exit_Panel) targets.push_back(&control);
    });
  }
}

int ConsoleEvents::shownOr0(int window) {
  return form(window).visible() ? window : 0;
}

ui::Point ConsoleEvents::offExit(int window, ui::Point at) const {
  // The rectangle is in Form1's coordinates, so it means nothing on another window. With a left
  // edge of 300, a press inside goes to x 299 at the same height.
  if (window == 0 && exit_.contains(at)) at.x = exit_.left - 1;
  return at;
}

void ConsoleEvents::apply(ConsoleEvent& event) {
  ui::Application& app = console_.application();
  ui::Form& window = form(event.window);
  switch (event.kind) {
    case ConsoleEvent::Kind::Move: app.mouseMove(window, event.shift, event.at); break;
    case ConsoleEvent::Kind::Press:
      app.mouseDown(window, event.button, event.shift, event.at);
      break;
    case ConsoleEvent::Kind::Release:
      app.mouseUp(window, event.button, event.shift, event.at);
      break;
    case ConsoleEvent::Kind::Leave: app.mouseLeave(window); break;
    case ConsoleEvent::Kind::Key: app.keyDown(window, event.key, event.shift); break;
    case ConsoleEvent::Kind::Character: app.character(window, event.character); break;
    case ConsoleEvent::Kind::Wait: {
      // Up to the next deadline at most: each timer that fires is an event of its own.
      const std::int64_t toDeadline = app.nextDeadline() - console_.clock().nowMs();
      const int step = static_cast<int>(std::clamp<std::int64_t>(toDeadline, 0, event.ms));
      console_.tick(step);
      event.ms -= step;
      // tick() has repainted already, so the present() below is left to the other kinds.
      return;
    }
    case ConsoleEvent::Kind::Playlist:
      console_.studio()
          .player(event.player)
          .loadPlaylist(playlists_[static_cast<std::size_t>(event.playlist)]);
      break;
  }
  console_.present();
}

}  // namespace console_test
