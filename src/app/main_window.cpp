// The main window's layout: every control's place, size, text, hint and looks, and its events.
#include "app/main_window.h"

#include <string>

#include "app/layout_kit.h"
#include "base/numbers.h"
#include "deck/palette.h"
#include "platform/desktop_services.h"
#include "player/format_time.h"
#include "settings/options_dialog.h"
#include "ui/application.h"

namespace app {
namespace {

using layout::addImage;
using layout::addLabel;
using layout::addPanel;
using layout::Look;
using ui::Alignment;
namespace colors = ui::colors;

// Builds the main window in one long initialiser list and hands the finished controls to the
// objects that work on them. The small look helpers choose fonts, colours and flags, the layout
// builders place each control with them, and the result initialises a member. deckTable then
// gathers the controls and state of one deck into a table, and players, mixer, tempo, song saving
// and MIDI share the two tables made this way. The constructor body sets up the window and binds
// the events. The dialogs arrive later through setDialogs, which must come before stepIncrement is
// used.
constexpr const char* Caption = "Corvane 1.3a";
// The hints that more than one control shows stand here, so that a new wording reaches both decks
// at once. A hint without a constant is written in its layout row.
constexpr const char* PitchKnobHint = "Dbl-Click or Right : Set Zero";
constexpr const char* FasterHint = "Left : Play faster / Right :  Pitch Up";
constexpr const char* SlowerHint = "Left : Play slower / Right :  Pitch Down";
constexpr const char* FocusHint = "NUM-0 or STRG-Tab to switch between Songs";
constexpr const char* BpmHint = "left : Click in the Beat; Right : Type in the BPM";
constexpr const char* MonitorHint = "Press for Monitoring this Channel";
constexpr const char* MonitorLampHint =
    "Press the blue button to switch On/Off monitoring for this device";
constexpr const char* CueHint = "Left : jump to Cue-Point / Right: Set Cue-Point";
constexpr const char* CreditLine = "DJ console for two players";

// Looks that recur in the layout.
Look heading() {
  // Each helper starts from a fresh Look, so a row can add to the result without changing another
  // row. The setters return a reference to that temporary, and returning Look by value copies it
  // before it dies; a helper returning Look& would leave the row with a dangling reference.
  return Look().fontColor(colors::Black).bold().align(Alignment::Center);
}
Look bpmCaption() {
  return Look().fontColor(colors::Black).bold().align(Alignment::Right);
}
// The lit texts over the displays. Right alignment makes their last digit fall on the last dim
// digit behind them, as long as both rectangles end at the same x: RestZeit_1 ends at 96 + 41 =
// 137 and Label18 behind it at 104 + 33 = 137. When one of such a pair moves, the other must move
// with it.
Look readout(Alignment alignment = Alignment::Right) {
  return Look().fontColor(palette::Lit).align(alignment);
}
// The unlit segments, mostly a row of eights behind a readout. The alignment is fixed to the
// right, matching readout's default, because a differently aligned text would no longer lie under
// the lit digits. The LOCK labels use the same look with a hint added.
Look dim(ui::Color color = palette::Unlit) {
  return Look().fontColor(color).align(Alignment::Right);
}
// Takes its colour without a default because the lamps start differently: Monitor in Unlit, Play
// in UnlitPlay. The deck table later passes these labels on as monitorLamp and playLamp.
Look lamp(ui::Color color) {
  return dim(color).bold().autoSize();
}
Look displayCaption() {
  return Look().fontColor(palette::Lit).bold().autoSize();
}
// The window's name is made of three labels of equal size and text, set one or two pixels apart:
// gray at 10,250, black at 8,248 and the title colour at 9,250, created in that order. They share
// Caption with the window's own title, so the text changes in one place, but a move has to be made
// in all three rows.
Look title(ui::Color color) {
  return Look().fontColor(color).fontHeight(20).bold().align(Alignment::Center);
}
// One display picture serves rectangles from 57 x 17 to 155 x 89, and an image is drawn unscaled
// unless its look says otherwise, so each of these rows needs this look. The call inside is Look's
// member of the same name, not a recursion.
Look stretched() {
  return Look().stretched();
}
// For the knobs that travel up and down, hence the vertical sizing cursor. The crossfader's knob
// moves sideways and therefore builds its own Look with SizeWE instead of starting from this one.
Look knob(const char* hint) {
  return Look().centred().transparent().cursor(ui::Cursor::SizeNS).hint(hint);
}
Look plain(ui::Color color, const char* hint = "") {
  return Look().color(color).hint(hint);
}
// The height is the font's, in pixels, not the panel's: 8 for the small seek buttons, 10 for the
// skip buttons, 18 for Exit, Info and Options, and 13, the same as a fresh Look, for the rest.
Look button(ui::Color color, ui::Color text, int height = 13) {
  return Look().color(color).fontColor(text).fontHeight(height).bold();
}
Look blueRow(const char* hint) {
  return Look().color(palette::BlueButton).fontColor(colors::White).hint(hint);
}

// The start texts that hold numbers, with the locale's decimal separator so that they read
// back as the numbers they show.
std::string pitchText(char separator) {
  // Gives 0.00 or, in a locale with a decimal comma, 0,00.
  return base::formatFixed(0, 2, separator);
}
std::string bpmText(char separator) {
  return base::formatFixed(100, 3, separator);
}
std::string timeText(char separator) {
  return player::FormatTime(0, true, separator);
}
std::string timeDigits(char separator) {
  // The std::string must come first: a bare literal plus a char would be pointer arithmetic, not
  // joining. With a comma the result is 88:88,88. It has to use the same separator as timeText,
  // since these dim digits lie behind the cue point's lit ones.
  return std::string("88:88") + separator + "88";
}

}  // namespace

// Members are initialised in the order in which the class declares them, whatever the order
// written here, so the declarations must keep several rules. pictures_ and separator_ come before
// the controls that use them. Panel1, Panel2 and the four nudge buttons come before the labels and
// images placed inside them, whose rectangles count from the parent's corner. state_ and the
// controls come before decks_, and decks_ before players_, mixer_, tempo_, songSave_ and midi_.
// card_ also precedes mixer_ and tempo_, and players_ precedes songSave_ and midi_, which ask it
// for its link and transport.
TForm1::TForm1(ui::Application& app, const Outside& outside)
    : ui::Form(app, "Form1"),
      pictures_(paintPictures()),
      separator_(outside.locale.decimalSeparator()),
      Crossfade_bg(addImage(*this, "Crossfade_bg", {224, 272, 145, 30}, pictures_.horizontalTrack,
                            Look().transparent())),
      Image5(addImage(*this, "Image5", {542, 8, 105, 54}, pictures_.display, stretched())),
      Label17(addLabel(*this, "Label17", {608, 46, 25, 16}, "888", dim())),
      Label16(addLabel(*this, "Label16", {560, 46, 25, 16}, "888", dim())),
      Image3(addImage(*this, "Image3", {278, 8, 100, 54}, pictures_.display, stretched())),
      Label14(addLabel(*this, "Label14", {288, 46, 25, 16}, "888", dim())),
      Image1(addImage(*this, "Image1", {16, 8, 98, 54}, pictures_.display, stretched())),
      Label13(addLabel(*this, "Label13", {24, 46, 25, 16}, "888", dim(palette::UnlitPlay))),
      D1_Pitch_bg(addImage(*this, "D1_Pitch_bg", {72, 64, 30, 145}, pictures_.verticalTrack)),
      Image7(addImage(*this, "Image7", {376, 8, 168, 35}, pictures_.displayStrip, stretched())),
      Image6(addImage(*this, "Image6", {112, 8, 168, 35}, pictures_.displayStrip, stretched())),
      Label3(addLabel(*this, "Label3", {24, 22, 39, 16}, "Vol 1", heading())),
      D1_Pitch_value(addLabel(*this, "D1_Pitch_value", {68, 46, 41, 16}, pitchText(separator_),
                              readout(Alignment::Center))),
      D1_Pitch_Regler(addImage(*this, "D1_Pitch_Regler", {75, 126, 25, 16}, pictures_.faderKnob,
                               knob(PitchKnobHint))),
      Label1(addLabel(*this, "Label1", {7, 296, 114, 18}, "Driver Ver. : 0.00",
                      Look().fontColor(palette::VersionText).fontHeight(15).autoSize().hidden())),
      D2_Pitch_value(addLabel(*this, "D2_Pitch_value", {332, 46, 41, 16}, pitchText(separator_),
                              readout(Alignment::Center))),
      D2_Pitch_bg(addImage(*this, "D2_Pitch_bg", {336, 64, 30, 145}, pictures_.verticalTrack)),
      D2_Pitch_Regler(addImage(*this, "D2_Pitch_Regler", {339, 126, 25, 16}, pictures_.faderKnob,
                               knob(PitchKnobHint))),
      Master_Volume(addLabel(*this, "Master_Volume", {608, 46, 25, 16}, "0", readout())),
      Master_bg(addImage(*this, "Master_bg", {608, 64, 30, 145}, pictures_.verticalTrack)),
      Master_Volume_Regler(addImage(*this, "Master_Volume_Regler", {609, 84, 29, 17},
                                    pictures_.faderKnob, knob("Output Volume Fader"))),
      Crossfade_Regler(addImage(
          *this, "Crossfade_Regler", {287, 276, 17, 25}, pictures_.crossfaderKnob,
          Look().cursor(ui::Cursor::SizeWE).hint("Dbl-Click or Right : Center").tag(16448))),
      Label2(addLabel(*this, "Label2", {224, 248, 145, 21}, "Crossfader",
                      Look()
                          .fontColor(colors::Silver)
                          .fontHeight(18)
                          .align(Alignment::Center)
                          .opaque(palette::Window))),
      Vol1(addLabel(*this, "Vol1", {24, 46, 25, 16}, "80", readout())),
      Image2(addImage(*this, "Image2", {24, 64, 30, 145}, pictures_.verticalTrack)),
      Vol1_Regler(addImage(*this, "Vol1_Regler", {27, 91, 25, 16}, pictures_.faderKnob,
                           knob("Device 1 Volume Fader").tag(51))),
      Vol2(addLabel(*this, "Vol2", {288, 46, 25, 16}, "80", readout())),
      Image4(addImage(*this, "Image4", {288, 64, 30, 145}, pictures_.verticalTrack)),
      Vol2_Regler(addImage(*this, "Vol2_Regler", {291, 91, 25, 16}, pictures_.faderKnob,
                           knob("Device 2 Volume Fader").tag(51))),
      Monitor_Volume(addLabel(*this, "Monitor_Volume", {544, 46, 41, 16}, "0", readout())),
      Monitor_bg(addImage(*this, "Monitor_bg", {560, 64, 30, 145}, pictures_.verticalTrack)),
      Monitor_Volume_Regler(addImage(*this, "Monitor_Volume_Regler", {561, 90, 29, 17},
                                     pictures_.faderKnob, knob("Monitor Volume Fader"))),
      Label5(addLabel(*this, "Label5", {608, 22, 33, 16}, "Out", heading())),
      Label6(addLabel(*this, "Label6", {552, 22, 50, 16}, "Monitor", heading())),
      Label7(addLabel(*this, "Label7", {328, 22, 49, 16}, "Pitch 2", heading())),
      Label8(addLabel(*this, "Label8", {290, 22, 33, 16}, "Vol 2", heading())),
      Label9(addLabel(*this, "Label9", {65, 22, 47, 16}, "Pitch 1", heading())),
      Focus_Zeiger1(addLabel(*this, "Focus_Zeiger1", {30, 14, 241, 5}, "",
                             Look().opaque(colors::Black).hint(FocusHint))),
      BPM_Counter1(addLabel(*this, "BPM_Counter1", {176, 22, 49, 17}, bpmText(separator_),
                            Look().align(Alignment::Right).hint(BpmHint).tag(-1))),
      BPM_Counter2(addLabel(*this, "BPM_Counter2", {440, 22, 49, 16}, bpmText(separator_),
                            Look().align(Alignment::Right).tag(-1))),
      Focus_Zeiger2(addLabel(*this, "Focus_Zeiger2", {294, 14, 241, 5}, "",
                             Look().opaque(palette::UnlitPlay).hint(FocusHint))),
      Image10(addImage(*this, "Image10", {48, 216, 57, 17}, pictures_.display, stretched())),
      Image11(addImage(*this, "Image11", {312, 216, 57, 17}, pictures_.display, stretched())),
      Monitor1_Label(addLabel(*this, "Monitor1_Label", {52, 216, 50, 16}, "Monitor",
                              lamp(palette::Unlit).hint(MonitorLampHint))),
      Monitor2_Label(addLabel(*this, "Monitor2_Label", {316, 216, 50, 16}, "Monitor",
                              lamp(palette::Unlit).hint(MonitorLampHint))),
      Label15(addLabel(*this, "Label15", {129, 22, 47, 16}, "BPM:", bpmCaption())),
      LOCK_Label1(addLabel(*this, "LOCK_Label1", {232, 22, 33, 17}, "LOCK", dim().hint(BpmHint))),
      Label21(addLabel(*this, "Label21", {393, 22, 47, 16}, "BPM:", bpmCaption())),
      LOCK_Label2(addLabel(*this, "LOCK_Label2", {496, 22, 33, 17}, "LOCK", dim().hint(BpmHint))),
      Label24(addLabel(*this, "Label24", {8, 280, 193, 17}, CreditLine,
                       Look().fontColor(colors::White).align(Alignment::Center))),
      Label25(addLabel(*this, "Label25", {10, 250, 193, 25}, Caption, title(colors::Gray))),
      Label26(addLabel(*this, "Label26", {8, 248, 193, 25}, Caption, title(colors::Black))),
      Label23(addLabel(*this, "Label23", {9, 250, 193, 25}, Caption, title(palette::Title))),

