// The main window's event table: which handler each event of each control calls, bound once per
// slot, one subsystem at a time.
#include <cstdint>
#include <initializer_list>

#include "app/main_window.h"
#include "player/player_link.h"
#include "ui/application.h"
#include "ui/event_binding.h"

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
  ui::bind(panel, ui::MouseMove, ui::to(*this, &TForm1::Rahmen1));
  ui::bind(panel, ui::MouseDown, ui::to(*this, &TForm1::Rahmen2));
}

// The window's own buttons and the controls whose move clears the hover frame.
void TForm1::bindWindow() {
  ui::bind(*this, ui::Show, ui::to(*this, &TForm1::Form_Init));
  ui::bind(*this, ui::Close, ui::to(*this, &TForm1::Form_Ende));
  ui::bind(Exit_Panel, ui::Click, ui::to(*this, &TForm1::Exit_PanelClick));
  bindFramed(Exit_Panel);
  ui::bind(Info_Panel, ui::Click, ui::to(*this, &TForm1::Info_ButtonClick));
  bindFramed(Info_Panel);
  ui::bind(Options_Panel, ui::Click, ui::to(*this, &TForm1::Options_ButtonClick));
  ui::bind(Options_Panel, ui::MouseMove, ui::to(*this, &TForm1::Rahmen1));
  // After its press frame, a press with exactly the right button swaps the players.
  ui::bind(Options_Panel, ui::MouseDown,
           [this](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y) {
             Rahmen2(sender, button, shift, x, y);
             if (exactlyRight(shift))
               player::SwapPlayers(state_.PlayerWindow1, state_.PlayerWindow2);
           });
  for (ui::Control* clearing :
       Controls{this, &Crossfade_bg, &D1_Pitch_bg, &D2_Pitch_bg, &Master_bg, &Monitor_bg, &Image4,
                &Label1, &Label2, &BPM_Counter1, &BPM_Counter2, &LOCK_Label1, &LOCK_Label2, &Panel1,
                &Panel2, &Zeit_1, &Zeit_2, &RestZeit_1, &RestZeit_2})
    ui::bind(*clearing, ui::MouseMove, ui::to(*this, &TForm1::Form1_onMove));
}

