// The button frames: colour scaling, the frame ring, the hover rule and the window's frame
// handlers.
#include "app/frames.h"

#include <utility>

#include "app/main_window.h"
#include "base/numbers.h"
#include "ui/form.h"

namespace app {
namespace {

constexpr std::uint32_t RedMask = 0xFF;
constexpr std::uint32_t GreenMask = 0xFF00;
constexpr std::uint32_t BlueMask = 0xFF0000;

// One channel, still in place: the product is exact in double (24-bit channel, 24-bit factor).
std::uint32_t scaleChannel(std::uint32_t channel, std::uint32_t maximum, float factor) {
  const double product = static_cast<double>(channel) * static_cast<double>(factor);
  if (factor > 1 && product > maximum) return maximum;
  return static_cast<std::uint32_t>(base::roundHalfEven(product));
}

std::pair<ui::Color, ui::Color> frameColors(const ui::Form& window, ui::Color panel,
                                            FrameStyle style) {
  switch (style) {
    case HoverFrame: return {ScaleColor(panel, LightFactor), ScaleColor(panel, DarkFactor)};
    case PressedFrame: return {ScaleColor(panel, DarkFactor), ScaleColor(panel, LightFactor)};
    case EraseFrame: break;
  }
  return {window.color(), window.color()};
}

bool exactly(ui::ShiftState shift, ui::Shift button) {
  return shift == ui::ShiftState(button);
}

}  // namespace

ui::Color ScaleColor(std::uint32_t color, float factor) {
  const std::uint32_t red = scaleChannel(color & RedMask, RedMask, factor);
  const std::uint32_t green = scaleChannel(color & GreenMask, GreenMask, factor);
  const std::uint32_t blue = scaleChannel(color & BlueMask, BlueMask, factor);
  return (red & RedMask) + (green & GreenMask) + (blue & BlueMask);
}

void DrawFrame(ui::Form& window, ui::Color color, int left, int top, int width, int height,
               FrameStyle style) {
  const auto [first, second] = frameColors(window, color, style);
  ui::SurfacePen pen = window.pen({left - 1, top - 1, width + 2, height + 2});
  pen.setColor(first);
  pen.moveTo(left - 1, top + height);
  pen.lineTo(left - 1, top - 1);
  pen.lineTo(left + width, top - 1);
  pen.setColor(second);
  pen.lineTo(left + width, top + height);
  pen.lineTo(left - 1, top + height);
}

void ButtonFrames::SetHover(ui::Control* panel) {
  if (hoverControl_ != nullptr && hoverControl_ != panel) {
    frame(*hoverControl_, EraseFrame);
    hoverControl_ = panel;
  }
  if (hoverControl_ == nullptr) hoverControl_ = panel;
}

void ButtonFrames::frame(ui::Control& panel, FrameStyle style) {
  const ui::Rect at = panel.boundsInForm();
  DrawFrame(window_, panel.color(), at.left, at.top, at.width, at.height, style);
}

// The pointer moves over a framed panel: the frame is redrawn on every move, pressed while
// exactly the left button is held.
void TForm1::Rahmen1(ui::Control& sender, ui::ShiftState shift, int, int) {
  frames_.SetHover(&sender);
  frames_.frame(sender, exactly(shift, ui::Shift::Left) ? PressedFrame : HoverFrame);
}

// A button goes down on a framed panel, whichever it is.
void TForm1::Rahmen2(ui::Control& sender, ui::MouseButton, ui::ShiftState, int, int) {
  frames_.SetHover(&sender);
  frames_.frame(sender, PressedFrame);
}

void TForm1::nudgeFrame(ui::Control& sender, ui::ShiftState shift) {
  ui::Panel* button = tempo_.nudges().buttonOf(sender);
  if (button == nullptr) return;
  frames_.SetHover(button);
  if (tempo::Bends(shift)) frames_.frame(*button, PressedFrame);
}

void TForm1::D1_Faster(ui::Control& sender, ui::ShiftState shift, int x, int y) {
  if (ui::Panel* button = tempo_.nudges().buttonOf(sender)) Rahmen1(*button, shift, x, y);
}

// The pointer over the bare window or a control that clears the frame.
void TForm1::Form1_onMove(ui::Control&, ui::ShiftState, int, int) {
  frames_.SetHover(nullptr);
}

}  // namespace app
