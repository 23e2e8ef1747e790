// The main window's event table: which handler each event of each control calls, bound once per
// slot, one subsystem at a time.
#include <cstdint>
#include <initializer_list>

#include "app/event_binding.h"
#include "app/main_window.h"
#include "player/player_link.h"
#include "ui/application.h"

namespace app {
namespace {

// A list of controls of different kinds that share a handler.
using Controls = std::initializer_list<ui::Control*>;

bool exactlyRight(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Right);
}

}  // namespace

void TForm1::bindEvents() {
  bindWindow();
  bindMixer();
  bindTempo();
  bindSongSave();
  bindPlayers();
}

void TForm1::bindFramed(ui::Panel& panel) {
  bind(panel, MouseMove, to(*this, &TForm1::Rahmen1));
  bind(panel, MouseDown, to(*this, &TForm1::Rahmen2));
}

// The window's own buttons and the controls whose move clears the hover frame.
void TForm1::bindWindow() {
  bind(*this, Show, to(*this, &TForm1::Form_Init));
  bind(*this, Close, to(*this, &TForm1::Form_Ende));
  bind(Exit_Panel, Click, to(*this, &TForm1::Exit_PanelClick));
  bindFramed(Exit_Panel);
  bind(Info_Panel, Click, to(*this, &TForm1::Info_ButtonClick));
  bindFramed(Info_Panel);
  bind(Options_Panel, Click, to(*this, &TForm1::Options_ButtonClick));
  bind(Options_Panel, MouseMove, to(*this, &TForm1::Rahmen1));
  // After its press frame, a press with exactly the right button swaps the players.
  bind(Options_Panel, MouseDown,
       [this](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y) {
         Rahmen2(sender, button, shift, x, y);
         if (exactlyRight(shift)) player::SwapPlayers(state_.PlayerWindow1, state_.PlayerWindow2);
       });
  for (ui::Control* clearing :
       Controls{this, &Crossfade_bg, &D1_Pitch_bg, &D2_Pitch_bg, &Master_bg, &Monitor_bg, &Image4,
                &Label1, &Label2, &BPM_Counter1, &BPM_Counter2, &LOCK_Label1, &LOCK_Label2, &Panel1,
                &Panel2, &Zeit_1, &Zeit_2, &RestZeit_1, &RestZeit_2})
    bind(*clearing, MouseMove, to(*this, &TForm1::Form1_onMove));
}

void TForm1::bindMixer() {
  mixer::VolumeFaders& volume = mixer_.faders();
  mixer::Crossfader& crossfader = mixer_.crossfader();
  for (ui::Control* knob :
       Controls{&Vol1_Regler, &Vol2_Regler, &Monitor_Volume_Regler, &Master_Volume_Regler}) {
    bind(*knob, MouseDown, to(volume, &mixer::VolumeFaders::ReglerMouseDown));
    bind(*knob, MouseMove, to(volume, &mixer::VolumeFaders::Vol_Regler));
  }
  bind(Crossfade_Regler, DblClick, to(crossfader, &mixer::Crossfader::Cross_Center));
  bind(Crossfade_Regler, MouseDown, to(crossfader, &mixer::Crossfader::Cross_Center2));
  bind(Crossfade_Regler, MouseMove, to(crossfader, &mixer::Crossfader::Crossfade_regler1));
  for (ui::Panel* monitor : {&Monitor1_Panel, &Monitor2_Panel}) {
    bind(*monitor, Click, to(crossfader, &mixer::Crossfader::Monitor));
    bind(*monitor, DblClick, to(crossfader, &mixer::Crossfader::Monitor));
    bindFramed(*monitor);
  }
}

