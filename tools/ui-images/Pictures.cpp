// The drawings the UI pictures share: the wooden frame, captions, buttons,
// the alert's small pieces and the currency icons.

#include "tools/ui-images/Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace uiimages {

void Painter::both(const Sized& s, const std::function<void(Canvas&, double)>& draw) {
  saveBothSizes(out, s, draw);
}

// ---- Window frames

// A wooden frame: dark rim, wood band with a gold trim, light field inside,
// round corners and clear beyond them. `u` is the size of a point in pixels
// of the design (1 on the phone frames, 2 on the pad ones).
void drawFrame(Canvas& c, double u, double band, double radius, Colour field) {
  const double w = c.width(), h = c.height();
  const Shape outer = roundRect(0, 0, w, h, radius);
  c.fill(outer, kWoodDark);
  c.fill(inset(outer, 2 * u), kWood);
  // Grain: a few darker streaks along the band, the same on every side.
  for (int i = 0; i < 3; ++i) {
    const double at = 2 * u + (band - 4 * u) * (i + 1) / 4.0;
    c.fill(border(inset(outer, at), 0.8 * u), shade(kWood, 0.86));
  }
  c.fill(border(inset(outer, 2 * u), 1 * u), kWoodLight);
  const Shape trim = roundRect(band - 3 * u, band - 3 * u, w - band + 3 * u, h - band + 3 * u, radius * 0.55);
  c.fill(trim, kWoodDark);
  c.fill(border(inset(trim, 1 * u), 1.5 * u), kGold);
  const Shape inner = roundRect(band, band, w - band, h - band, radius * 0.45);
  c.fill(inner, field);
  // A soft shade along the top of the field.
  c.fill(intersect(inner, roundRect(band, band, w - band, band + 6 * u, 0)), withAlpha(kFieldShade, 160));
  // Corner studs.
  const double s = band / 2;
  for (Vec p : {Vec{s + 2 * u, s + 2 * u}, Vec{w - s - 2 * u, s + 2 * u}, Vec{s + 2 * u, h - s - 2 * u},
                Vec{w - s - 2 * u, h - s - 2 * u}}) {
    c.fill(circle(p.x, p.y, 3.2 * u), kGoldDark);
    c.fill(circle(p.x - 0.6 * u, p.y - 0.6 * u, 2 * u), kGold);
  }
}

// The star-gazing room: a night sky with stars inside a thin wooden frame.

// ---- Small pieces

// A label plate: ribbon-like dark red plate with a gold edge and gold text.
void drawCaption(Canvas& c, platform::FontRasterizer& fonts, const std::string& title, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = convex({{0.5 * u, h / 2},
                              {h / 2, 0.5 * u},
                              {w - h / 2, 0.5 * u},
                              {w - 0.5 * u, h / 2},
                              {w - h / 2, h - 0.5 * u},
                              {h / 2, h - 0.5 * u}});
  c.fill(plate, Colour{112, 36, 24});
  c.fill(border(plate, 1.2 * u), kGold);
  c.fill(border(inset(plate, 2.6 * u), 0.6 * u), withAlpha(kGold, 150));
  auto style = centredText(kCjkFont, h * 0.64, Colour{248, 214, 110});
  addShadow(style, Colour{40, 10, 4}, 1.2 * u);
  c.text(fonts, title, style, 0, 0, w, h);
}

// A push button with a label: body colour, a darker lip under it; pressed,
// the body is darker and sits down on the lip.
void drawLabelButton(Canvas& c, platform::FontRasterizer& fonts, const std::string& label, Colour body,
                     bool pressed, double u, double letters) {
  const double w = c.width(), h = c.height();
  const double lip = 2 * u;
  const double top = pressed ? lip : 0;
  const Colour b = pressed ? shade(body, 0.78) : body;
  if (!pressed) c.fill(roundRect(0, lip, w, h, h * 0.3), shade(body, 0.5));
  const Shape face = roundRect(0, top, w, h - lip + top, h * 0.3);
  c.fill(face, shade(b, 0.55));
  c.fill(inset(face, 1 * u), b);
  // A lighter upper half.
  c.fill(intersect(inset(face, 1 * u), roundRect(0, top, w, top + (h - lip) * 0.45, 0)), shade(b, 1.18));
  auto style = centredText(kCjkFont, (h - lip) * letters, kWhite);
  addShadow(style, shade(b, 0.35), 1 * u);
  c.text(fonts, label, style, 0, top, w, h - lip);
}

