// Forms: showing and closing, focus, the surface and its paint pass, and the surface pen.
#include "ui/form.h"

#include <algorithm>
#include <cstdlib>

#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/host.h"

namespace ui {

namespace {

// More separate regions than this are merged into their bounding box.
constexpr std::size_t MaxInvalidRegions = 32;

// Adds a region unless a single stored one already contains it whole; regions that only overlap
// are kept side by side. Past the limit the list shrinks to one bounding box, which may cover
// pixels nobody asked for.
void addRegion(std::vector<Rect>& regions, const Rect& region) {
  for (const Rect& r : regions) {
    if (r.intersect(region) == region) return;
  }
  regions.push_back(region);
  if (regions.size() > MaxInvalidRegions) {
    // Starts empty, and unite ignores an empty side, so the origin is not drawn into the box.
    Rect all;
    for (const Rect& r : regions) all = all.unite(r);
    regions.assign(1, all);
  }
}

}  // namespace

// area_ must stay declared before covers_, since members are initialised in that order and the
// covers are looked up from the clipped area. The covers are a snapshot: a pen kept while children
// move still skips their old places.
SurfacePen::SurfacePen(Form& form, const Rect& area)
    : form_(form),
      area_(area.intersect(form.surface().bounds())),
      covers_(form.windowedCovers(area_)) {}

bool SurfacePen::marks(Point p) const {
  if (!area_.contains(p)) return false;
  return std::none_of(covers_.begin(), covers_.end(),
                      [p](const Rect& cover) { return cover.contains(p); });
}

void SurfacePen::lineTo(int x, int y) {
  if (at_ == Point{x, y}) return;
  // Bresenham from the current point, a tie staying on the row (or column); the end point
  // itself is left out.
  const int dx = std::abs(x - at_.x), dy = std::abs(y - at_.y);
  const int sx = at_.x < x ? 1 : -1, sy = at_.y < y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // From (0,0) to (4,2) this starts at 2*2 - 4 = 0 and marks (0,0), (1,0), (2,1) and (3,1).
  int decision = 2 * minor - major;
  Point p = at_;
  // These refer into p, so one loop serves both flat and steep lines.
  int& majorCoord = xMajor ? p.x : p.y;
  int& minorCoord = xMajor ? p.y : p.x;
  const int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
  for (int step = 0; step < major; ++step) {
    if (marks(p)) form_.markPixel(p, color_);
    if (decision > 0) {
      minorCoord += minorStep;
      decision -= 2 * major;
    }
    decision += 2 * minor;
    majorCoord += majorStep;
  }
  // Must run before at_ changes, as it still needs the start point. The rectangle includes the
  // unmarked end point, a little more than was drawn.
  form_.noteMarked(Rect{std::min(at_.x, x), std::min(at_.y, y), dx + 1, dy + 1}.intersect(area_));
  at_ = {x, y};
}

Form::Form(Application& app, std::string name) : Container(std::move(name), false), app_(app) {
  app_.addForm(*this);
}

Form::~Form() {
  app_.removeForm(*this);
}

void Form::setClientSize(int width, int height) {
  if (width == this->width() && height == this->height()) return;
  setBounds({left(), top(), width, height});
  // The full rectangle replaces older regions, which were clipped to the old size. The surface
  // itself is remade in paintInvalid.
  invalid_.assign(1, Rect{0, 0, width, height});
  if (visible()) app_.host().formChanged(*this);
}

void Form::contentChanged() {
  if (visible()) app_.host().formChanged(*this);
}

void Form::visibilityChanged() {
  if (visible()) {
    // The host hears of the form before OnShow runs, so the handler can already rely on that call
    // having been made.
    app_.host().formShown(*this);
    app_.guarded([this] {
      if (OnShow) OnShow(*this);
    });
  } else {
    app_.host().formHidden(*this);
  }
}

void Form::show() {
  if (visible()) {
    app_.host().bringToFront(*this);
    return;
  }
  setVisible(true);
}

void Form::hide() {
  setVisible(false);
}

// OnClose runs while the form is still visible. The form object is only hidden, not destroyed, so
// it can be shown again.
void Form::close() {
  app_.guarded([this] {
    if (OnClose) OnClose(*this);
  });
  hide();
  if (app_.mainForm() == this) {
    app_.quit_ = true;
    app_.host().quit();
  }
}

void Form::setFocus(Control* control) {
  if (control == focused_) return;
  // A refused control leaves the present focus alone; nullptr skips this check and clears the
  // focus.
  if (control && !canTakeFocus(*control)) return;
  Control* previous = focused_;
  // Set before OnExit runs, so a handler that asks for focused() sees the new control.
  focused_ = control;
  if (control) control->invalidate();
  if (!previous) return;
  previous->invalidate();
  if (previous->OnExit) app_.guarded([previous] { previous->OnExit(*previous); });
}

bool Form::canTakeFocus(Control& control) {
  if (control.form() != this) return false;
  // The form itself may still be hidden: the control takes the focus when it shows.
  for (const Control* c = &control; c != this; c = c->parent()) {
    // One hidden or disabled ancestor is enough to refuse. The form() check above ensures that the
    // walk up reaches this form.
    if (!c->visible() || !c->enabled()) return false;
  }
  return true;
}

void Form::invalidate(const Rect& region) {
  const Rect r = region.intersect({0, 0, width(), height()});
  if (!r.empty()) addRegion(invalid_, r);
}

std::vector<Rect> Form::paintInvalid() {
  // A new bitmap holds no earlier painting, so the whole client area replaces the list of regions.
  if (surface_.width() != width() || surface_.height() != height()) {
    surface_ = Bitmap(width(), height(), color());
    invalid_.assign(1, Rect{0, 0, width(), height()});
  }
  std::vector<Rect> presented = std::move(marked_);
  // A moved-from vector has no promised contents, so it is cleared before new marks are collected.
  marked_.clear();
  // Painting must not invalidate this form: that could add to invalid_ while the loop walks it.
  for (const Rect& region : invalid_) {
    Canvas canvas(surface_, app_.fonts(), region);
    paint(canvas);
    presented.push_back(region);
  }
  invalid_.clear();
  return presented;
}

bool Form::needsPresent() const {
  return !invalid_.empty() || !marked_.empty();
}

void Form::paint(Canvas& canvas) {
  canvas.fillRect({0, 0, width(), height()}, color());
  paintChildren(canvas);
}

// Looks at direct children only and returns their full bounds, not the parts inside the region.
std::vector<Rect> Form::windowedCovers(const Rect& region) const {
  std::vector<Rect> covers;
  for (const auto& child : children()) {
    const Rect& bounds = child->bounds();
    if (!bounds.intersect(region).empty() && child->windowed() && child->visible())
      covers.push_back(bounds);
  }
  return covers;
}

void Form::noteMarked(const Rect& region) {
  // Clipped to the surface rather than the client size, so an unpainted form records nothing.
  const Rect r = region.intersect(surface_.bounds());
  if (!r.empty()) addRegion(marked_, r);
}

}  // namespace ui
