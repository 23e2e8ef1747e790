// The BPM counters' taps and the BPM editor.
#include "tempo/bpm_counter.h"

#include <optional>
#include <string>

#include "deck/deck_state.h"
#include "platform/desktop_services.h"
#include "platform/track_tempo.h"
#include "tempo/bpm_lock.h"
#include "tempo/bpm_values.h"
#include "tempo/tap_tempo.h"
#include "ui/controls.h"
#include "ui/host.h"

namespace tempo {
namespace {

// The editor's place over a deck's BPM area; its Left tells the deck it edits.
constexpr int Deck1EditorLeft = 120;
constexpr int Deck2EditorLeft = 384;
constexpr int EditorTop = 22;
constexpr char Enter = 13;

}  // namespace

BpmCounter::BpmCounter(deck::DeckState& state, const deck::Decks& decks, ui::EditBox& bpmEdit,
                       ui::Clock& clock, platform::LocalClock& timeOfDay, BpmLock& lock,
                       char decimalSeparator)
    : state_(state),
      decks_(decks),
      bpmEdit_(bpmEdit),
      clock_(clock),
      timeOfDay_(timeOfDay),
      lock_(lock),
      separator_(decimalSeparator) {}

const deck::Deck* BpmCounter::counterDeck(const ui::Control& sender) const {
  return deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.bpm; });
}

const deck::Deck& BpmCounter::editedDeck() const {
  return bpmEdit_.left() == Deck2EditorLeft ? decks_.deck2 : decks_.deck1;
}

bool BpmCounter::editing() const {
  return bpmEdit_.visible();
}

void BpmCounter::BPM_Count(const deck::Deck& deck, std::int64_t atMs) {
  const std::int32_t tapTime = TapTime(timeOfDay_.timeOfDay(), clock_.nowMs() - atMs);
  const TapResult tap = Tap({deck.bpm.tag(), state_.TapBpmMin, state_.TapBpmMax}, tapTime);
  deck.bpm.setTag(tap.state.tag);
  state_.TapBpmMin = tap.state.bpmMin;
  state_.TapBpmMax = tap.state.bpmMax;
  if (!tap.shown) return;
  deck.bpm.setCaption(std::to_string(*tap.shown));
  deck.tempoAwaited = false;
}

void BpmCounter::BPM_CounterMouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState,
                                      int, int, std::int64_t pressMs) {
  const deck::Deck* counter = counterDeck(sender);
  if (button == ui::MouseButton::Left && counter != nullptr) BPM_Count(*counter, pressMs);
  if (button != ui::MouseButton::Right) return;
  // A lamp opens deck 1's editor, deck 2's lamp too.
  const deck::Deck& deck = counter != nullptr ? *counter : decks_.deck1;
  bpmEdit_.setLeft(deck.number == 2 ? Deck2EditorLeft : Deck1EditorLeft);
  bpmEdit_.setTop(EditorTop);
  bpmEdit_.setVisible(true);
  bpmEdit_.setCaption(deck.bpm.caption());
}

void BpmCounter::BPM_EditKeyPress(ui::Control&, char& key) {
  if (key == Enter) bpmEdit_.setVisible(false);
}

// The editor is hidden before the value is read, so a text that is not a number leaves it
// hidden and the counter's caption as it was.
void BpmCounter::BPM_EditExit(ui::Control&) {
  const deck::Deck& deck = editedDeck();
  bpmEdit_.setVisible(false);
  deck.bpm.setCaption(BpmText(TypedBpm(bpmEdit_.caption(), separator_), separator_));
  deck.tempoAwaited = false;
  lock_.BPM_anpassen();
}

// A detected tempo is a fact about the track, as a stored one is: it shows as the status poll
// shows a recalled BPM (single precision, three decimals) and locks the deck as a recall does,
// so that no follow rewrites it. The cue point stays as the poll left it.
void BpmCounter::ShowDetected(platform::TrackTempo& trackTempo) {
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2}) {
    const std::optional<double> bpm = trackTempo.found(deck->number, deck->window);
    if (!bpm || !deck->tempoAwaited) continue;
    deck->bpm.setCaption(BpmText(static_cast<float>(*bpm), separator_));
    deck->tempoAwaited = false;
    BpmLock::LockRecalled(*deck);
  }
}

}  // namespace tempo