// A round button with a glyph.
void drawRoundButton(Canvas& c, Colour body, bool pressed, double u,
                     const std::function<void(Vec, double)>& glyph) {
  const double w = c.width(), h = c.height();
  const double lip = 1.5 * u;
  const double r = std::min(w, h - lip) / 2 - 0.5 * u;
  const Vec centre{w / 2, r + 0.5 * u + (pressed ? lip : 0)};
  const Colour b = pressed ? shade(body, 0.75) : body;
  if (!pressed) c.fill(circle(centre.x, centre.y + lip, r), shade(body, 0.45));
  c.fill(circle(centre.x, centre.y, r), shade(b, 0.5));
  c.fill(circle(centre.x, centre.y, r - 1.2 * u), b);
  c.fill(border(circle(centre.x, centre.y, r - 2.2 * u), 1 * u), withAlpha(kWhite, 120));
  c.fill(intersect(circle(centre.x, centre.y, r - 2.2 * u), circle(centre.x, centre.y - r * 0.9, r * 0.9)),
         withAlpha(kWhite, 50));
  glyph(centre, r);
}

void drawHelpButton(Canvas& c, platform::FontRasterizer& fonts, Colour body, bool pressed, double u) {
  drawRoundButton(c, body, pressed, u, [&](Vec centre, double r) {
    auto style = centredText(kLatinBold, r * 1.5, kWhite);
    addShadow(style, shade(body, 0.3), 1 * u);
    c.text(fonts, "?", style, centre.x - r, centre.y - r, 2 * r, 2 * r);
  });
}

void drawCloseButton(Canvas& c, double u) {
  drawRoundButton(c, Colour{204, 44, 36}, false, u, [&](Vec centre, double r) {
    const double k = r * 0.42;
    const Shape cross =
        unite(polyline({{centre.x - k, centre.y - k}, {centre.x + k, centre.y + k}}, r * 0.26),
              polyline({{centre.x - k, centre.y + k}, {centre.x + k, centre.y - k}}, r * 0.26));
    c.fill(inset(cross, -0.8 * u), Colour{110, 14, 10});
    c.fill(cross, kWhite);
  });
}

void drawToggleBox(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape box = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 2.5 * u);
  c.fill(box, kWoodDark);
  c.fill(inset(box, 1.5 * u), Colour{238, 226, 202});
  c.fill(intersect(inset(box, 1.5 * u), roundRect(0, 0, w, 3.5 * u, 0)), Colour{206, 190, 160});
}

void drawTick(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const std::vector<Vec> tick{{w * 0.2, h * 0.5}, {w * 0.42, h * 0.72}, {w * 0.84, h * 0.2}};
  c.fill(polyline(tick, 3.6 * u), Colour{16, 70, 16});
  c.fill(polyline(tick, 2.2 * u), Colour{54, 190, 54});
}

// The thin gold divider: bright in the middle, fading out at both ends.
void drawLine(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double fade = 28 * u;
  auto alpha = [&](double x) {
    return static_cast<int>(std::lround(255 * std::min(1.0, std::min(x, w - x) / fade)));
  };
  c.fill(roundRect(0, 0, w, h / 2, 0), [&](double x, double) {
    return withAlpha(Colour{238, 204, 120}, alpha(x));
  });
  c.fill(roundRect(0, h / 2, w, h, 0), [&](double x, double) { return withAlpha(kGoldDark, alpha(x)); });
}

// The path-finding banner: a translucent dark band, gold hairlines above and
// below, fading out at the ends.
void drawBanner(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double fade = 36 * u;
  auto ramp = [&](double x) { return std::min(1.0, std::min(x, w - x) / fade); };
  c.fill(roundRect(0, 2 * u, w, h - 2 * u, 0), [&](double x, double) {
    return Colour{14, 14, 30, static_cast<int>(std::lround(180 * ramp(x)))};
  });
  for (double y : {1.0 * u, h - 2 * u}) {
    c.fill(roundRect(0, y, w, y + 1 * u, 0),
           [&](double x, double) { return withAlpha(kGold, static_cast<int>(std::lround(220 * ramp(x)))); });
  }
}

// The suggestion marker: a yellow pin with "!".
void drawTips(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width();
  const double r = w / 2 - 0.5 * u;
  const Shape pin =
      unite(circle(w / 2, r + 0.5 * u, r),
            convex({{w / 2 - r * 0.7, r * 1.5}, {w / 2 + r * 0.7, r * 1.5}, {w / 2, c.height() - 0.5 * u}}));
  c.fill(pin, Colour{150, 96, 0});
  c.fill(inset(pin, 1.2 * u), Colour{255, 214, 0});
  c.fill(circle(w / 2 - r * 0.3, r * 0.6, r * 0.3), withAlpha(kWhite, 110));
  auto style = centredText(kLatinBold, r * 1.6, Colour{120, 60, 0});
  c.text(fonts, "!", style, 0, 0.5 * u, w, 2 * r);
}

void drawCountBadge(Canvas& c, double u) {
  const double w = c.width();
  c.fill(circle(w / 2, w / 2, w / 2 - 0.3 * u), kWhite);
  c.fill(circle(w / 2, w / 2, w / 2 - 1.4 * u), Colour{214, 20, 16});
  c.fill(intersect(circle(w / 2, w / 2, w / 2 - 1.4 * u), circle(w / 2, 0, w * 0.45)), withAlpha(kWhite, 60));
}

