// The main window Form1: every control of the console, the deck state and the handlers' wiring.
#pragma once

#include <cstdint>

#include "app/frames.h"
#include "app/outside.h"
#include "app/pictures.h"
#include "deck/deck.h"
#include "deck/deck_state.h"
#include "driver/driver_link.h"
#include "library/song_file.h"
#include "library/song_save.h"
#include "midi/controller.h"
#include "midi/mapping_file.h"
#include "mixer/mixer.h"
#include "player/player_remote.h"
#include "tempo/tempo.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace settings {
class TOptionen;
}  // namespace settings

namespace app {

// The controls are public and named as the layout names them; they are declared, and so
// created, in drawing order: the window's images and labels first drawn first, then its
// panels, push button and edit box bottom first, then the children of the panels.
class TForm1 final : public ui::Form {
  // Made before the controls that show them and the texts that hold numbers.
  Pictures pictures_;
  char separator_ = ',';

 public:
  TForm1(ui::Application& app, const Outside& outside);

  deck::DeckState& state() { return state_; }
  const deck::DeckState& state() const { return state_; }
  // The about box and the options dialog, created after this window; shown by its buttons. The
  // dialog's key increment sizes the pitch steps.
  void setDialogs(ui::Form& info, settings::TOptionen& optionen);

  // Images and labels of the window, first drawn first.
  ui::Image& Crossfade_bg;
  ui::Image& Image5;
  ui::Label& Label17;
  ui::Label& Label16;
  ui::Image& Image3;
  ui::Label& Label14;
  ui::Image& Image1;
  ui::Label& Label13;
  ui::Image& D1_Pitch_bg;
  ui::Image& Image7;
  ui::Image& Image6;
  ui::Label& Label3;
  ui::Label& D1_Pitch_value;
  ui::Image& D1_Pitch_Regler;
  ui::Label& Label1;
  ui::Label& D2_Pitch_value;
  ui::Image& D2_Pitch_bg;
  ui::Image& D2_Pitch_Regler;
  ui::Label& Master_Volume;
  ui::Image& Master_bg;
  ui::Image& Master_Volume_Regler;
  ui::Image& Crossfade_Regler;
  ui::Label& Label2;
  ui::Label& Vol1;
  ui::Image& Image2;
  ui::Image& Vol1_Regler;
  ui::Label& Vol2;
  ui::Image& Image4;
  ui::Image& Vol2_Regler;
  ui::Label& Monitor_Volume;
  ui::Image& Monitor_bg;
  ui::Image& Monitor_Volume_Regler;
  ui::Label& Label5;
  ui::Label& Label6;
  ui::Label& Label7;
  ui::Label& Label8;
  ui::Label& Label9;
  ui::Label& Focus_Zeiger1;
  ui::Label& BPM_Counter1;
  ui::Label& BPM_Counter2;
  ui::Label& Focus_Zeiger2;
  ui::Image& Image10;
  ui::Image& Image11;
  ui::Label& Monitor1_Label;
  ui::Label& Monitor2_Label;
  ui::Label& Label15;
  ui::Label& LOCK_Label1;
  ui::Label& Label21;
  ui::Label& LOCK_Label2;
  ui::Label& Label24;
  ui::Label& Label25;
  ui::Label& Label26;
  ui::Label& Label23;

  // Panels, the push button and the edit box of the window, bottom first.
  ui::EditBox& BPM_Edit;
  ui::Panel& Panel1;
  ui::Panel& Skip_fw2;
  ui::Panel& Skip_bw2;
  ui::Panel& Skip_fw1;
  ui::Panel& Skip_bw1;
  ui::Panel& D1_Faster_button;
  ui::Panel& Exit_Panel;
  ui::Panel& Info_Panel;
  ui::Panel& Options_Panel;
  ui::Panel& D1_slower_button;
  ui::Panel& D2_Faster_button;
  ui::Panel& D2_slower_button;
  ui::Panel& Monitor1_Panel;
  ui::Panel& Monitor2_Panel;
  ui::Panel& Panel2;
  ui::Panel& Cue_button1;
  ui::Panel& PlayButton1;
  ui::Panel& Vorlauf1;
  ui::Panel& Ruecklauf1;
  ui::Panel& Pause_button1;
  ui::Panel& Vorlauf2;
  ui::Panel& Ruecklauf2;
  ui::Panel& Pause_button2;
  ui::Panel& PlayButton2;
  ui::Panel& Cue_button2;
  ui::Panel& Cue1_vor;
  ui::Panel& Cue1_rueck;
  ui::Panel& Cue2_vor;
  ui::Panel& Cue2_rueck;
  ui::PushButton& Scan;
  ui::Panel& Zeitleiste01;
  ui::Panel& Zeitleiste02;
  ui::Panel& Zeitleiste11;
  ui::Panel& Zeitleiste12;
  ui::Panel& Lock1;
  ui::Panel& Save1;
  ui::Panel& To_Device2;
  ui::Panel& lock2;
  ui::Panel& Save2;
  ui::Panel& To_Device1;

