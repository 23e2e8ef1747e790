// The main window's event table: which handler each event of each control calls.
#include <cstdint>
#include <initializer_list>

#include "app/main_window.h"

namespace app {
namespace {

// A list of controls of different kinds that share a handler.
using Controls = std::initializer_list<ui::Control*>;

// A handler as a toolkit event: the member `handler` of `target`, called with the event's values.
template <typename Target, typename... Args>
auto to(Target& target, void (Target::*handler)(Args...)) {
  return [&target, handler](Args... args) { (target.*handler)(args...); };
}

}  // namespace

void TForm1::bindEvents() {
  OnShow = to(*this, &TForm1::Form_Init);
  OnClose = to(*this, &TForm1::Form_Ende);
  Exit_Panel.OnClick = to(*this, &TForm1::Exit_PanelClick);
  Info_Panel.OnClick = to(*this, &TForm1::Info_ButtonClick);
  Options_Panel.OnClick = to(*this, &TForm1::Options_ButtonClick);

  // The mixer.
  mixer::VolumeFaders& volume = mixer_.faders();
  mixer::Crossfader& crossfader = mixer_.crossfader();
  for (ui::Control* knob :
       Controls{&Vol1_Regler, &Vol2_Regler, &Monitor_Volume_Regler, &Master_Volume_Regler}) {
    knob->OnMouseDown = to(volume, &mixer::VolumeFaders::ReglerMouseDown);
    knob->OnMouseMove = to(volume, &mixer::VolumeFaders::Vol_Regler);
  }
  Crossfade_Regler.OnDblClick = to(crossfader, &mixer::Crossfader::Cross_Center);
  Crossfade_Regler.OnMouseDown = to(crossfader, &mixer::Crossfader::Cross_Center2);
  Crossfade_Regler.OnMouseMove = to(crossfader, &mixer::Crossfader::Crossfade_regler1);
  for (ui::Control* monitor : Controls{&Monitor1_Panel, &Monitor2_Panel}) {
    monitor->OnClick = to(crossfader, &mixer::Crossfader::Monitor);
    monitor->OnDblClick = to(crossfader, &mixer::Crossfader::Monitor);
  }

  // The tempo subsystem. Only deck 1's track centres its pitch on a double click.
  tempo::PitchFaders& pitch = tempo_.faders();
  tempo::BpmLock& lock = tempo_.lock();
  tempo::BpmCounter& counter = tempo_.counter();
  D1_Pitch_bg.OnDblClick = to(pitch, &tempo::PitchFaders::D1_Center);
  D1_Pitch_Regler.OnDblClick = to(pitch, &tempo::PitchFaders::D1_Center);
  D1_Pitch_Regler.OnMouseMove = to(pitch, &tempo::PitchFaders::D1_Pitch_regler1);
  D2_Pitch_Regler.OnDblClick = to(pitch, &tempo::PitchFaders::D2_Center);
  D2_Pitch_Regler.OnMouseMove = to(pitch, &tempo::PitchFaders::D2_Pitch_Regler1);
  // Center, a press on a pitch knob: a right press centres the deck, the mixer anchors the
  // idle drags, then the BPM follow runs, whatever the button.
  for (ui::Control* knob : Controls{&D1_Pitch_Regler, &D2_Pitch_Regler}) {
    knob->OnMouseDown = [&pitch, &volume, &lock](ui::Control& sender, ui::MouseButton button,
                                                 ui::ShiftState shift, int x, int y) {
      pitch.Center(sender, button, shift, x, y);
      volume.ReglerMouseDown(sender, button, shift, x, y);
      lock.BPM_anpassen();
    };
  }
  // D1_Faster1, the press and the release of a nudge button or the arrow picture over it: the
  // button's frame, then tempo's bend and step by the options dialog's key increment.
  tempo::PitchNudges& nudges = tempo_.nudges();
  for (ui::Control* nudge :
       Controls{&D1_Faster_button, &D1_slower_button, &D2_Faster_button, &D2_slower_button,
                &Bild_hoch_D1, &Bild_runter_D1, &Bild_hoch_D2, &Bild_runter_D2}) {
    nudge->OnMouseDown =
        nudge->OnMouseUp = [this, &nudges](ui::Control& sender, ui::MouseButton button,
                                           ui::ShiftState shift, int x, int y) {
          nudgeFrame(sender, shift);
          nudges.D1_Faster1(sender, button, shift, x, y, stepIncrement());
        };
    nudge->OnMouseMove = to(*this, &TForm1::D1_Faster);
  }
  for (ui::Control* label : Controls{&BPM_Counter1, &BPM_Counter2, &LOCK_Label1, &LOCK_Label2}) {
    label->OnClick = to(counter, &tempo::BpmCounter::BPM_Count);
    label->OnMouseDown = to(counter, &tempo::BpmCounter::BPM_CounterMouseDown);
  }
  BPM_Edit.OnExit = to(counter, &tempo::BpmCounter::BPM_EditExit);
  BPM_Edit.OnKeyPress = to(counter, &tempo::BpmCounter::BPM_EditKeyPress);
  Lock1.OnClick = lock2.OnClick = to(lock, &tempo::BpmLock::LockClick);
  To_Device2.OnClick = To_Device1.OnClick =
      to(tempo_.match(), &tempo::TempoMatch::Pitch_uebertragen);

  // The song save: a song stored locks its deck.
  for (ui::Control* save : Controls{&Save1, &Save2}) {
    save->OnClick = [this, &lock](ui::Control& sender) {
      songSave_.SaveClick(sender);
      lock.LockSaved(sender);
    };
  }

  // The player remote control.
  player::Transport& transport = players_.transport();
  Scan.OnClick = to(players_.search(), &player::PlayerSearch::ScanClick);
  // Each tick first sends again what found no 16-bit block since, so that the card catches up
  // with the console within a tick once blocks can be had again.
  // The controller's lamps follow the console's at each tick and blink.
  Play_Anzeige.OnTimer = [this](ui::Timer& sender) {
    card_.SendOwed();
    players_.poll().Play_Zeit(sender);
    midi_.showLamps();
  };
  Pause_blinken.OnTimer = [this, &transport](ui::Timer& sender) {
    transport.Blinken(sender);
    midi_.showLamps();
  };
  PlayButton1.OnClick = PlayButton2.OnClick = to(transport, &player::Transport::Play);
  Pause_button1.OnClick = to(transport, &player::Transport::Pause);
  Pause_button2.OnClick = to(transport, &player::Transport::Pause_button2Click);
  // FKeyDown, Form1's key preview: tempo's switch and steps by the key increment; a step's
  // right press on a nudge button takes the hover rule, and Space pauses the keyboard's deck.
  // Ctrl+L, which no handler of the console looks at, starts and ends MIDI learn mode.
  OnKeyDown = [this, &transport](ui::Control& sender, std::uint16_t& key, ui::ShiftState shift) {
    if (key == 'L' && shift == ui::ShiftState(ui::Shift::Ctrl)) setMidiLearning(!midiLearning());
    const tempo::KeyOutcome outcome = tempo_.keys().FKeyDown(sender, key, shift, stepIncrement());
    if (outcome.steppedButton != nullptr) frames_.SetHover(outcome.steppedButton);
    if (outcome.deckToPause == 1) transport.Pause(sender);
    if (outcome.deckToPause == 2) transport.Pause_button2Click(sender);
  };
  Cue_button1.OnClick = Cue_button2.OnClick = to(transport, &player::Transport::Cue_buttonClick);
  for (ui::Control* step : Controls{&Cue1_vor, &Cue1_rueck, &Cue2_vor, &Cue2_rueck})
    step->OnClick = to(transport, &player::Transport::Cue_verstellen);
  for (ui::Control* step : Controls{&Vorlauf1, &Ruecklauf1, &Vorlauf2, &Ruecklauf2})
    step->OnClick = to(transport, &player::Transport::Spulen_Click);
  for (ui::Control* skip : Controls{&Skip_fw1, &Skip_bw1, &Skip_fw2, &Skip_bw2})
    skip->OnClick = to(transport, &player::Transport::Skip);
  // A move over a position bar clears the hover frame, then shows the time there as the hint.
  for (ui::Control* bar : Controls{&Zeitleiste01, &Zeitleiste02, &Zeitleiste11, &Zeitleiste12}) {
    bar->OnMouseDown = to(transport, &player::Transport::Goto_Zeit);
    bar->OnMouseMove = [this, &transport](ui::Control& sender, ui::ShiftState shift, int x, int y) {
      Form1_onMove(sender, shift, x, y);
      transport.Zeitmerken(sender, shift, x, y);
    };
  }
}

void TForm1::bindFrames() {
  for (ui::Control* panel :
       Controls{&Skip_fw2,    &Skip_bw2,      &Skip_fw1,       &Skip_bw1,       &Exit_Panel,
                &Info_Panel,  &Options_Panel, &Monitor1_Panel, &Monitor2_Panel, &Cue_button1,
                &PlayButton1, &Vorlauf1,      &Ruecklauf1,     &Pause_button1,  &Vorlauf2,
                &Ruecklauf2,  &Pause_button2, &PlayButton2,    &Cue_button2,    &Cue1_vor,
                &Cue1_rueck,  &Cue2_vor,      &Cue2_rueck,     &Lock1,          &Save1,
                &To_Device2,  &lock2,         &Save2,          &To_Device1}) {
    panel->OnMouseMove = to(*this, &TForm1::Rahmen1);
    panel->OnMouseDown = to(*this, &TForm1::Rahmen2);
  }
  for (ui::Control* clearing :
       Controls{this, &Crossfade_bg, &D1_Pitch_bg, &D2_Pitch_bg, &Master_bg, &Monitor_bg, &Image4,
                &Label1, &Label2, &BPM_Counter1, &BPM_Counter2, &LOCK_Label1, &LOCK_Label2, &Panel1,
                &Panel2, &Zeit_1, &Zeit_2, &RestZeit_1, &RestZeit_2})
    clearing->OnMouseMove = to(*this, &TForm1::Form1_onMove);
}

}  // namespace app