// 9-slice frame: translucent dark brown field, dark rim and gold line, all
// inside the corner caps (4 design pixels).
void drawBound(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape outer = roundRect(0, 0, w, h, 3 * u);
  c.fill(outer, Colour{26, 14, 6, 255});
  c.fill(inset(outer, 1 * u), Colour{206, 166, 92});
  c.fill(inset(outer, 2 * u), Colour{60, 40, 20, 230});
}

// ---- Currency icons (designed at 16 x 16, `u` pixels per unit)

namespace {

// A gold ingot's outline, centred at (cx, cy) in 16-unit design space, scaled by k.
Shape ingot(double u, double cx, double cy, double k) {
  // A boat-shaped ingot with a round hump in the middle.
  const Shape boat = intersect(ellipse(cx * u, (cy - 3 * k) * u, 7.5 * k * u, 7.5 * k * u),
                               roundRect(0, (cy - 0.5 * k) * u, 16 * u, (cy + 4.5 * k) * u, 0));
  const Shape rims = unite(ellipse((cx - 5 * k) * u, (cy - 0.5 * k) * u, 2.8 * k * u, 1.8 * k * u),
                           ellipse((cx + 5 * k) * u, (cy - 0.5 * k) * u, 2.8 * k * u, 1.8 * k * u));
  return unite(unite(boat, rims), ellipse(cx * u, (cy - 1.5 * k) * u, 3.4 * k * u, 3 * k * u));
}

}  // namespace

void drawIcon(Canvas& c, platform::FontRasterizer& fonts, int kind, double u) {
  const double w = c.width();
  auto badge = [&](const Shape& shape, Colour colour, const char* glyph) {
    c.fill(shape, shade(colour, 0.45));
    c.fill(inset(shape, 1 * u), colour);
    auto style = centredText(kCjkFont, 9.5 * u, kWhite);
    addShadow(style, shade(colour, 0.3), 0.6 * u);
    c.text(fonts, glyph, style, 0, 0, w, w);
  };
  switch (kind) {
    case 1: {  // silver coin with a square hole
      const Shape coin =
          subtract(circle(8 * u, 8 * u, 7.4 * u), roundRect(6.2 * u, 6.2 * u, 9.8 * u, 9.8 * u, 0));
      c.fill(coin, Colour{96, 100, 110});
      c.fill(inset(coin, 1 * u), Colour{206, 210, 218});
      c.fill(border(inset(circle(8 * u, 8 * u, 7.4 * u), 2.4 * u), 0.7 * u), Colour{150, 156, 168});
      c.fill(intersect(inset(coin, 1 * u), circle(5 * u, 4 * u, 3 * u)), withAlpha(kWhite, 150));
      break;
    }
    case 2: {  // gold ingot
      const Shape s = ingot(u, 8, 9.5, 1);
      c.fill(s, Colour{140, 90, 0});
      c.fill(inset(s, 1 * u), Colour{255, 206, 20});
      c.fill(ellipse(8 * u, 7.4 * u, 2 * u, 1.4 * u), Colour{255, 244, 170});
      break;
    }
    case 3: {  // bound ingot: a pale ingot on an orange square tag with a red cord
      const Shape tag = roundRect(0.6 * u, 0.6 * u, 15.4 * u, 15.4 * u, 3 * u);
      c.fill(tag, Colour{130, 50, 0});
      c.fill(inset(tag, 1 * u), Colour{240, 120, 10});
      c.fill(intersect(inset(tag, 1 * u), polyline({{0, 6.5 * u}, {6.5 * u, 0}}, 1.6 * u)),
             Colour{210, 20, 30});
      c.fill(circle(3.6 * u, 3.6 * u, 1.4 * u), Colour{210, 20, 30});
      const Shape s = ingot(u, 8.5, 11, 0.78);
      c.fill(s, Colour{120, 60, 0});
      c.fill(inset(s, 0.8 * u), Colour{255, 230, 140});
      break;
    }
    case 4:  // experience: a green hexagon
      badge(convex({{8 * u, 0.5 * u},
                    {14.8 * u, 4.3 * u},
                    {14.8 * u, 11.7 * u},
                    {8 * u, 15.5 * u},
                    {1.2 * u, 11.7 * u},
                    {1.2 * u, 4.3 * u}}),
            Colour{30, 170, 40}, "经");
      break;
    case 5:  // sitting experience: a blue round seal
      badge(circle(8 * u, 8 * u, 7.5 * u), Colour{20, 140, 200}, "坐");
      break;
    case 6:  // training: a purple shield
      badge(unite(roundRect(1 * u, 0.8 * u, 15 * u, 8 * u, 1.5 * u),
                  convex({{1 * u, 6 * u}, {15 * u, 6 * u}, {8 * u, 15.5 * u}})),
            Colour{150, 30, 190}, "练");
      break;
    default:
      break;
  }
}

}  // namespace uiimages
