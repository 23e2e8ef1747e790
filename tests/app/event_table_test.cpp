// The event table's rules: one handler per slot, a second binding failing at once; and the deck
// of a handler's sender, found by one lookup with one answer for a control of neither deck.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "deck/deck.h"
#include "support/console/console_fixture.h"
#include "ui/controls.h"
#include "ui/event_binding.h"

namespace console_test {
namespace {

// ---- one binding per slot ----

TEST(EventBinding, ASecondBindingOfOneSlotFailsAndKeepsTheFirst) {
  // The control's name matters here, since the message of the exception checked below begins with
  // it.
  ui::Panel panel("Cue_button1");
  std::vector<std::string> calls;
  ui::bind(panel, ui::MouseDown, [&calls](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {
    calls.emplace_back("first");
  });
  // A try block rather than EXPECT_THROW, because the text of the exception is checked too. FAIL()
  // returns from the test, so the lines after the catch run only once the second binding has been
  // refused.
  try {
    ui::bind(panel, ui::MouseDown,
             [&calls](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {
               calls.emplace_back("second");
             });
    FAIL() << "the second binding of one slot went through";
  } catch (const ui::SlotBoundTwice& e) {
    EXPECT_STREQ(e.what(), "Cue_button1.OnMouseDown is bound twice");
  }
  // Calling the slot runs whatever it holds. Comparing the whole list settles two things at once:
  // a replaced handler would give {"second"}, and a chained one {"first", "second"}.
  panel.OnMouseDown(panel, ui::MouseButton::Right, {}, 0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(EventBinding, OtherSlotsOfOneControlAndOneSlotOfTwoControlsBindFreely) {
  ui::Panel first("Save1");
  ui::Panel second("Save2");
  int clicks = 0;
  // The one counter is captured by reference, so clicks through all three slots add up in it. The
  // three bindings differ in the control or in the event, and none of them may throw.
  const auto count = [&clicks](ui::Control&) { ++clicks; };
  ui::bind(first, ui::Click, count);
  ui::bind(first, ui::DblClick, count);
  ui::bind(second, ui::Click, count);
  first.OnClick(first);
  first.OnDblClick(first);
  second.OnClick(second);
  EXPECT_EQ(clicks, 3);
}

// Building the console has already run the window's own bindings, so each bind here is the second
// one for its slot. A slot the table had left free would accept the handler, and EXPECT_THROW
// would fail.
TEST(EventBinding, TheMainWindowsTableBindsItsTimersAndItsOwnEventsOnce) {
  TwoDeckConsole console;
  app::TForm1& form = console.form();
  EXPECT_THROW(ui::bind(form, ui::Show, [](ui::Control&) {}), ui::SlotBoundTwice);
  EXPECT_THROW(ui::bind(form, ui::KeyDown, [](ui::Control&, std::uint16_t&, ui::ShiftState) {}),
               ui::SlotBoundTwice);
  EXPECT_THROW(ui::bind(form.Play_Anzeige, ui::Tick, [](ui::Timer&) {}), ui::SlotBoundTwice);
}

// Each window's table and the press hook bind through the one rule: a further binding of a slot
// they bound fails, named by its owner.
struct BoundSlotCase {
  const char* name;
  // The slots take handlers of different signatures, so each case wraps its whole bind call. It
  // gets the console as an argument because the table is built before any console exists.
  std::function<void(app::Console&)> bindAgain;
  // The full text expected: the owner's name, a dot and the slot's name as the message spells it,
  // which can differ from the tag passed to bind. ui::Tick on Timer1, for example, reads
  // "Timer1.OnTimer".
  const char* failure;
};

const BoundSlotCase BoundSlotCases[] = {
    {"OptionsButton",
     [](app::Console& c) { ui::bind(c.optionen().OK_Button, ui::Click, [](ui::Control&) {}); },
     "OK_Button.OnClick is bound twice"},
    {"OptionsUpDown",
     [](app::Console& c) {
       ui::bind(c.optionen().UpDown1, ui::Change, [](ui::Control&, ui::UpDownDirection) {});
     },
     "UpDown1.OnChange is bound twice"},
    {"AboutShow", [](app::Console& c) { ui::bind(c.info(), ui::Show, [](ui::Control&) {}); },
     "Info.OnShow is bound twice"},
    {"AboutTimer", [](app::Console& c) { ui::bind(c.info().Timer1, ui::Tick, [](ui::Timer&) {}); },
     "Timer1.OnTimer is bound twice"},
    {"PressHook",
     [](app::Console& c) {
       // This slot belongs to the application object and not to a control, and its handler returns
       // a bool, unlike those of the other cases.
       ui::bind(c.form1().application(), ui::Press,
                [](ui::Control&, ui::MouseButton) { return false; });
     },
     "Application.OnPress is bound twice"},
};

class BoundSlot : public ::testing::TestWithParam<BoundSlotCase> {};

TEST_P(BoundSlot, BindsOnceThroughTheOneRule) {
  TwoDeckConsole console;
  try {
    GetParam().bindAgain(console.console());
    FAIL() << "the second binding went through";
  } catch (const ui::SlotBoundTwice& e) {
    EXPECT_STREQ(e.what(), GetParam().failure);
  }
}

// The last argument supplies the test names, which gtest requires to be unique within the suite
// and made of letters, digits and underscores only. A new case needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(Windows, BoundSlot, ::testing::ValuesIn(BoundSlotCases), CaseName());

// ---- the deck of a sender ----

using Part = std::function<const ui::Control&(const deck::Deck&)>;

struct LookupCase {
  const char* name;
  Part part;
};

// Each lambda states its reference return type. Left to deduction, it would return a value instead
// of referring to the deck's own control.
const LookupCase LookupCases[] = {
    {"saveButton", [](const deck::Deck& d) -> const ui::Control& { return d.saveButton; }},
    {"bpm", [](const deck::Deck& d) -> const ui::Control& { return d.bpm; }},
    {"barFill", [](const deck::Deck& d) -> const ui::Control& { return d.barFill; }},
    {"matchButton", [](const deck::Deck& d) -> const ui::Control& { return d.matchButton; }},
};

// ConsoleFixture is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class DeckLookupTest : public ConsoleFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(DeckLookupTest, FindsEachDeckByItsPartAndNoneForAnyOtherControl) {
  const deck::Decks& decks = form.decks();
  const Part& part = GetParam().part;
  // The same part both picks the sender and steers the search, and the answer is compared by
  // address: it must be the very deck inside the form's decks, not an equal one.
  EXPECT_EQ(deck::DeckOf(decks, part(decks.deck1), part), &decks.deck1);
  EXPECT_EQ(deck::DeckOf(decks, part(decks.deck2), part), &decks.deck2);
  // The last two controls do belong to a deck, but no case's part selects them, so the answer must
  // still be null: the lookup matches the part asked for, not membership of a deck. The casts give
  // the list one element type, which the braces need.
  for (const ui::Control* other :
       {static_cast<const ui::Control*>(&form), static_cast<const ui::Control*>(&form.BPM_Edit),
        static_cast<const ui::Control*>(&form.Exit_Panel),
        static_cast<const ui::Control*>(&decks.deck1.playButton),
        static_cast<const ui::Control*>(&decks.deck2.cuePoint)})
    EXPECT_EQ(deck::DeckOf(decks, *other, part), nullptr) << other->name();
}

INSTANTIATE_TEST_SUITE_P(Parts, DeckLookupTest, ::testing::ValuesIn(LookupCases), CaseName());

// Every control of the window, as text: place, visibility, caption, Tag and colours.
std::string windowSnapshot(const ui::Control& control) {
  std::ostringstream out;
  const ui::Rect at = control.bounds();
  out << control.name() << ' ' << at.left << ',' << at.top << ' ' << control.visible() << " '"
      << control.caption() << "' " << control.tag() << ' ' << control.color() << ' '
      << control.font().color << '\n';
  // A container's line comes first, then those of its children, depth first in their stored order.
  // A control that is no container ends the recursion with its single line.
  if (const auto* container = dynamic_cast<const ui::Container*>(&control))
    for (const auto& child : container->children()) out << windowSnapshot(*child);
  return out.str();
}

struct NeitherCase {
  const char* name;
  std::function<void(app::TForm1&, ui::Control& sender)> handle;
};

const ui::ShiftState RightOnly(ui::Shift::Right);

// The handlers are called directly, with a sender of the test's choosing, since real mouse input
// would pass the control that was hit. SaveClick goes through the slot of Save1 but still hands
// over the stranger as sender.
const NeitherCase NeitherCases[] = {
    {"Play", [](app::TForm1& f, ui::Control& s) { f.players().transport().Play(s); }},
    {"Set_Cue", [](app::TForm1& f, ui::Control& s) { f.players().transport().Set_Cue(s); }},
    {"Cue_buttonClick",
     [](app::TForm1& f, ui::Control& s) { f.players().transport().Cue_buttonClick(s); }},
    {"Cue_verstellen",
     [](app::TForm1& f, ui::Control& s) { f.players().transport().Cue_verstellen(s); }},
    {"Spulen_Click",
     [](app::TForm1& f, ui::Control& s) { f.players().transport().Spulen_Click(s); }},
    {"Skip", [](app::TForm1& f, ui::Control& s) { f.players().transport().Skip(s); }},
    {"Goto_Zeit",
     [](app::TForm1& f, ui::Control& s) {
       f.players().transport().Goto_Zeit(s, ui::MouseButton::Left, ui::Shift::Left, 5, 2);
     }},
    {"SaveClick", [](app::TForm1& f, ui::Control& s) { f.Save1.OnClick(s); }},
    {"Monitor", [](app::TForm1& f, ui::Control& s) { f.mixer().crossfader().Monitor(s); }},
    {"BPM_CounterMouseDown",
     [](app::TForm1& f, ui::Control& s) {
       f.tempo().counter().BPM_CounterMouseDown(s, ui::MouseButton::Left, ui::Shift::Left, 5, 5, 0);
     }},
    {"LockClick", [](app::TForm1& f, ui::Control& s) { f.tempo().lock().LockClick(s); }},
    {"Pitch_uebertragen",
     [](app::TForm1& f, ui::Control& s) { f.tempo().match().Pitch_uebertragen(s); }},
    {"Center",
     [](app::TForm1& f, ui::Control& s) {
       f.tempo().faders().Center(s, ui::MouseButton::Right, RightOnly, 5, 5);
     }},
};

class NeitherDeckTest : public ConsoleFixture, public ::testing::WithParamInterface<NeitherCase> {};

// Deck 2 off centre with a BPM of its own, so that a handler taking deck 2 for a stranger shows.
TEST_P(NeitherDeckTest, AHandlerGivenAControlOfNeitherDeckChangesNothing) {
  console.drag(form.D2_Pitch_Regler, 0, 30);
  // The two captions differ, so a handler that copied one deck's tempo to the other would change
  // the snapshot.
  form.BPM_Counter1.setCaption("120,000");
  form.BPM_Counter2.setCaption("90,000");
  // Both records are taken after the drag and the captions, so the setup itself does not count as
  // a change.
  const std::string before = windowSnapshot(form);
  // A copy, not a reference: a reference to a trace that grew would be compared with itself and
  // match.
  const std::vector<std::string> traceBefore = console.trace();
  GetParam().handle(form, form.Label23);
  // The snapshot catches a change on the window, the trace a message sent to the card without one.
  // A handler has to pass both.
  EXPECT_EQ(windowSnapshot(form), before);
  EXPECT_EQ(console.trace(), traceBefore);
}

INSTANTIATE_TEST_SUITE_P(Handlers, NeitherDeckTest, ::testing::ValuesIn(NeitherCases), CaseName());

}  // namespace
}  // namespace console_test
