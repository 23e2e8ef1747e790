// Painting at telling pixels: invalidation, surface marks, image modes, labels, clipping.
#include <gtest/gtest.h>

#include "event_log.h"
#include "pictures.h"

namespace {

// Checks painting by reading single pixels from the form's surface. The fixture paints once at the
// end of its constructor, so a test starts with nothing left to present and a panel of another
// colour on a plain form. Setters only mark areas as invalid; paintInvalid() repaints them and
// returns the rectangles presented. A pen writes to the surface at once, so its marks can be read
// without painting and last until their area is repainted. The two colours differ so that a pixel
// tells whether form or panel was drawn there.
constexpr ui::Color FormColor = 0x383838;
constexpr ui::Color PanelColor = 0x505050;

class Painting : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  // Painting has to come last here: it clears what the setup invalidated, and the tests of
  // needsPresent() rely on that.
  Painting() : panel(form.add<ui::Panel>("Panel")) {
    form.setColor(FormColor);
    panel.setBounds({50, 20, 20, 20});
    panel.setColor(PanelColor);
    form.paintInvalid();
  }
  // Reads what was last drawn; a changed property shows only after paintInvalid().
  ui::Color at(int x, int y) const { return form.surface().pixel(x, y); }
  // Whether the rectangles presented cover `r`.
  static bool covers(const std::vector<ui::Rect>& rects, const ui::Rect& r) {
    // Goes pixel by pixel because several rectangles may cover the area together though none does
    // alone. Right and bottom edges are exclusive.
    for (int y = r.top; y < r.bottom(); ++y) {
      for (int x = r.left; x < r.right(); ++x) {
        bool inside = false;
        for (const ui::Rect& p : rects) inside = inside || p.contains({x, y});
        if (!inside) return false;
      }
    }
    return true;
  }
  ui::Panel& panel;
};

TEST_F(Painting, ASetterThatChangesNothingInvalidatesNothing) {
  // The same values as in the fixture, so each setter has to notice that nothing differs.
  panel.setColor(PanelColor);
  panel.setBounds({50, 20, 20, 20});
  panel.setCaption("");
  panel.setVisible(true);
  EXPECT_FALSE(form.needsPresent());
  panel.setTag(7);  // state, not looks
  EXPECT_FALSE(form.needsPresent());
}

TEST_F(Painting, MovingAControlRepaintsWhereItWasAndWhereItIs) {
  // The old place has to be invalidated too, or a copy of the panel would remain at column 50.
  panel.setLeft(120);
  const std::vector<ui::Rect> presented = form.paintInvalid();
  EXPECT_TRUE(covers(presented, {50, 20, 20, 20}));
  EXPECT_TRUE(covers(presented, {120, 20, 20, 20}));
  EXPECT_EQ(at(55, 25), FormColor);
  EXPECT_EQ(at(125, 25), PanelColor);
  EXPECT_FALSE(form.needsPresent());
}

TEST_F(Painting, HidingAControlRepaintsWhatLiesUnderIt) {
  panel.setVisible(false);
  form.paintInvalid();
  EXPECT_EQ(at(55, 25), FormColor);
}

TEST_F(Painting, LinesCoverTheirStartAndStopShortOfTheirEnd) {
  ui::SurfacePen pen = form.pen();
  pen.setColor(ui::colors::White);
  pen.moveTo(10, 10);
  // Lights columns 10 to 19. Pixel (20, 10) follows only when the next line starts there and runs
  // up to row 6.
  pen.lineTo(20, 10);
  EXPECT_EQ(at(10, 10), ui::colors::White);
  EXPECT_EQ(at(19, 10), ui::colors::White);
  EXPECT_EQ(at(20, 10), FormColor);
  pen.lineTo(20, 5);
  EXPECT_EQ(at(20, 10), ui::colors::White);
  EXPECT_EQ(at(20, 6), ui::colors::White);
  EXPECT_EQ(at(20, 5), FormColor);
}

