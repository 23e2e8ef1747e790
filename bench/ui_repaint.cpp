// A full repaint of a console-sized form with about a hundred controls, and a small one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace {

// Builds a form of 101 controls on a manual clock and a recording host, then times two kinds of
// repaint on it. The constructor lays out the controls, shows the form and paints it once, so that
// the loops start from a painted form. FullRepaint invalidates the whole client area at each
// iteration, while ReadoutRepaint only changes one label's caption and paints what that left
// invalid.
struct ConsoleLikeForm {
  ConsoleLikeForm() {
    form.setClientSize(654, 318);
    form.setColor(0x383838);
    auto picture = std::make_shared<ui::Bitmap>(30, 145, 0x505050);
    picture->fill({13, 4, 4, 137}, ui::colors::Black);
    auto knob = std::make_shared<ui::Bitmap>(25, 16, 0xFF00FF);
    // The fill leaves a border one pixel wide in 0xFF00FF around the 25 x 16 knob.
    knob->fill({1, 1, 23, 14}, 0x202020);
    for (int i = 0; i < 12; ++i) {
      auto& track = form.add<ui::Image>("Track" + std::to_string(i));
      track.setBounds({10 + i * 52, 64, 30, 145});
      track.setPicture(picture);
      auto& k = form.add<ui::Image>("Knob" + std::to_string(i));
      k.setBounds({12 + i * 52, 91, 27, 16});
      k.setPicture(knob);
      k.setCentred(true);
      k.setTransparent(true);
    }
    for (int i = 0; i < 40; ++i) {
      auto& label = form.add<ui::Label>("Label" + std::to_string(i));
      // Ten labels to a row, four rows: label 39 lies at x = 8 + 9 * 64 = 584, y = 8 + 3 * 14 =
      // 50. Rows are 14 apart but 16 high, so neighbouring rows overlap by two pixels.
      label.setBounds({8 + (i % 10) * 64, 8 + (i / 10) * 14, 60, 16});
      label.setCaption(i % 2 ? "100,000" : "Monitor");
      label.setFont({{"Tahoma", 13, i % 3 == 0, false}, 0xE0E0B0});
      label.setAlignment(i % 2 ? ui::Alignment::Right : ui::Alignment::Left);
    }
    for (int i = 0; i < 36; ++i) {
      auto& panel = form.add<ui::Panel>("Panel" + std::to_string(i));
      panel.setBounds({8 + (i % 12) * 53, 216 + (i / 12) * 32, 49, 25});
      panel.setColor(16744544);
      panel.setFont({{"Tahoma", 13, true, false}, ui::colors::White});
      panel.setCaption(i % 2 ? "Play" : "Cue");
    }
    auto& scan = form.add<ui::PushButton>("Scan");
    scan.setBounds({120, 184, 417, 25});
    scan.setCaption("Please start two sessions of WinAmp, then click HERE");
    form.show();
    form.paintInvalid();
  }

  // The order matters: app is built from host and clock, and form from app, so each must be
  // declared after what it uses.
  toolkit_test::ManualClock clock;
  toolkit_test::RecordingHost host;
  ui::Application app{host, clock, toolkit_test::headlessFonts()};
  ui::Form form{app, "Form1"};
};

void FullRepaint(benchmark::State& state) {
  ConsoleLikeForm f;
  for (auto _ : state) {
    f.form.invalidate({0, 0, 654, 318});
    benchmark::DoNotOptimize(f.form.paintInvalid());
  }
}
BENCHMARK(FullRepaint);

// A status-poll tick changing one time readout.
void ReadoutRepaint(benchmark::State& state) {
  ConsoleLikeForm f;
  // The cast relies on the constructor having added "Label1" as a ui::Label.
  auto* label = static_cast<ui::Label*>(f.form.find("Label1"));
  int n = 0;
  for (auto _ : state) {
    // The count wraps from 999 to 0, so two captions in a row differ and each iteration has a
    // change to paint.
    label->setCaption(std::to_string(n++ % 1000));
    benchmark::DoNotOptimize(f.form.paintInvalid());
  }
}
BENCHMARK(ReadoutRepaint);

}  // namespace
