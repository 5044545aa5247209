// The jewel window's pictures: the plate under the ring of jewel slots, a
// round medallion with a sunken socket at each of the six slot places and a
// gold band joining them; the window's two buttons (upgrading, greyed in its
// third look, and the jewel shop).

#include <array>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The slots' centres from the ring's centre, in pad points, y up.
constexpr std::array<Vec, 6> kJewelRingSlots = {
    Vec{-88, 118}, Vec{86, 121}, Vec{148, 1}, Vec{87, -122}, Vec{-88, -124}, Vec{-151, 1}};

void drawJewelRingPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Vec centre{w / 2, h / 2};
  // `u` is pixels per phone point; the ring's measures are pad points, two
  // phone points each on the pad picture and one on the phone's.
  const double padPoint = w / 420.0;
  const Shape plate = ellipse(centre.x, centre.y, w / 2 - 1 * u, h / 2 - 1 * u);
  c.fill(plate, withAlpha(kWoodDark, 225));
  c.fill(border(plate, 2 * u), kGoldDark);
  c.fill(border(inset(plate, 5 * u), 1 * u), withAlpha(kWoodLight, 160));
  // The band through the sockets.
  std::vector<Vec> band;
  for (const Vec& slot : kJewelRingSlots) band.push_back({centre.x + slot.x * padPoint, centre.y - slot.y * padPoint});
  band.push_back(band.front());
  c.fill(polyline(band, 3 * u), withAlpha(kGold, 200));
  // A gem-like boss in the middle.
  c.fill(circle(centre.x, centre.y, 14 * padPoint), kGoldDark);
  c.fill(circle(centre.x, centre.y, 10 * padPoint), Colour{120, 40, 110});
  c.fill(circle(centre.x - 3 * padPoint, centre.y - 3 * padPoint, 3 * padPoint), withAlpha(kWhite, 160));
  // The sockets, a little larger than a slot.
  for (const Vec& slot : kJewelRingSlots) {
    const Vec at{centre.x + slot.x * padPoint, centre.y - slot.y * padPoint};
    c.fill(circle(at.x, at.y, 47 * padPoint), kGoldDark);
    c.fill(circle(at.x, at.y, 44 * padPoint), Colour{30, 20, 12});
  }
}

}  // namespace

void drawJewelPictures(Painter& p) {
  p.both({"images/ui/jewel/bg_slot.png", 210, 185, 420, 370}, drawJewelRingPlate);
  // Upgrading has only its greyed look (third, as the other buttons' off
  // looks); the shop its normal and pressed ones.
  p.both({"images/ui/button/bt_jewel_upgrade_3.png", 55, 22, 110, 44}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "珠宝升级", Colour{128, 128, 128}, false, u);
  });
  for (int state = 1; state <= 2; ++state) {
    const std::string name = "images/ui/button/bt_jewel_shop_" + std::to_string(state) + ".png";
    p.both({name, 55, 22, 110, 44}, [&](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, "珠宝商店", Colour{196, 82, 40}, state == 2, u);
    });
  }
}

}  // namespace uiimages