TEST_F(Painting, DiagonalLinesStepAsBresenham) {
  ui::SurfacePen pen = form.pen();
  pen.setColor(ui::colors::White);
  pen.moveTo(0, 0);
  // Two rows over four columns: at x = 1 the ideal height 0.5 stays on row 0, and at x = 3 the 1.5
  // stays on row 1. The end point (4, 2) is left out.
  pen.lineTo(4, 2);
  std::vector<ui::Point> lit;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (at(x, y) == ui::colors::White) lit.push_back({x, y});
    }
  }
  EXPECT_EQ(lit, (std::vector<ui::Point>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

// A pen for an area draws only there, and skips the windowed controls over it.
TEST_F(Painting, APenForAnAreaMarksOnlyWithinIt) {
  // The area spans columns 45 to 74, so the line from 40 to 80 is cut at both ends, and the panel
  // at 50 to 69 interrupts it.
  ui::SurfacePen pen = form.pen({45, 28, 30, 3});
  pen.setColor(ui::colors::White);
  pen.moveTo(40, 30);
  pen.lineTo(80, 30);
  EXPECT_EQ(at(44, 30), FormColor);
  EXPECT_EQ(at(45, 30), ui::colors::White);
  EXPECT_EQ(at(60, 30), PanelColor);
  EXPECT_EQ(at(74, 30), ui::colors::White);
  EXPECT_EQ(at(75, 30), FormColor);
  EXPECT_TRUE(covers(form.paintInvalid(), {45, 30, 30, 1}));
}

TEST_F(Painting, MarksSkipWindowedControlsAndVanishWhenRepainted) {
  ui::SurfacePen pen = form.pen();
  pen.setColor(ui::colors::White);
  pen.moveTo(40, 30);
  pen.lineTo(80, 30);
  EXPECT_EQ(at(45, 30), ui::colors::White);
  EXPECT_EQ(at(60, 30), PanelColor);
  EXPECT_EQ(at(75, 30), ui::colors::White);
  // A mark needs presenting even though no control was invalidated.
  EXPECT_TRUE(form.needsPresent());
  EXPECT_TRUE(covers(form.paintInvalid(), {40, 30, 40, 1}));
  EXPECT_EQ(at(45, 30), ui::colors::White);  // presenting does not erase
  // Ends at column 60, so the mark at 45 is wiped and the one at 75 stays.
  form.invalidate({0, 0, 60, 100});
  form.paintInvalid();
  EXPECT_EQ(at(45, 30), FormColor);
  EXPECT_EQ(at(75, 30), ui::colors::White);
}

TEST_F(Painting, WindowedControlsLieAboveGraphicOnesAddedLater) {
  ui::Label& label = form.add<ui::Label>("Over");
  // Covers columns 40 to 79, across the whole width of the panel. Though added later, the label
  // shows only beside it.
  label.setBounds({40, 20, 40, 16});
  label.setOpaque(true);
  label.setColor(ui::colors::Navy);
  form.paintInvalid();
  EXPECT_EQ(at(45, 25), ui::colors::Navy);
  EXPECT_EQ(at(55, 25), PanelColor);
}

TEST_F(Painting, ChildrenAreClippedToTheirPanel) {
  ui::Label& inner = panel.add<ui::Label>("Inner");
  // Starts at (60, 30) on the form and would reach (90, 60), but the panel ends at (70, 40), so
  // only 10 by 10 pixels show.
  inner.setBounds({10, 10, 30, 30});
  inner.setOpaque(true);
  inner.setColor(ui::colors::White);
  form.paintInvalid();
  EXPECT_EQ(at(65, 35), ui::colors::White);
  EXPECT_EQ(at(75, 35), FormColor);
  EXPECT_EQ(at(65, 45), FormColor);
}

TEST_F(Painting, LabelsPaintNoBackgroundUnlessOpaque) {
  ui::Label& label = form.add<ui::Label>("Label");
  label.setBounds({0, 60, 40, 16});
  form.paintInvalid();
  // The label's last column, where the form's colour shows that no background was filled.
  EXPECT_EQ(at(39, 61), FormColor);
  label.setOpaque(true);
  label.setColor(ui::colors::Silver);
  form.paintInvalid();
  EXPECT_EQ(at(39, 61), ui::colors::Silver);
}

TEST_F(Painting, ARightAlignedAutoSizeLabelKeepsItsRightEdge) {
  ui::Label& label = form.add<ui::Label>("Monitor1_Label");
  label.setBounds({52, 60, 50, 16});
  label.setAlignment(ui::Alignment::Right);
  label.setAutoSize(true);
  label.setCaption("Monitor");
  const int width = app.fonts().measure(label.font().typeface, "Monitor").width;
  // The right edge stays at 52 + 50 = 102 and the left one follows from the measured width; a
  // longer caption grows to the left.
  EXPECT_EQ(label.bounds(), (ui::Rect{102 - width, 60, width, 16}));
  label.setCaption("Monitor ON");
  EXPECT_EQ(label.left() + label.width(), 102);
  EXPECT_GT(label.width(), width);
  ui::Label& left = form.add<ui::Label>("Plain");
  left.setBounds({10, 80, 50, 10});
  left.setAutoSize(true);
  // Without a caption the width is that of one space, so the label does not collapse to nothing.
  // The height given as 10 becomes the cell height 16.
  EXPECT_EQ(left.bounds(),
            (ui::Rect{10, 80, app.fonts().measure(left.font().typeface, " ").width, 16}));
}

class Images : public Painting {
 protected:
  // Returns the new control so that a test can set its mode in the same statement; painting is
  // left to the test.
  ui::Image& image(ui::Rect bounds, std::shared_ptr<const ui::Bitmap> picture) {
    ui::Image& i = form.add<ui::Image>("Image");
    i.setBounds(bounds);
    i.setPicture(std::move(picture));
    return i;
  }
};

TEST_F(Images, UnscaledFromTheTopLeftAndClipped) {
  image({0, 0, 4, 4}, ui_test::checker(8, 8, 2, ui::colors::White, ui::colors::Black));
  form.paintInvalid();
  EXPECT_EQ(at(1, 1), ui::colors::White);
  EXPECT_EQ(at(2, 1), ui::colors::Black);
  // Outside the 4 by 4 control, though the 8 by 8 picture would reach it.
  EXPECT_EQ(at(5, 1), FormColor);
}

TEST_F(Images, StretchedByNearestNeighbour) {
  // Each source pixel becomes 4 wide and 2 high, so the colour changes between columns 3 and 4 and
  // again between rows 1 and 2.
  image({0, 0, 8, 4}, ui_test::checker(2, 2, 1, ui::colors::White, ui::colors::Black))
      .setStretched(true);
  form.paintInvalid();
  EXPECT_EQ(at(3, 1), ui::colors::White);
  EXPECT_EQ(at(4, 1), ui::colors::Black);
  EXPECT_EQ(at(4, 2), ui::colors::White);
}

TEST_F(Images, CentredEvenWhenLargerThanTheControl) {
  auto picture = ui_test::gradient(10, 10);
  image({0, 0, 4, 6}, picture).setCentred(true);
  image({20, 0, 14, 14}, picture).setCentred(true);
  form.paintInvalid();
  // The offsets are (4 - 10) / 2 = -3 and (6 - 10) / 2 = -2, so the control's corner shows picture
  // pixel (3, 2). In the larger control both are +2, which puts the picture's corner at (22, 2).
  EXPECT_EQ(at(0, 0), picture->pixel(3, 2));
  EXPECT_EQ(at(22, 2), picture->pixel(0, 0));
  EXPECT_EQ(at(21, 2), FormColor);
}

TEST_F(Images, TransparentLeavesOutTheBottomLeftColour) {
  auto picture = ui_test::knob(25, 16);
  // Centring adds (29 - 25) / 2 = 2 across and (17 - 16) / 2 = 0 down, so the picture starts at
  // (47, 22). The pixels checked lie left of column 50, where the panel would cover the image.
  ui::Image& knob = image({45, 22, 29, 17}, picture);
  knob.setCentred(true);
  knob.setTransparent(true);
  form.paintInvalid();
  EXPECT_EQ(at(47, 22), FormColor);  // keyed out over the form
  EXPECT_EQ(at(48, 24), 0x202020u);  // the knob's body
  knob.setTransparent(false);
  form.paintInvalid();
  EXPECT_EQ(at(47, 22), ui_test::Magenta);
}

TEST_F(Painting, PanelCaptionsAreCentredOrRightAligned) {
  panel.setBounds({0, 0, 60, 25});
  panel.setFont({{"Tahoma", 13, false, false}, ui::colors::White});
  panel.setCaption("I");
  form.paintInvalid();
  // Lists the columns that hold a white pixel, from left to right; the break keeps each from being
  // listed twice.
  auto litColumns = [&] {
    std::vector<int> columns;
    for (int x = 0; x < 60; ++x) {
      for (int y = 0; y < 25; ++y) {
        if (at(x, y) == ui::colors::White) {
          columns.push_back(x);
          break;
        }
      }
    }
    return columns;
  };
  const int width = app.fonts().measure(panel.font().typeface, "I").width;
  // front() on an empty list is undefined, so the test has to stop here if no text was drawn.
  ASSERT_FALSE(litColumns().empty());
  // The tolerance of 2 allows for the blank columns that a glyph may have within its advance
  // width.
  EXPECT_NEAR(litColumns().front(), (60 - width) / 2, 2);
  panel.setAlignment(ui::Alignment::Right);
  form.paintInvalid();
  EXPECT_NEAR(litColumns().back(), 59, 2);
}

}  // namespace