      BPM_Edit(add<ui::EditBox>("BPM_Edit")),
      Panel1(addPanel(*this, "Panel1", {119, 88, 155, 89}, "", plain(palette::Deck1Display))),
      Skip_fw2(addPanel(*this, "Skip_fw2", {515, 184, 22, 25}, ">|",
                        button(palette::SteelButton, colors::White, 10).hint("Skip forward"))),
      Skip_bw2(addPanel(*this, "Skip_bw2", {489, 184, 22, 25}, "|<",
                        button(palette::SteelButton, colors::White, 10).hint("Skip backward"))),
      Skip_fw1(addPanel(*this, "Skip_fw1", {252, 184, 22, 25}, ">|",
                        button(palette::SteelButton, colors::White, 10).hint("Skip forward"))),
      Skip_bw1(addPanel(*this, "Skip_bw1", {226, 184, 22, 25}, "|<",
                        button(palette::SteelButton, colors::White, 10).hint("Skip backward"))),
      D1_Faster_button(addPanel(*this, "D1_Faster_button", {104, 104, 13, 25}, "",
                                plain(palette::NudgeButton, FasterHint))),
      Exit_Panel(addPanel(*this, "Exit_Panel", {560, 248, 81, 57}, "EXIT",
                          button(palette::RedButton, colors::WindowText, 18)
                              .hint("Do you really want to Quit???"))),
      Info_Panel(addPanel(*this, "Info_Panel", {464, 280, 81, 25}, "Info",
                          button(palette::BlueButton, colors::White, 18))),
      Options_Panel(addPanel(
          *this, "Options_Panel", {464, 248, 81, 25}, "Options",
          button(palette::GreenButton, colors::Black, 18).hint("Rightclick : SWAP WINAMP's"))),
      D1_slower_button(addPanel(*this, "D1_slower_button", {104, 136, 13, 25}, "",
                                plain(palette::NudgeButton, SlowerHint))),
      D2_Faster_button(addPanel(*this, "D2_Faster_button", {368, 104, 13, 25}, "",
                                plain(palette::NudgeButton, FasterHint))),
      D2_slower_button(addPanel(*this, "D2_slower_button", {368, 136, 13, 25}, "",
                                plain(palette::NudgeButton, SlowerHint))),
      Monitor1_Panel(addPanel(*this, "Monitor1_Panel", {24, 216, 17, 17}, "",
                              plain(palette::BlueButton, MonitorHint))),
      Monitor2_Panel(addPanel(*this, "Monitor2_Panel", {288, 216, 17, 17}, "",
                              plain(palette::BlueButton, MonitorHint))),
      Panel2(addPanel(*this, "Panel2", {384, 88, 153, 89}, "", plain(colors::Navy))),
      Cue_button1(addPanel(
          *this, "Cue_button1", {120, 184, 25, 25}, "Cue",
          button(palette::RedButton, colors::White).align(Alignment::Right).hint(CueHint))),
      PlayButton1(addPanel(*this, "PlayButton1", {150, 184, 41, 25}, "Play",
                           button(palette::BlueButton, colors::White).hint("Play"))),
      Vorlauf1(addPanel(*this, "Vorlauf1", {258, 72, 16, 15}, ">",
                        button(palette::SteelButton, colors::White, 8).hint("Forward 5 sec"))),
      Ruecklauf1(addPanel(*this, "Ruecklauf1", {119, 72, 16, 15}, "<",
                          button(palette::SteelButton, colors::White, 8).hint("Rewind 5 sec"))),
      Pause_button1(addPanel(*this, "Pause_button1", {196, 184, 25, 25}, "||",
                             button(palette::GreenButton, colors::Black).hint("Pause"))),
      Vorlauf2(addPanel(*this, "Vorlauf2", {522, 72, 15, 15}, ">",
                        button(palette::SteelButton, colors::White, 8).hint("Forward 5 sec"))),
      Ruecklauf2(addPanel(*this, "Ruecklauf2", {384, 72, 15, 15}, "<",
                          button(palette::SteelButton, colors::White, 8).hint("Rewind 5 sec"))),
      Pause_button2(addPanel(*this, "Pause_button2", {460, 184, 25, 25}, "||",
                             button(palette::GreenButton, colors::Black).hint("Pause"))),
      PlayButton2(addPanel(*this, "PlayButton2", {414, 184, 41, 25}, "Play",
                           button(palette::BlueButton, colors::White).hint("Play"))),
      Cue_button2(addPanel(
          *this, "Cue_button2", {384, 184, 25, 25}, "Cue",
          button(palette::RedButton, colors::White).align(Alignment::Right).hint(CueHint))),
      Cue1_vor(addPanel(*this, "Cue1_vor", {138, 216, 17, 17}, ">",
                        plain(palette::CueStepButton, "Cuepoint +0.01 s"))),
      Cue1_rueck(addPanel(*this, "Cue1_rueck", {120, 216, 17, 17}, "<",
                          plain(palette::CueStepButton, "Cuepoint -0.01 s"))),
      Cue2_vor(addPanel(*this, "Cue2_vor", {402, 216, 17, 17}, ">",
                        plain(palette::CueStepButton, "Cuepoint +0.01 s"))),
      Cue2_rueck(addPanel(*this, "Cue2_rueck", {384, 216, 17, 17}, "<",
                          plain(palette::CueStepButton, "Cuepoint -0.01 s"))),
      Scan(add<ui::PushButton>("Scan")),
      Zeitleiste01(
          addPanel(*this, "Zeitleiste01", {136, 72, 121, 15}, "", plain(palette::BarTrack))),
      Zeitleiste02(
          addPanel(*this, "Zeitleiste02", {400, 72, 121, 15}, "", plain(palette::BarTrack))),
      Zeitleiste11(addPanel(*this, "Zeitleiste11", {136, 72, 1, 15}, "", plain(palette::BarFill))),
      Zeitleiste12(addPanel(*this, "Zeitleiste12", {400, 72, 1, 15}, "", plain(palette::BarFill))),
      Lock1(addPanel(*this, "Lock1", {120, 48, 57, 16}, "<un>lock", blueRow("Locks the BPM"))),
      Save1(addPanel(*this, "Save1", {180, 48, 49, 16}, "SAVE", blueRow("Save BPM for this song"))),
      To_Device2(addPanel(*this, "To_Device2", {232, 48, 41, 16}, "--->",
                          blueRow("Adjust Pitch of Channel 2 to my BPM"))),
      lock2(addPanel(*this, "lock2", {480, 48, 57, 16}, "<un>lock", blueRow("Locks the BPM"))),
      Save2(addPanel(*this, "Save2", {428, 48, 49, 16}, "SAVE", blueRow("Save BPM for this song"))),
      To_Device1(addPanel(*this, "To_Device1", {384, 48, 41, 16}, "<---",
                          blueRow("Adjust Pitch of Channel 1 to my BPM"))),

