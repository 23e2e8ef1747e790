// The tempo subsystem's handlers.
#include "tempo/tempo.h"

namespace tempo {

Tempo::Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
             const driver::Card& card, platform::LocalClock& timeOfDay, char decimalSeparator)
    : state_(state),
      decks_(decks),
      controls_(controls),
      card_(card),
      timeOfDay_(timeOfDay),
      separator_(decimalSeparator) {}

// The handlers' behaviour comes with the tempo subsystem itself; they are bound already so
// that every event of the layout reaches its handler by its name.
void Tempo::D1_Center(ui::Control&) {}
void Tempo::D2_Center(ui::Control&) {}
void Tempo::Center(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Tempo::D1_Pitch_regler1(ui::Control&, ui::ShiftState, int, int) {}
void Tempo::D2_Pitch_Regler1(ui::Control&, ui::ShiftState, int, int) {}
void Tempo::D1_Faster1(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Tempo::D1_Faster(ui::Control&, ui::ShiftState, int, int) {}
void Tempo::FKeyDown(ui::Control&, std::uint16_t&, ui::ShiftState) {}
void Tempo::BPM_Count(ui::Control&) {}
void Tempo::BPM_CounterMouseDown(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Tempo::BPM_EditExit(ui::Control&) {}
void Tempo::BPM_EditKeyPress(ui::Control&, char&) {}
void Tempo::LockClick(ui::Control&) {}
void Tempo::Pitch_uebertragen(ui::Control&) {}

}  // namespace tempo