void TForm1::bindMixer() {
  mixer::VolumeFaders& volume = mixer_.faders();
  mixer::Crossfader& crossfader = mixer_.crossfader();
  for (ui::Control* knob :
       Controls{&Vol1_Regler, &Vol2_Regler, &Monitor_Volume_Regler, &Master_Volume_Regler}) {
    ui::bind(*knob, ui::MouseDown, ui::to(volume, &mixer::VolumeFaders::ReglerMouseDown));
    ui::bind(*knob, ui::MouseMove, ui::to(volume, &mixer::VolumeFaders::Vol_Regler));
  }
  ui::bind(Crossfade_Regler, ui::DblClick, ui::to(crossfader, &mixer::Crossfader::Cross_Center));
  ui::bind(Crossfade_Regler, ui::MouseDown, ui::to(crossfader, &mixer::Crossfader::Cross_Center2));
  ui::bind(Crossfade_Regler, ui::MouseMove,
           ui::to(crossfader, &mixer::Crossfader::Crossfade_regler1));
  for (ui::Panel* monitor : {&Monitor1_Panel, &Monitor2_Panel}) {
    ui::bind(*monitor, ui::Click, ui::to(crossfader, &mixer::Crossfader::Monitor));
    ui::bind(*monitor, ui::DblClick, ui::to(crossfader, &mixer::Crossfader::Monitor));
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
    ui::bind(*label, ui::MouseDown,
             [this, &counter](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                              int x, int y) {
               counter.BPM_CounterMouseDown(sender, button, shift, x, y,
                                            application().inputTimeMs());
             });
  }
  ui::bind(BPM_Edit, ui::Exit, ui::to(counter, &tempo::BpmCounter::BPM_EditExit));
  ui::bind(BPM_Edit, ui::KeyPress, ui::to(counter, &tempo::BpmCounter::BPM_EditKeyPress));
  for (ui::Panel* lockButton : {&Lock1, &lock2}) {
    ui::bind(*lockButton, ui::Click, ui::to(lock, &tempo::BpmLock::LockClick));
    bindFramed(*lockButton);
  }
  for (ui::Panel* match : {&To_Device1, &To_Device2}) {
    ui::bind(*match, ui::Click, ui::to(tempo_.match(), &tempo::TempoMatch::Pitch_uebertragen));
    bindFramed(*match);
  }
  // FKeyDown, Form1's key preview: tempo's switch and steps by the key increment; a step's
  // right press on a nudge button takes the hover rule, and Space pauses the keyboard's deck.
  // Ctrl+L, which no handler of the console looks at, starts and ends MIDI learn mode.
  ui::bind(*this, ui::KeyDown,
           [this](ui::Control& sender, std::uint16_t& key, ui::ShiftState shift) {
             if (key == 'L' && shift == ui::ShiftState(ui::Shift::Ctrl))
               setMidiLearning(!midiLearning());
             const tempo::KeyOutcome outcome =
                 tempo_.keys().FKeyDown(sender, key, shift, stepIncrement());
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
  ui::bind(D1_Pitch_bg, ui::DblClick, ui::to(pitch, &tempo::PitchFaders::D1_Center));
  ui::bind(D1_Pitch_Regler, ui::MouseMove, ui::to(pitch, &tempo::PitchFaders::D1_Pitch_regler1));
  ui::bind(D2_Pitch_Regler, ui::MouseMove, ui::to(pitch, &tempo::PitchFaders::D2_Pitch_Regler1));
  // Center, a press on a pitch knob: a right press centres the deck, the mixer anchors the
  // idle drags, then the BPM follow runs, whatever the button. The knobs' double click centres
  // after the follow of its second press, which so runs with the ratio as it was.
  for (ui::Image* knob : {&D1_Pitch_Regler, &D2_Pitch_Regler}) {
    ui::bind(*knob, ui::MouseDown,
             [&pitch, &volume, &lock](ui::Control& sender, ui::MouseButton button,
                                      ui::ShiftState shift, int x, int y) {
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
    ui::bind(*nudge, ui::MouseDown, pressOrRelease);
    ui::bind(*nudge, ui::MouseUp, pressOrRelease);
    ui::bind(*nudge, ui::MouseMove, ui::to(*this, &TForm1::D1_Faster));
  }
}

// The song save: a song stored locks its deck.
void TForm1::saveSong(const deck::Deck& deck) {
  ui::Panel& save = deck.saveButton;
  songSave_.SaveClick(save, [&lock = tempo_.lock(), &save] { lock.LockSaved(save); });
}

void TForm1::bindSongSave() {
  for (ui::Panel* save : {&Save1, &Save2}) {
    ui::bind(*save, ui::Click, [this](ui::Control& sender) {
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
  ui::bind(Scan, ui::Click, ui::to(players_.search(), &player::PlayerSearch::ScanClick));
  // Each tick first sends again what found no 16-bit block since, so that the card catches up
  // with the console within a tick once blocks can be had again. Then a tempo detected from a
  // deck's track shows as a recalled one, its deck locked. The controller's lamps follow the
  // console's at each tick and blink.
  ui::bind(Play_Anzeige, ui::Tick, [this](ui::Timer& sender) {
    card_.SendOwed();
    players_.poll().Play_Zeit(sender);
    if (outside_.trackTempo != nullptr) tempo_.counter().ShowDetected(*outside_.trackTempo);
    midi_.showLamps();
  });
  ui::bind(Pause_blinken, ui::Tick, [this, &transport](ui::Timer& sender) {
    transport.Blinken(sender);
    midi_.showLamps();
  });
  ui::bind(PlayButton1, ui::Click, ui::to(transport, &player::Transport::Play));
  ui::bind(PlayButton2, ui::Click, ui::to(transport, &player::Transport::Play));
  ui::bind(Pause_button1, ui::Click, ui::to(transport, &player::Transport::Pause));
  ui::bind(Pause_button2, ui::Click, ui::to(transport, &player::Transport::Pause_button2Click));
  for (ui::Panel* cue : {&Cue_button1, &Cue_button2}) {
    ui::bind(*cue, ui::Click, ui::to(transport, &player::Transport::Cue_buttonClick));
    ui::bind(*cue, ui::MouseMove, ui::to(*this, &TForm1::Rahmen1));
    // After its press frame, a press with exactly the right button sets the cue point.
    ui::bind(*cue, ui::MouseDown,
             [this, &transport](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                                int x, int y) {
               Rahmen2(sender, button, shift, x, y);
               if (exactlyRight(shift)) transport.Set_Cue(sender);
             });
  }
  for (ui::Panel* step : {&Cue1_vor, &Cue1_rueck, &Cue2_vor, &Cue2_rueck})
    ui::bind(*step, ui::Click, ui::to(transport, &player::Transport::Cue_verstellen));
  for (ui::Panel* step : {&Vorlauf1, &Ruecklauf1, &Vorlauf2, &Ruecklauf2})
    ui::bind(*step, ui::Click, ui::to(transport, &player::Transport::Spulen_Click));
  for (ui::Panel* skip : {&Skip_fw1, &Skip_bw1, &Skip_fw2, &Skip_bw2})
    ui::bind(*skip, ui::Click, ui::to(transport, &player::Transport::Skip));
  for (ui::Panel* framed : {&PlayButton1, &PlayButton2, &Pause_button1, &Pause_button2, &Cue1_vor,
                            &Cue1_rueck, &Cue2_vor, &Cue2_rueck, &Vorlauf1, &Ruecklauf1, &Vorlauf2,
                            &Ruecklauf2, &Skip_fw1, &Skip_bw1, &Skip_fw2, &Skip_bw2})
    bindFramed(*framed);
  // A move over a position bar clears the hover frame, then shows the time there as the hint.
  for (ui::Panel* bar : {&Zeitleiste01, &Zeitleiste02, &Zeitleiste11, &Zeitleiste12}) {
    ui::bind(*bar, ui::MouseDown, ui::to(transport, &player::Transport::Goto_Zeit));
    ui::bind(*bar, ui::MouseMove,
             [this, &transport](ui::Control& sender, ui::ShiftState shift, int x, int y) {
               Form1_onMove(sender, shift, x, y);
               transport.Zeitmerken(sender, shift, x, y);
             });
  }
}

}  // namespace app
