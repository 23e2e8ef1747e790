// Tests of the console's modules on the sound server: what is loaded, and what a later start
// takes for one of them.
#include "soundserver/modules.h"

#include <gtest/gtest.h>

namespace {

// Compares the module arguments built for the console as whole texts, and checks which arguments
// are recognised as its own. Recognition gets the argument alone, so the corvane_ name inside it
// has to be enough. Builders and recognition must change together, or a module just built would no
// longer be recognised.
TEST(ConsoleModules, CarryTheConsolesNamesInEveryArgument) {
  using soundserver::Path;
  const soundserver::ConsoleModules modules(4242);
  const soundserver::ModuleLoad loads[] = {
      modules.deckSink(0),
      modules.deckSink(1),
      modules.splitSink("speakers", true),
      modules.splitSink("speakers", false),
      modules.deckPath(0, Path::Master, "speakers"),
      modules.deckPath(1, Path::Monitor, "headphones"),
  };
  for (const auto& load : loads) {
    EXPECT_TRUE(soundserver::isConsoleModule(load.argument)) << load.argument;
  }
}

TEST(ConsoleModules, AreTheDecksOutputsAndPathsAtOneLatencyNamingTheirConsole) {
  const soundserver::ConsoleModules modules(4242);
  EXPECT_EQ(soundserver::deckSinkName(0), "corvane_deck1");
  EXPECT_EQ(modules.deckSink(1).name, "module-null-sink");
  // Decks count from 0 in calls but from 1 in names, so index 1 gives corvane_deck2.
  EXPECT_EQ(modules.deckSink(1).argument,
            "sink_name=corvane_deck2 sink_properties='device.description=\"Corvane deck 2\" "
            "corvane.process=4242'");
  const auto path = modules.deckPath(0, soundserver::Path::Monitor, "headphones");
  EXPECT_EQ(path.name, "module-loopback");
  // The loopback reads the monitor source of the deck's sink, which carries what is played into
  // it; the dont_move settings keep both ends where they were put.
  EXPECT_EQ(path.argument,
            "source=corvane_deck1.monitor sink=headphones latency_msec=20 source_dont_move=true "
            "sink_dont_move=true sink_input_properties='media.name=\"Corvane deck 1 to the "
            "monitor\" corvane.process=4242'");
  // The single mono channel goes to front-left alone; remix=no stops it from spreading to other
  // channels.
  EXPECT_EQ(modules.splitSink("speakers", true).argument,
            "sink_name=corvane_split_monitor master=speakers channels=1 channel_map=mono "
            "master_channel_map=front-left remix=no sink_properties='device.description=\"Corvane "
            "split cue: monitor (left)\" corvane.process=4242'");
}

TEST(ConsoleModules, AreNotOthersModules) {
  const char* others[] = {
      "",
      "sink_name=speakers",
      "source=alsa_input.pci-0000_00_1f.3.analog-stereo sink=corvane_deck1",  // names ours last
      "sink_name=mycorvane_deck1",
      "sink_properties=device.description=corvane_deck1",
  };
  // The last three contain corvane_deck1, so a plain search for that name would take them as ours.
  for (const char* argument : others) {
    EXPECT_FALSE(soundserver::isConsoleModule(argument)) << argument;
  }
}

}  // namespace