      Image8(addImage(Panel1, "Image8", {0, 0, 155, 89}, pictures_.display, stretched())),
      Label22(addLabel(Panel1, "Label22", {80, 24, 57, 16}, timeDigits(separator_), dim())),
      Label18(addLabel(Panel1, "Label18", {104, 71, 33, 16}, "88:88", dim())),
      RestZeit_1(addLabel(Panel1, "RestZeit_1", {96, 71, 41, 16}, "0:00", readout())),
      Zeit_1(addLabel(Panel1, "Zeit_1", {56, 40, 81, 33}, timeText(separator_),
                      readout().fontHeight(23))),
      Play_1(addLabel(Panel1, "Play_1", {12, 48, 27, 16}, "Play", lamp(palette::UnlitPlay))),
      CuePoint1(addLabel(Panel1, "CuePoint1", {88, 24, 49, 16}, timeText(separator_), readout())),
      SongName1(addLabel(Panel1, "SongName1", {1, 4, 153, 16}, "SongName1",
                         Look().align(Alignment::Center))),
      Label4(addLabel(Panel1, "Label4", {12, 24, 70, 16}, "Cue Point :", displayCaption())),
      Label10(addLabel(Panel1, "Label10", {12, 71, 72, 16}, "remaining :", displayCaption())),

