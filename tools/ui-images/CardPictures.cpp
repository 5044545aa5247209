// The hero card's backgrounds (a wooden plate, the selected one lit in gold)
// and the locked slot of the card grids (a dark square with a padlock).

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

void drawHeroCardPlate(Canvas& c, double u, bool selected) {
  const Shape plate = roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, 5 * u);
  c.fill(plate, selected ? Colour{150, 98, 40} : withAlpha(kWoodDark, 235));
  c.fill(border(plate, (selected ? 2 : 1.2) * u), selected ? Colour{255, 214, 96} : kGoldDark);
  c.fill(border(inset(plate, 3 * u), 0.6 * u), withAlpha(selected ? kGold : kWoodLight, 170));
}

// The selected card's gold rim alone, clear inside: it lies over the hero's
// face, which may be as large as the card.
void drawHeroCardRim(Canvas& c, double u) {
  const Shape plate = roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, 5 * u);
  c.fill(border(plate, 2 * u), Colour{255, 214, 96});
  c.fill(border(inset(plate, 2 * u), 0.6 * u), withAlpha(kGoldDark, 200));
}

void drawLockedSlot(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape box = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(box, Colour{34, 26, 20, 235});
  c.fill(border(box, 1.5 * u), Colour{90, 80, 70});
  // The padlock: a shackle over a body with a keyhole.
  const Colour metal{170, 160, 140};
  const Vec centre{w / 2, h / 2};
  const double s = w / 40;  // the design is 40 units across
  c.fill(border(roundRect(centre.x - 6 * s, centre.y - 12 * s, centre.x + 6 * s, centre.y + 2 * s, 6 * s),
                2.4 * s),
         metal);
  c.fill(roundRect(centre.x - 9 * s, centre.y - 3 * s, centre.x + 9 * s, centre.y + 11 * s, 2 * s), metal);
  c.fill(circle(centre.x, centre.y + 3 * s, 2 * s), Colour{34, 26, 20});
  c.fill(roundRect(centre.x - 0.8 * s, centre.y + 3 * s, centre.x + 0.8 * s, centre.y + 8 * s, 0.5 * s),
         Colour{34, 26, 20});
}

}  // namespace

void drawCardPictures(Painter& p) {
  // The pad's pictures are the pad's only (under panel/ and common/, at its
  // size); the phone's are under wback/.
  auto padOnly = [&](const char* name, int w, int h, const std::function<void(Canvas&, double)>& draw) {
    Canvas pad(w, h);
    draw(pad, 2);
    p.out.save(name, pad);
  };
  padOnly("images/ui/panel/t26.png", 95, 58, [](Canvas& c, double u) { drawHeroCardPlate(c, u, false); });
  padOnly("images/ui/panel/t27.png", 95, 58, [](Canvas& c, double u) { drawHeroCardPlate(c, u, true); });
  p.both({"images/ui/wback/t26.png", 48, 31, 0, 0},
         [](Canvas& c, double u) { drawHeroCardPlate(c, u, false); });
  p.both({"images/ui/wback/t27.png", 48, 31, 0, 0},
         [](Canvas& c, double u) { drawHeroCardPlate(c, u, true); });
  padOnly("images/ui/panel/t27_rim.png", 95, 58, [](Canvas& c, double u) { drawHeroCardRim(c, u); });
  p.both({"images/ui/wback/t27_rim.png", 48, 31, 0, 0}, [](Canvas& c, double u) { drawHeroCardRim(c, u); });
  padOnly("images/ui/common/qualityClose.png", 80, 80, drawLockedSlot);
  p.both({"images/ui/wback/qualityClose.png", 40, 40, 0, 0}, drawLockedSlot);
}

}  // namespace uiimages
