// The main window's start-up and shutdown: the card brought to its start state when the window
// is shown and to rest when it closes, and the window's Options, Info and EXIT.
#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "driver/driver_link.h"
#include "platform/driver_system.h"
#include "settings/options_dialog.h"

namespace app {
namespace {

constexpr std::int32_t NormalSpeed = 0x10000;  // 16.16
// The deck volume the faders show at start.
constexpr std::uint8_t StartLevel = 51;
// The channel word for level 51 with monitoring off: 51 x 131072 + 0x4080.
constexpr std::uint32_t StartChannelWord = 0x664080;
// The channel word for volume 64 and level 64 with monitoring on: the card at rest.
constexpr std::uint32_t RestChannelWord = 0x804040;

// "EWS-Driver Version : " and the major and minor version bytes in decimal: 1 and 10 give 1.10.
std::string versionCaption(std::uint32_t version) {
  return "EWS-Driver Version : " + std::to_string(version >> 24) + "." +
         std::to_string((version >> 16) & 0xFF);
}

}  // namespace

// OnShow of Form1. The driver's answers are used as they come: without a card the handle, the
// card id and the version are 0 and every driver call goes nowhere.
void TForm1::Form_Init(ui::Control&) {
  platform::DriverSystem& drivers = outside_.driver;
  state_.DriverHandle = drivers.openDriver(driver::DriverName);
  state_.DriverCardId = drivers.sendDriverMessage(state_.DriverHandle, driver::CardQuery, 1, 0);
  state_.DriverVersion = static_cast<std::uint32_t>(
      drivers.sendDriverMessage(state_.DriverHandle, driver::VersionQuery, 0, 0));
  // Label1 stays hidden: nothing shows it.
  Label1.setCaption(versionCaption(state_.DriverVersion));

  // Nothing is sent for the pitch: the card plays at whatever speed it had.
  state_.PitchRatio1 = state_.PitchRatio2 = NormalSpeed;
  state_.MonitorOn1 = state_.MonitorOn2 = false;
  state_.XfadeLevel1 = state_.XfadeLevel2 = StartLevel;
  state_.ChannelWord1 = state_.ChannelWord2 = StartChannelWord;
  Crossfade_Regler.setTag(StartLevel + 256 * StartLevel);
  card_.SendChannelParam(decks_.deck1.channel, driver::ChannelWordParam, state_.ChannelWord1);
  card_.SendChannelParam(decks_.deck2.channel, driver::ChannelWordParam, state_.ChannelWord2);
  state_.HoverControl = nullptr;

  // The song file is made sure of, not read; an I/O error goes to the general error report.
  songs_.EnsureExists();
}

// OnClose of Form1, however it closes. Nothing goes to the players and nothing is saved.
void TForm1::Form_Ende(ui::Control&) {
  card_.SendChannelParam(decks_.deck1.channel, driver::ChannelWordParam, RestChannelWord);
  card_.SendChannelParam(decks_.deck2.channel, driver::ChannelWordParam, RestChannelWord);
  card_.SendChannelParam(decks_.deck1.channel, driver::RateParam, NormalSpeed);
  card_.SendChannelParam(decks_.deck2.channel, driver::RateParam, NormalSpeed);
  outside_.driver.closeDriver(state_.DriverHandle);
}

// No question is asked: the close runs Form_Ende and ends the program.
void TForm1::Exit_PanelClick(ui::Control&) {
  close();
}

// Neither is modal; showing a window that is already open brings it to the front.
void TForm1::Info_ButtonClick(ui::Control&) {
  if (info_ != nullptr) info_->show();
}

void TForm1::Options_ButtonClick(ui::Control&) {
  if (optionen_ != nullptr) optionen_->show();
}

}  // namespace app