  // Inside deck 1's display panel, first drawn first.
  ui::Image& Image8;
  ui::Label& Label22;
  ui::Label& Label18;
  ui::Label& RestZeit_1;
  ui::Label& Zeit_1;
  ui::Label& Play_1;
  ui::Label& CuePoint1;
  ui::Label& SongName1;
  ui::Label& Label4;
  ui::Label& Label10;
  // Inside deck 2's display panel, the same roles in the same order.
  ui::Image& Image9;
  ui::Label& Label20;
  ui::Label& Label19;
  ui::Label& RestZeit_2;
  ui::Label& Zeit_2;
  ui::Label& Play_2;
  ui::Label& CuePoint2;
  ui::Label& SongName2;
  ui::Label& Label11;
  ui::Label& Label12;
  // The arrow pictures covering the nudge buttons.
  ui::Image& Bild_hoch_D1;
  ui::Image& Bild_runter_D1;
  ui::Image& Bild_hoch_D2;
  ui::Image& Bild_runter_D2;

  // The status poll, every 100 ms from the start; the pause blinking, every 300 ms while a
  // deck is paused.
  ui::Timer Play_Anzeige;
  ui::Timer Pause_blinken;

  // Start-up and shutdown.
  void Form_Init(ui::Control& sender);
  void Form_Ende(ui::Control& sender);
  void Exit_PanelClick(ui::Control& sender);
  void Info_ButtonClick(ui::Control& sender);
  void Options_ButtonClick(ui::Control& sender);

  // The button frames.
  void Rahmen1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  void Rahmen2(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Form1_onMove(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // The frames of the nudge buttons, drawn round the button an arrow picture covers: at a press
  // or release the hover rule and, for a bend, the pressed frame; at a move the frame as Rahmen1
  // draws it.
  void nudgeFrame(ui::Control& sender, ui::ShiftState shift);
  void D1_Faster(ui::Control& sender, ui::ShiftState shift, int x, int y);

  // The controllers' ports and the mapping file's name (see Console::useMidi).
  void useMidi(platform::MidiPorts* ports, const std::string& mappingFile);
  // The MIDI controller. Loads the mapping file (or the default mapping) and lights the lamps;
  // the lines that cannot be read are reported once, together, after the others are in use and
  // once the console is on the screen.
  void startMidi();
  // What the controllers sent since the last call, acted on; the host calls it on the console's
  // thread whenever the ports received something.
  void midiArrived();
  // Learn mode, with its sign in the window's caption while it runs; Ctrl+L starts and ends it.
  void setMidiLearning(bool on);
  bool midiLearning() const { return midi_.learning(); }

  // Both decks' tables, built once from the controls and the deck state.
  const deck::Decks& decks() const { return decks_; }
  // The subsystems, whose handlers the event table binds.
  player::PlayerRemote& players() { return players_; }
  mixer::Mixer& mixer() { return mixer_; }
  tempo::Tempo& tempo() { return tempo_; }

 private:
  void setUpWindow();
  // The event table, one subsystem at a time.
  void bindEvents();
  void bindWindow();
  void bindMixer();
  void bindTempo();
  void bindPitchFaders();
  void bindNudges();
  void bindSongSave();
  // SAVE of the deck's song, run by its button and by the controller.
  void saveSong(const deck::Deck& deck);
  void bindPlayers();
  // A framed panel's move and press: Rahmen1 and Rahmen2.
  void bindFramed(ui::Panel& panel);
  deck::Deck deckTable(int number);
  // The options dialog's key increment, read at every step.
  int stepIncrement() const;
  // A press while learning: the control takes the part last moved, and the file keeps it;
  // true when the press is taken (learning, on this window).
  bool learnFrom(ui::Control& pressed, ui::MouseButton button);
  void showLearning();

  Outside outside_;
  deck::DeckState state_;
  library::SongFile songs_;
  ButtonFrames frames_;
  driver::Card card_;
  deck::Decks decks_;
  player::PlayerRemote players_;
  mixer::Mixer mixer_;
  tempo::Tempo tempo_;
  library::SongSave songSave_;
  midi::Controller midi_;
  midi::MappingFile midiFile_;
  ui::Timer midiReport_;  // the mapping file's report, once, when the loop first runs timers
  ui::Form* info_ = nullptr;
  settings::TOptionen* optionen_ = nullptr;
};

}  // namespace app