// The tempo subsystem: pitch faders, nudges, keys, BPM counters, locks and the tempo match.
void TForm1::bindTempo() {
  bindPitchFaders();
  bindNudges();
  tempo::BpmLock& lock = tempo_.lock();
  tempo::BpmCounter& counter = tempo_.counter();
  // A tap counts at its press, timed by the press's own time: a click's release, a double
  // click's second press and a handler's delay would each shift the beat.
  for (ui::Control* label : Controls{&BPM_Counter1, &BPM_Counter2, &LOCK_Label1, &LOCK_Label2}) {
    bind(*label, MouseDown,
         [this, &counter](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                          int y) {
           counter.BPM_CounterMouseDown(sender, button, shift, x, y, application().inputTimeMs());
         });
  }
  bind(BPM_Edit, Exit, to(counter, &tempo::BpmCounter::BPM_EditExit));
  bind(BPM_Edit, KeyPress, to(counter, &tempo::BpmCounter::BPM_EditKeyPress));
  for (ui::Panel* lockButton : {&Lock1, &lock2}) {
    bind(*lockButton, Click, to(lock, &tempo::BpmLock::LockClick));
    bindFramed(*lockButton);
  }
  for (ui::Panel* match : {&To_Device1, &To_Device2}) {
    bind(*match, Click, to(tempo_.match(), &tempo::TempoMatch::Pitch_uebertragen));
    bindFramed(*match);
  }
  // FKeyDown, Form1's key preview: tempo's switch and steps by the key increment; a step's
  // right press on a nudge button takes the hover rule, and Space pauses the keyboard's deck.
  // Ctrl+L, which no handler of the console looks at, starts and ends MIDI learn mode.
  bind(*this, KeyDown, [this](ui::Control& sender, std::uint16_t& key, ui::ShiftState shift) {
    if (key == 'L' && shift == ui::ShiftState(ui::Shift::Ctrl)) setMidiLearning(!midiLearning());
    const tempo::KeyOutcome outcome = tempo_.keys().FKeyDown(sender, key, shift, stepIncrement());
    if (outcome.steppedButton != nullptr) frames_.SetHover(outcome.steppedButton);
    player::Transport& transport = players_.transport();
    if (outcome.deckToPause == 1) transport.Pause(sender);
    if (outcome.deckToPause == 2) transport.Pause_button2Click(sender);
  });
}

// Only deck 1's track centres its pitch on a double click.
void TForm1::bindPitchFaders() {
  tempo::PitchFaders& pitch = tempo_.faders();
  mixer::VolumeFaders& volume = mixer_.faders();
  tempo::BpmLock& lock = tempo_.lock();
  bind(D1_Pitch_bg, DblClick, to(pitch, &tempo::PitchFaders::D1_Center));
  bind(D1_Pitch_Regler, MouseMove, to(pitch, &tempo::PitchFaders::D1_Pitch_regler1));
  bind(D2_Pitch_Regler, MouseMove, to(pitch, &tempo::PitchFaders::D2_Pitch_Regler1));
  // Center, a press on a pitch knob: a right press centres the deck, the mixer anchors the
  // idle drags, then the BPM follow runs, whatever the button. The knobs' double click centres
  // after the follow of its second press, which so runs with the ratio as it was.
  for (ui::Image* knob : {&D1_Pitch_Regler, &D2_Pitch_Regler}) {
    bind(*knob, MouseDown,
         [&pitch, &volume, &lock](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                                  int x, int y) {
           pitch.Center(sender, button, shift, x, y);
           volume.ReglerMouseDown(sender, button, shift, x, y);
           lock.BPM_anpassen();
           pitch.CenterDoubleClicked(sender, button, shift);
         });
  }
}

// D1_Faster1, the press and the release of a nudge button or the arrow picture over it: the
// button's frame, then tempo's bend and step by the options dialog's key increment.
void TForm1::bindNudges() {
  tempo::PitchNudges& nudges = tempo_.nudges();
  const auto pressOrRelease = [this, &nudges](ui::Control& sender, ui::MouseButton button,
                                              ui::ShiftState shift, int x, int y) {
    nudgeFrame(sender, shift);
    nudges.D1_Faster1(sender, button, shift, x, y, stepIncrement());
  };
  for (ui::Control* nudge :
       Controls{&D1_Faster_button, &D1_slower_button, &D2_Faster_button, &D2_slower_button,
                &Bild_hoch_D1, &Bild_runter_D1, &Bild_hoch_D2, &Bild_runter_D2}) {
    bind(*nudge, MouseDown, pressOrRelease);
    bind(*nudge, MouseUp, pressOrRelease);
    bind(*nudge, MouseMove, to(*this, &TForm1::D1_Faster));
  }
}

