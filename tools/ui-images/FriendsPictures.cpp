// The relationship lists' pictures: the highlight of a selected row (a soft
// gold band, brightest in the middle, that the list stretches across its
// width; the pad's under panel/, the phone's under wback/) and the two sex
// icons of a row (a blue disc with the male sign, a rose disc with the
// female sign).

#include <cmath>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

void drawFriendsRowHighlight(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(band, [w](double x, double /*y*/) {
    const double fromMiddle = std::abs(x - w / 2) / (w / 2);
    return Colour{246, 206, 112, static_cast<int>(120 - 70 * fromMiddle * fromMiddle)};
  });
  c.fill(border(band, 0.8 * u), withAlpha(kGold, 200));
}

void drawFriendsSexIcon(Canvas& c, double u, bool female) {
  const double s = c.width();
  const double r = s / 2 - 0.5 * u;
  const Colour body = female ? Colour{214, 82, 130} : Colour{48, 118, 214};
  c.fill(circle(s / 2, s / 2, r), withAlpha(kGold, 240));
  c.fill(circle(s / 2, s / 2, r - 1 * u), body);
  const Colour sign{250, 246, 236};
  const double ring = s * 0.17;
  const double line = 0.9 * u;
  if (female) {
    const Vec centre{s / 2, s * 0.42};
    c.fill(border(circle(centre.x, centre.y, ring), line), sign);
    c.fill(polyline({{centre.x, centre.y + ring}, {centre.x, s * 0.84}}, line), sign);
    c.fill(polyline({{centre.x - ring * 0.75, s * 0.72}, {centre.x + ring * 0.75, s * 0.72}}, line), sign);
  } else {
    const Vec centre{s * 0.43, s * 0.57};
    c.fill(border(circle(centre.x, centre.y, ring), line), sign);
    const double d = ring * 0.7071;
    const Vec tip{s * 0.76, s * 0.24};
    c.fill(polyline({{centre.x + d, centre.y - d}, tip}, line), sign);
    c.fill(polyline({{tip.x - ring * 0.8, tip.y}, tip, {tip.x, tip.y + ring * 0.8}}, line), sign);
  }
}

}  // namespace

void drawFriendsPictures(Painter& p) {
  // The pad's highlight is the pad's only, at its row size.
  Canvas padHighlight(332, 23);
  drawFriendsRowHighlight(padHighlight, 2);
  p.out.save("images/ui/panel/t69.png", padHighlight);
  p.both({"images/ui/wback/t69.png", 166, 20, 0, 0}, drawFriendsRowHighlight);
  p.both({"images/ui/common/sex1.png", 11, 11, 22, 22},
         [](Canvas& c, double u) { drawFriendsSexIcon(c, u, false); });
  p.both({"images/ui/common/sex2.png", 11, 11, 22, 22},
         [](Canvas& c, double u) { drawFriendsSexIcon(c, u, true); });
}

}  // namespace uiimages