      Image9(addImage(Panel2, "Image9", {0, 0, 153, 89}, pictures_.display, stretched())),
      Label20(addLabel(Panel2, "Label20", {104, 71, 33, 16}, "88:88", dim())),
      Label19(addLabel(Panel2, "Label19", {80, 24, 57, 16}, timeDigits(separator_), dim())),
      RestZeit_2(addLabel(Panel2, "RestZeit_2", {96, 71, 41, 16}, "0:00", readout())),
      Zeit_2(addLabel(Panel2, "Zeit_2", {56, 40, 81, 33}, timeText(separator_),
                      readout().fontHeight(23))),
      Play_2(addLabel(Panel2, "Play_2", {12, 48, 27, 16}, "Play", lamp(palette::UnlitPlay))),
      CuePoint2(addLabel(Panel2, "CuePoint2", {80, 24, 57, 16}, timeText(separator_), readout())),
      SongName2(addLabel(Panel2, "SongName2", {1, 4, 151, 16}, "SongName2",
                         Look().align(Alignment::Center))),
      Label11(addLabel(Panel2, "Label11", {12, 24, 70, 16}, "Cue Point :", displayCaption())),
      Label12(addLabel(Panel2, "Label12", {12, 71, 72, 16}, "remaining :", displayCaption())),