// The song save: a song stored locks its deck.
void TForm1::saveSong(const deck::Deck& deck) {
  ui::Panel& save = deck.saveButton;
  songSave_.SaveClick(save, [&lock = tempo_.lock(), &save] { lock.LockSaved(save); });
}

void TForm1::bindSongSave() {
  for (ui::Panel* save : {&Save1, &Save2}) {
    bind(*save, Click, [this](ui::Control& sender) {
      if (const deck::Deck* deck = deck::DeckOf(
              decks_, sender, [](const deck::Deck& d) -> auto& { return d.saveButton; }))
        saveSong(*deck);
    });
    bindFramed(*save);
  }
}

// The player remote control: the search, the status poll and each deck's transport.
void TForm1::bindPlayers() {
  player::Transport& transport = players_.transport();
  bind(Scan, Click, to(players_.search(), &player::PlayerSearch::ScanClick));
  // Each tick first sends again what found no 16-bit block since, so that the card catches up
  // with the console within a tick once blocks can be had again. Then a tempo detected from a
  // deck's track shows as a recalled one, its deck locked. The controller's lamps follow the
  // console's at each tick and blink.
  bind(Play_Anzeige, Tick, [this](ui::Timer& sender) {
    card_.SendOwed();
    players_.poll().Play_Zeit(sender);
    if (outside_.trackTempo != nullptr) tempo_.counter().ShowDetected(*outside_.trackTempo);
    midi_.showLamps();
  });
  bind(Pause_blinken, Tick, [this, &transport](ui::Timer& sender) {
    transport.Blinken(sender);
    midi_.showLamps();
  });
  bind(PlayButton1, Click, to(transport, &player::Transport::Play));
  bind(PlayButton2, Click, to(transport, &player::Transport::Play));
  bind(Pause_button1, Click, to(transport, &player::Transport::Pause));
  bind(Pause_button2, Click, to(transport, &player::Transport::Pause_button2Click));
  for (ui::Panel* cue : {&Cue_button1, &Cue_button2}) {
    bind(*cue, Click, to(transport, &player::Transport::Cue_buttonClick));
    bind(*cue, MouseMove, to(*this, &TForm1::Rahmen1));
    // After its press frame, a press with exactly the right button sets the cue point.
    bind(*cue, MouseDown,
         [this, &transport](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                            int x, int y) {
           Rahmen2(sender, button, shift, x, y);
           if (exactlyRight(shift)) transport.Set_Cue(sender);
         });
  }
  for (ui::Panel* step : {&Cue1_vor, &Cue1_rueck, &Cue2_vor, &Cue2_rueck})
    bind(*step, Click, to(transport, &player::Transport::Cue_verstellen));
  for (ui::Panel* step : {&Vorlauf1, &Ruecklauf1, &Vorlauf2, &Ruecklauf2})
    bind(*step, Click, to(transport, &player::Transport::Spulen_Click));
  for (ui::Panel* skip : {&Skip_fw1, &Skip_bw1, &Skip_fw2, &Skip_bw2})
    bind(*skip, Click, to(transport, &player::Transport::Skip));
  for (ui::Panel* framed : {&PlayButton1, &PlayButton2, &Pause_button1, &Pause_button2, &Cue1_vor,
                            &Cue1_rueck, &Cue2_vor, &Cue2_rueck, &Vorlauf1, &Ruecklauf1, &Vorlauf2,
                            &Ruecklauf2, &Skip_fw1, &Skip_bw1, &Skip_fw2, &Skip_bw2})
    bindFramed(*framed);
  // A move over a position bar clears the hover frame, then shows the time there as the hint.
  for (ui::Panel* bar : {&Zeitleiste01, &Zeitleiste02, &Zeitleiste11, &Zeitleiste12}) {
    bind(*bar, MouseDown, to(transport, &player::Transport::Goto_Zeit));
    bind(*bar, MouseMove,
         [this, &transport](ui::Control& sender, ui::ShiftState shift, int x, int y) {
           Form1_onMove(sender, shift, x, y);
           transport.Zeitmerken(sender, shift, x, y);
         });
  }
}

}  // namespace app
