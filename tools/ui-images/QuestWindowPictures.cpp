// The quest window's pictures: the tab faces (normal, chosen, locked) and the
// marker beside the chosen tab, the quest list's faces and its lock, the
// find-road button, the bounty reward box shut and open, and the two rings
// of light that turn under and over the box as it opens.

#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// A plate with a gold rim: the faces of tabs and list items.
void drawQuestPlate(Canvas& c, double u, Colour body, Colour rim) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h * 0.22);
  c.fill(plate, shade(rim, 0.6));
  c.fill(inset(plate, 1.2 * u), body);
  // A lighter upper half.
  c.fill(intersect(inset(plate, 1.2 * u), roundRect(0, 0, w, h * 0.45, 0)), shade(body, 1.12));
  c.fill(border(inset(plate, 2.2 * u), 0.5 * u), withAlpha(rim, 200));
}

// A padlock centred in the canvas, `size` pixels tall.
void drawQuestPadlock(Canvas& c, double cx, double cy, double size) {
  const Colour metal{214, 176, 84};
  const double bodyW = size * 0.78, bodyH = size * 0.52;
  const double top = cy - size * 0.02;
  c.fill(border(ellipse(cx, top, size * 0.27, size * 0.34), size * 0.1), shade(metal, 0.8));
  const Shape body = roundRect(cx - bodyW / 2, top, cx + bodyW / 2, top + bodyH, size * 0.08);
  c.fill(body, shade(metal, 0.55));
  c.fill(inset(body, size * 0.05), metal);
  c.fill(circle(cx, top + bodyH * 0.42, size * 0.07), kWoodDark);
  c.fill(convex({{cx - size * 0.03, top + bodyH * 0.45},
                 {cx + size * 0.03, top + bodyH * 0.45},
                 {cx + size * 0.04, top + bodyH * 0.8},
                 {cx - size * 0.04, top + bodyH * 0.8}}),
         kWoodDark);
}

// The reward chest: a wooden box with gold bands; open, its lid stands up
// and gold glows out of it.
void drawQuestChest(Canvas& c, double u, bool open) {
  const double w = c.width(), h = c.height();
  const double left = w * 0.1, right = w * 0.9;
  const double lidTop = h * (open ? 0.04 : 0.22), lidBottom = h * 0.46, bottom = h * 0.95;
  if (open) {
    c.fill(ellipse(w / 2, lidBottom, w * 0.36, h * 0.14), withAlpha(Colour{255, 236, 140}, 235));
    c.fill(ellipse(w / 2, lidBottom, w * 0.22, h * 0.08), Colour{255, 250, 210});
  }
  const Shape box = roundRect(left, lidBottom, right, bottom, 3 * u);
  c.fill(box, kWoodDark);
  c.fill(inset(box, 1.5 * u), kWood);
  const Shape lid = open ? roundRect(left + w * 0.04, lidTop, right - w * 0.04, lidBottom - h * 0.14, 4 * u)
                         : roundRect(left, lidTop, right, lidBottom, 6 * u);
  c.fill(lid, kWoodDark);
  c.fill(inset(lid, 1.5 * u), kWoodLight);
  for (double x : {w * 0.28, w * 0.72}) {
    c.fill(roundRect(x - 2 * u, lidTop, x + 2 * u, bottom, 1 * u), kGold);
  }
  c.fill(roundRect(left, lidBottom - 1.5 * u, right, lidBottom + 1.5 * u, 1 * u), kGoldDark);
  if (!open) {
    c.fill(roundRect(w / 2 - 5 * u, lidBottom - 4 * u, w / 2 + 5 * u, lidBottom + 6 * u, 2 * u), kGold);
    c.fill(circle(w / 2, lidBottom + 1 * u, 1.4 * u), kWoodDark);
  }
}

// One frame of a ring of rays: `rays` spokes turned by `turn` radians,
// fading from the centre out.
void drawQuestShine(Canvas& c, int rays, double turn, Colour colour) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  c.fill(circle(cx, cy, r * 0.3), withAlpha(colour, 120));
  for (int i = 0; i < rays; ++i) {
    const double a = turn + 2 * kPi * i / rays;
    const double half = kPi / rays * 0.45;
    c.fill(convex({{cx, cy},
                   {cx + r * std::cos(a - half), cy + r * std::sin(a - half)},
                   {cx + r * std::cos(a + half), cy + r * std::sin(a + half)}}),
           [&](double x, double y) {
             const double d = std::hypot(x - cx, y - cy) / r;
             return withAlpha(colour, static_cast<int>(200 * std::max(0.0, 1 - d)));
           });
  }
}

}  // namespace

void drawQuestWindowPictures(Painter& p) {
  const Colour tab{226, 196, 140};
  const Colour chosen{168, 52, 30};
  p.both({"images/ui/panel/t19.png", 80, 28, 156, 56},
         [&](Canvas& c, double u) { drawQuestPlate(c, u, tab, kGoldDark); });
  p.both({"images/ui/panel/t20.png", 80, 28, 156, 56},
         [&](Canvas& c, double u) { drawQuestPlate(c, u, chosen, kGold); });
  p.both({"images/ui/panel/t35.png", 80, 28, 156, 56}, [&](Canvas& c, double u) {
    drawQuestPlate(c, u, Colour{120, 112, 100}, Colour{90, 84, 76});
    drawQuestPadlock(c, c.width() * 0.85, c.height() * 0.42, c.height() * 0.6);
  });
  p.both({"images/ui/panel/t23.png", 6, 12, 12, 24}, [&](Canvas& c, double) {
    const double w = c.width(), h = c.height();
    c.fill(convex({{0, 0}, {w, h / 2}, {0, h}}), kGold);
  });
  p.both({"images/ui/panel/t21.png", 72, 22, 160, 44}, [&](Canvas& c, double u) {
    drawQuestPlate(c, u, Colour{236, 220, 186}, kGoldDark);
  });
  p.both({"images/ui/panel/t22.png", 72, 22, 160, 44}, [&](Canvas& c, double u) {
    drawQuestPlate(c, u, Colour{250, 210, 120}, kGold);
  });
  p.both({"images/ui/common/lock.png", 14, 16, 28, 32}, [&](Canvas& c, double) {
    drawQuestPadlock(c, c.width() / 2, c.height() * 0.42, c.height() * 0.92);
  });
  for (int state = 1; state <= 2; ++state) {
    const std::string name = "images/ui/button/bt_autodo_" + std::to_string(state) + ".png";
    p.both({name, 64, 24, 128, 48}, [&](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, "寻路", Colour{46, 150, 56}, state == 2, u);
    });
  }
  p.both({"images/ui/panel/t58.png", 60, 50, 120, 100},
         [](Canvas& c, double u) { drawQuestChest(c, u, false); });
  p.both({"images/ui/panel/t57.png", 60, 50, 120, 100},
         [](Canvas& c, double u) { drawQuestChest(c, u, true); });
  for (int frame = 0; frame < 2; ++frame) {
    const double turn = kPi / 12 * frame;
    p.both({"images/animations/boxopen/1/" + std::to_string(frame) + ".png", 100, 100, 200, 200},
           [&](Canvas& c, double) {
             drawQuestShine(c, 12, turn, Colour{255, 244, 170});
           });
    p.both({"images/animations/boxopen/2/" + std::to_string(frame) + ".png", 100, 100, 200, 200},
           [&](Canvas& c, double) {
             drawQuestShine(c, 8, -turn, Colour{255, 190, 60});
           });
  }
}

}  // namespace uiimages