      Bild_hoch_D1(addImage(D1_Faster_button, "Bild_hoch_D1", {0, 0, 15, 25}, pictures_.upArrow)),
      Bild_runter_D1(
          addImage(D1_slower_button, "Bild_runter_D1", {0, 0, 17, 25}, pictures_.downArrow)),
      Bild_hoch_D2(addImage(D2_Faster_button, "Bild_hoch_D2", {0, 0, 13, 25}, pictures_.upArrow)),
      Bild_runter_D2(
          addImage(D2_slower_button, "Bild_runter_D2", {0, 0, 17, 25}, pictures_.downArrow)),

      Play_Anzeige(app, "Play_Anzeige", 100, true),
      Pause_blinken(app, "Pause_blinken", 300, false),
      outside_(outside),
      songs_(outside.files, library::SongFileName, library::BriefLockWaitMs, outside.fileNotice),
      frames_(*this, state_.HoverControl),
      card_(outside.driver, state_.DriverHandle, state_.DriverCardId),
      decks_{deckTable(1), deckTable(2)},
      players_(outside.windows, app, songs_,
               {.deck1 = decks_.deck1,
                .deck2 = decks_.deck2,
                .pauseBlinken = Pause_blinken,
                .decimalSeparator = separator_,
                .trackTempo = outside.trackTempo},
               Scan),
      mixer_(state_, decks_,
             {.masterKnob = Master_Volume_Regler,
              .masterText = Master_Volume,
              .monitorKnob = Monitor_Volume_Regler,
              .monitorText = Monitor_Volume,
              .crossfadeKnob = Crossfade_Regler},
             card_),
      tempo_(state_, decks_, {.form1 = *this, .bpmEdit = BPM_Edit}, card_, app.clock(),
             outside.localClock, separator_),
      songSave_(decks_, players_.link(), songs_, separator_),
      midi_({.app = app,
             .decks = decks_,
             .knobs = {.master = Master_Volume_Regler,
                       .monitor = Monitor_Volume_Regler,
                       .crossfade = Crossfade_Regler},
             .mixer = mixer_,
             .tempo = tempo_,
             .transport = players_.transport(),
             .saveSong = [this](const deck::Deck& deck) { saveSong(deck); }},
            nullptr),
      midiFile_(outside.files, ""),
      midiReport_(app, "midiReport", 1, false) {
  // Both calls wait for the body, where every member exists. The events are bound a single time,
  // here: app::bind throws SlotBoundTwice for a slot that already holds a handler.
  setUpWindow();
  bindEvents();
}

// Sets what the layout rows cannot: the form's own properties, and the place and looks of BPM_Edit
// and Scan, which add<> creates with nothing but a name.
void TForm1::setUpWindow() {
  setCaption(Caption);
  // The rows are written in pixels for this size, and nothing here rearranges them for another.
  // The rightmost control, Image5, ends at 542 + 105 = 647 and the lowest, Label1, at 296 + 18 =
  // 314, so little room is left before 654 and 318.
  setClientSize(654, 318);
  setCentred(true);
  setBorder(ui::BorderStyle::SingleFixed);
  // DrawFrame erases a button's frame by drawing it again in the window's colour, so this must be
  // the colour really seen around the buttons. Label2 fills its rectangle with the same palette
  // entry and would stand out as a box if only one of the two changed.
  setColor(palette::Window);
  setFont(ui::Font{});
  setKeyPreview(true);
  setShowHints(true);
  setIcon(pictures_.icon);

  // The rectangle overlaps the credit line in Label24, which begins at y 280 while this field
  // reaches down to 290. It starts hidden, and tempo_ receives it together with the form.
  BPM_Edit.setBounds({8, 272, 153, 18});
  BPM_Edit.setColor(palette::UnlitPlay);
  BPM_Edit.setTabStop(false);
  BPM_Edit.setVisible(false);

  // Lies exactly over the transport buttons of both decks: from Cue_button1 at x 120 to the end of
  // Skip_fw2 at 515 + 22 = 537, with the same top and height. If that row moves, this rectangle
  // must follow. Unlike BPM_Edit it is not hidden here; players_ has been given the button.
  Scan.setBounds({120, 184, 417, 25});
  Scan.setCaption("Please start two sessions of WinAmp, then click HERE");
  Scan.setTabStop(false);
}

// The dialogs cannot be constructor arguments, because Optionen is itself built from this form's
// state and so comes after it. Only their addresses are kept; Console owns both. It declares them
// after Form1, so they are destroyed first, and nothing that runs during this form's destruction
// may use the pointers.
void TForm1::setDialogs(ui::Form& info, settings::TOptionen& optionen) {
  info_ = &info;
  optionen_ = &optionen;
}

// Asks the options dialog at each call instead of keeping a copy of the value. setDialogs must
// have run before, since the pointer is followed without a check.
int TForm1::stepIncrement() const {
  return optionen_->increment();
}

// The one place where a deck's roles meet the layout's names.
deck::Deck TForm1::deckTable(int number) {
  // Any number other than 1 yields the second deck's table; the constructor asks for 1 and 2 only.
  const bool one = number == 1;
  // The channel counts from zero, so deck 1 has channel 0 and deck 2 channel 1. Both arms of each
  // choice name existing objects of one type, so the choice is that object itself and a reference
  // can bind to it. The designated names must stay in the order in which deck::Deck declares them.
  // Two pairs are easily confused: a deck's matchButton is the one that adjusts its own pitch, so
  // deck 1 gets To_Device1, which stands on deck 2's side; and in the Zeitleiste names the last
  // digit is the deck, the first tells track (0) from fill (1).
  return {.number = number,
          .channel = static_cast<std::uint16_t>(number - 1),
          .window = one ? state_.PlayerWindow1 : state_.PlayerWindow2,
          .pitchRatio = one ? state_.PitchRatio1 : state_.PitchRatio2,
          .monitorOn = one ? state_.MonitorOn1 : state_.MonitorOn2,
          .channelWord = one ? state_.ChannelWord1 : state_.ChannelWord2,
          .xfadeLevel = one ? state_.XfadeLevel1 : state_.XfadeLevel2,
          .volumeAnchor = one ? state_.DragAnchorVol1 : state_.DragAnchorVol2,
          .pitchAnchor = one ? state_.DragAnchorPitch1 : state_.DragAnchorPitch2,
          .saveRecord = one ? state_.SaveRecord1 : state_.SaveRecord2,
          .tempoAwaited = one ? state_.TempoAwaited1 : state_.TempoAwaited2,
          .volumeKnob = one ? Vol1_Regler : Vol2_Regler,
          .volumeText = one ? Vol1 : Vol2,
          .monitorPanel = one ? Monitor1_Panel : Monitor2_Panel,
          .monitorLamp = one ? Monitor1_Label : Monitor2_Label,
          .pitchTrack = one ? D1_Pitch_bg : D2_Pitch_bg,
          .pitchKnob = one ? D1_Pitch_Regler : D2_Pitch_Regler,
          .pitchText = one ? D1_Pitch_value : D2_Pitch_value,
          .fasterButton = one ? D1_Faster_button : D2_Faster_button,
          .slowerButton = one ? D1_slower_button : D2_slower_button,
          .fasterArrow = one ? Bild_hoch_D1 : Bild_hoch_D2,
          .slowerArrow = one ? Bild_runter_D1 : Bild_runter_D2,
          .focusBar = one ? Focus_Zeiger1 : Focus_Zeiger2,
          .bpm = one ? BPM_Counter1 : BPM_Counter2,
          .lock = one ? LOCK_Label1 : LOCK_Label2,
          .lockButton = one ? Lock1 : lock2,
          .matchButton = one ? To_Device1 : To_Device2,
          .bar = one ? Zeitleiste01 : Zeitleiste02,
          .barFill = one ? Zeitleiste11 : Zeitleiste12,
          .time = one ? Zeit_1 : Zeit_2,
          .remaining = one ? RestZeit_1 : RestZeit_2,
          .songName = one ? SongName1 : SongName2,
          .cuePoint = one ? CuePoint1 : CuePoint2,
          .playLamp = one ? Play_1 : Play_2,
          .pauseButton = one ? Pause_button1 : Pause_button2,
          .playButton = one ? PlayButton1 : PlayButton2,
          .cueButton = one ? Cue_button1 : Cue_button2,
          .cueForward = one ? Cue1_vor : Cue2_vor,
          .cueBack = one ? Cue1_rueck : Cue2_rueck,
          .forward = one ? Vorlauf1 : Vorlauf2,
          .rewind = one ? Ruecklauf1 : Ruecklauf2,
          .skipForward = one ? Skip_fw1 : Skip_fw2,
          .skipBack = one ? Skip_bw1 : Skip_bw2,
          .saveButton = one ? Save1 : Save2};
}

}  // namespace app
