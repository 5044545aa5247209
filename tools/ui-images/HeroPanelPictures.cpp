// The hero panel's pictures: the figure's and the bag's backgrounds, the six
// empty worn-equipment slots, each with a faint outline of its body part, the
// worn slot's advice arrow, the description pop-up's buttons, and the
// batch-sale toggle and sell button.

#include <string>
#include <vector>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// A recessed dark square with a gold rim; `part` draws the silhouette on it.
void drawEmptyWornSlot(Canvas& c, double u, int part) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0, 0, w, h, 4 * u);
  c.fill(plate, kGoldDark);
  c.fill(inset(plate, 1.2 * u), Colour{44, 30, 20});
  const Colour ghost = withAlpha(kFieldShade, 90);
  const double cx = w / 2, cy = h / 2, s = w / 43;  // s: one design point of the 43-point slot
  switch (part) {
    case 1:  // a helmet: dome and brim
      c.fill(intersect(circle(cx, cy + 2 * s, 12 * s), roundRect(0, 0, w, cy + 2 * s, 0)), ghost);
      c.fill(roundRect(cx - 15 * s, cy + 1 * s, cx + 15 * s, cy + 5 * s, 2 * s), ghost);
      break;
    case 2:  // a coat: shoulders narrowing to the waist
      c.fill(convex({{cx - 14 * s, cy - 10 * s}, {cx + 14 * s, cy - 10 * s}, {cx + 9 * s, cy + 13 * s},
                     {cx - 9 * s, cy + 13 * s}}),
             ghost);
      break;
    case 3:  // a boot
      c.fill(roundRect(cx - 6 * s, cy - 13 * s, cx + 3 * s, cy + 8 * s, 2 * s), ghost);
      c.fill(roundRect(cx - 6 * s, cy + 4 * s, cx + 12 * s, cy + 12 * s, 3 * s), ghost);
      break;
    case 4:  // a necklace: an open loop with a pendant
      c.fill(polyline(arc(cx, cy - 4 * s, 11 * s, 0.2, 2.94), 2.2 * s), ghost);
      c.fill(circle(cx, cy + 9 * s, 4 * s), ghost);
      break;
    case 5:  // a sash: a band with its buckle
      c.fill(roundRect(cx - 16 * s, cy - 4 * s, cx + 16 * s, cy + 4 * s, 2 * s), ghost);
      c.fill(border(roundRect(cx - 5 * s, cy - 7 * s, cx + 5 * s, cy + 7 * s, 2 * s), 2 * s), ghost);
      break;
    default:  // a ring with a stone
      c.fill(border(circle(cx, cy + 3 * s, 10 * s), 3 * s), ghost);
      c.fill(circle(cx, cy - 9 * s, 4 * s), ghost);
      break;
  }
}

// A green disc with a white arrow pointing up.
void drawAdviceArrow(Canvas& c, double u, bool pressed) {
  const double w = c.width(), h = c.height();
  const Colour green = pressed ? Colour{30, 120, 40} : Colour{52, 176, 64};
  c.fill(circle(w / 2, h / 2, w / 2), kWhite);
  c.fill(circle(w / 2, h / 2, w / 2 - 1.2 * u), green);
  c.fill(convex({{w / 2, h * 0.18}, {w * 0.8, h * 0.52}, {w * 0.2, h * 0.52}}), kWhite);
  c.fill(roundRect(w * 0.4, h * 0.48, w * 0.6, h * 0.8, 0.5 * u), kWhite);
}

// A recessed dark field in a gold rim: the plate behind the figure and its
// slots, and behind the bag. `stage` lights the floor the figure stands on.
void drawPanelPlate(Canvas& c, double u, bool stage) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0, 0, w, h, 6 * u);
  c.fill(plate, kGoldDark);
  c.fill(inset(plate, 1.5 * u), Colour{52, 36, 24});
  c.fill(inset(plate, 3 * u), Colour{72, 50, 32});
  if (stage) {
    // A pale ellipse near the bottom middle, where the figure's feet go.
    c.fill(ellipse(w / 2, h * 0.9, w * 0.22, h * 0.04), Colour{96, 70, 44});
    c.fill(ellipse(w / 2, h * 0.9, w * 0.16, h * 0.028), Colour{116, 86, 54});
  }
}

}  // namespace

void drawHeroPanelPictures(Painter& p) {
  // Phone points, then pad pixels (the pad draws them at their size).
  p.both({"images/ui/panel/character_panel/bg-character.png", 215, 275, 430, 550},
         [](Canvas& c, double u) { drawPanelPlate(c, u, true); });
  p.both({"images/ui/panel/character_panel/bg-package.png", 136, 275, 290, 590},
         [](Canvas& c, double u) { drawPanelPlate(c, u, false); });
  for (int part = 1; part <= 6; ++part) {
    p.both({"images/ui/panel/character_panel/eq" + std::to_string(part) + ".png", 43, 43, 86, 86},
           [part](Canvas& c, double u) { drawEmptyWornSlot(c, u, part); });
  }
  for (int state = 1; state <= 2; ++state) {
    const bool pressed = state == 2;
    const std::string suffix = "_" + std::to_string(state) + ".png";
    p.both({"images/ui/button/bt_shift" + suffix, 16, 16, 32, 32},
           [pressed](Canvas& c, double u) { drawAdviceArrow(c, u, pressed); });
    struct Labelled {
      const char* name;
      const char* label;
      Colour body;
      int pw, ph, dw, dh;
    };
    const std::vector<Labelled> buttons = {
        {"images/ui/button/bts_equip", "装备", Colour{46, 120, 200}, 36, 16, 80, 36},
        {"images/ui/button/bts_sell", "出售", Colour{178, 54, 40}, 36, 16, 80, 36},
        {"images/ui/button/bts_merge", "合成", Colour{196, 120, 36}, 36, 16, 80, 36},
        {"images/ui/button/bt_batch_sell", "批量出售", Colour{120, 90, 170}, 56, 22, 96, 40},
        {"images/ui/button/bt_sell_all", "出售", Colour{178, 54, 40}, 56, 22, 96, 40},
    };
    for (const Labelled& b : buttons) {
      p.both({b.name + suffix, b.pw, b.ph, b.dw, b.dh},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, pressed, u); });
    }
  }
  // The open button has one look.
  p.both({"images/ui/button/bts_open_1.png", 36, 16, 80, 36},
         [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "打开", Colour{46, 150, 56}, false, u); });
}

}  // namespace uiimages
