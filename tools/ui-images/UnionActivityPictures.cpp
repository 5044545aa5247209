// The guild activities page's pictures: the row plate (stretched to the
// row), the start button ("前往", normal and pressed) and the four activity
// icons (cat, engraving, team practice, guild boss), each a round medallion
// with its sign.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The row plate: warm wood, lighter along its top edge, a dark rim and a gold
// line inside; the name (dark) and the count (light) both read on it.
void drawActivityRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, [&](double, double y) { return y < h * 0.3 ? Colour{186, 136, 84} : Colour{164, 114, 66}; });
  c.fill(border(plate, 1 * u), kWoodDark);
  c.fill(border(inset(plate, 2.5 * u), 0.5 * u), withAlpha(kGold, 200));
}

// A medallion: gold ring, coloured disc, and the sign drawn by `sign` in the
// disc's centre and radius.
void drawActivityIcon(Canvas& c, Colour disc, const std::function<void(Vec, double)>& sign, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  const Vec centre{w / 2, h / 2};
  c.fill(circle(centre.x, centre.y, r), kGoldDark);
  c.fill(circle(centre.x, centre.y, r - 1.5 * u), disc);
  c.fill(border(circle(centre.x, centre.y, r - 2.5 * u), 0.5 * u), withAlpha(kGold, 180));
  sign(centre, r - 3 * u);
}

}  // namespace

void drawUnionActivityPictures(Painter& p) {
  p.both({"images/ui/panel/p10.png", 24, 24, 0, 0}, drawActivityRow);
  p.both({"images/ui/button/bts_carry_1.png", 40, 20, 0, 0}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "前往", Colour{60, 140, 60}, false, u);
  });
  p.both({"images/ui/button/bts_carry_2.png", 40, 20, 0, 0}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "前往", Colour{60, 140, 60}, true, u);
  });
  // 11 the cat: a cat's head with two ears and a coin.
  p.both({"images/ui/richang_icon/richang11.png", 30, 30, 0, 0}, [](Canvas& c, double u) {
    drawActivityIcon(
        c, Colour{200, 120, 40},
        [&](Vec o, double r) {
          c.fill(circle(o.x, o.y + r * 0.1, r * 0.55), kField);
          c.fill(convex({{o.x - r * 0.55, o.y - r * 0.1},
                         {o.x - r * 0.45, o.y - r * 0.75},
                         {o.x - r * 0.1, o.y - r * 0.4}}),
                 kField);
          c.fill(convex({{o.x + r * 0.55, o.y - r * 0.1},
                         {o.x + r * 0.45, o.y - r * 0.75},
                         {o.x + r * 0.1, o.y - r * 0.4}}),
                 kField);
          for (double dx : {-0.22, 0.22}) c.fill(circle(o.x + r * dx, o.y, r * 0.08), kInk);
          c.fill(circle(o.x, o.y + r * 0.45, r * 0.2), kGold);
        },
        u);
  });
  // 12 engraving: a stone tablet with carved lines.
  p.both({"images/ui/richang_icon/richang12.png", 30, 30, 0, 0}, [](Canvas& c, double u) {
    drawActivityIcon(
        c, Colour{70, 90, 120},
        [&](Vec o, double r) {
          const Shape tablet =
              roundRect(o.x - r * 0.45, o.y - r * 0.7, o.x + r * 0.45, o.y + r * 0.7, r * 0.2);
          c.fill(tablet, Colour{190, 190, 180});
          for (int i = 0; i < 3; ++i) {
            const double y = o.y - r * 0.35 + i * r * 0.35;
            c.fill(roundRect(o.x - r * 0.28, y - r * 0.05, o.x + r * 0.28, y + r * 0.05, 0),
                   Colour{90, 90, 84});
          }
        },
        u);
  });
  // 13 team practice: two crossed swords.
  p.both({"images/ui/richang_icon/richang13.png", 30, 30, 0, 0}, [](Canvas& c, double u) {
    drawActivityIcon(
        c, Colour{150, 40, 30},
        [&](Vec o, double r) {
          c.fill(polyline({{o.x - r * 0.6, o.y + r * 0.6}, {o.x + r * 0.6, o.y - r * 0.6}}, r * 0.16),
                 kField);
          c.fill(polyline({{o.x + r * 0.6, o.y + r * 0.6}, {o.x - r * 0.6, o.y - r * 0.6}}, r * 0.16),
                 kField);
          for (double dx : {-0.4, 0.4}) c.fill(circle(o.x + r * dx, o.y + r * 0.4, r * 0.12), kGold);
        },
        u);
  });
  // 14 guild boss: a horned skull.
  p.both({"images/ui/richang_icon/richang14.png", 30, 30, 0, 0}, [](Canvas& c, double u) {
    drawActivityIcon(
        c, Colour{80, 30, 90},
        [&](Vec o, double r) {
          c.fill(circle(o.x, o.y, r * 0.5), kField);
          c.fill(roundRect(o.x - r * 0.3, o.y + r * 0.2, o.x + r * 0.3, o.y + r * 0.65, r * 0.1), kField);
          for (double dx : {-0.2, 0.2}) c.fill(circle(o.x + r * dx, o.y - r * 0.05, r * 0.12), kInk);
          c.fill(polyline({{o.x - r * 0.4, o.y - r * 0.3}, {o.x - r * 0.75, o.y - r * 0.75}}, r * 0.12),
                 kGold);
          c.fill(polyline({{o.x + r * 0.4, o.y - r * 0.3}, {o.x + r * 0.75, o.y - r * 0.75}}, r * 0.12),
                 kGold);
        },
        u);
  });
}

}  // namespace uiimages
