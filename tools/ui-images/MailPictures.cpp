// The mail pictures: the HUD's mail buttons (a message's envelope, a fight
// reward's crossed swords, another reward's gift, each on a round plate), the
// reader's caption, the reward window's row plate, header band, divider,
// collect and collect-all buttons, and the reward kinds' icons (a sword badge
// for the fight rewards, a gift badge for the others; kinds 9 and 13 have
// none and show icon 1).

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kMailPaper{246, 236, 208};
constexpr Colour kMailRed{176, 44, 32};
constexpr Colour kMailBlue{44, 96, 170};
constexpr Colour kMailGreen{52, 140, 70};
constexpr Colour kSteel{210, 216, 224};

// A round plate of `body` with a gold rim, filling the picture.
void drawMailPlate(Canvas& c, Colour body, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 1.2 * u),
         [&](double, double y) { return shade(body, 1.25 - 0.45 * y / h); });
}

// An envelope centred at (cx, cy), `s` wide.
void drawEnvelope(Canvas& c, double cx, double cy, double s, double u) {
  const double hw = s / 2, hh = s * 0.34;
  const Shape paper = roundRect(cx - hw, cy - hh, cx + hw, cy + hh, 1 * u);
  c.fill(paper, kMailPaper);
  c.fill(border(paper, 0.8 * u), shade(kMailPaper, 0.6));
  c.fill(
      polyline({{cx - hw + 1 * u, cy - hh + 1 * u}, {cx, cy + hh * 0.15}, {cx + hw - 1 * u, cy - hh + 1 * u}},
               0.9 * u),
      shade(kMailPaper, 0.55));
  c.fill(circle(cx, cy + hh * 0.15, s * 0.09), kMailRed);
}

// Two crossed swords centred at (cx, cy), `s` long.
void drawSwords(Canvas& c, double cx, double cy, double s, double u) {
  const double d = s * 0.36;
  for (int side : {-1, 1}) {
    c.fill(polyline({{cx - side * d, cy + d}, {cx + side * d, cy - d}}, 1.6 * u), kSteel);
    c.fill(polyline({{cx - side * d * 0.55 - d * 0.22, cy + d * 0.55 - side * d * 0.22},
                     {cx - side * d * 0.55 + d * 0.22, cy + d * 0.55 + side * d * 0.22}},
                    1.4 * u),
           kGold);
    c.fill(circle(cx - side * d, cy + d, 1.2 * u), kGold);
  }
}

// A gift box centred at (cx, cy), `s` wide.
void drawGift(Canvas& c, double cx, double cy, double s, double u) {
  const double hw = s / 2;
  const Shape box = roundRect(cx - hw, cy - hw * 0.5, cx + hw, cy + hw * 0.9, 1 * u);
  c.fill(box, kMailRed);
  c.fill(border(box, 0.7 * u), shade(kMailRed, 0.6));
  const Shape lid = roundRect(cx - hw * 1.1, cy - hw * 0.8, cx + hw * 1.1, cy - hw * 0.45, 1 * u);
  c.fill(lid, shade(kMailRed, 1.15));
  c.fill(roundRect(cx - hw * 0.16, cy - hw * 0.8, cx + hw * 0.16, cy + hw * 0.9, 0), kGold);
  c.fill(ellipse(cx - hw * 0.35, cy - hw * 0.95, hw * 0.35, hw * 0.2), kGold);
  c.fill(ellipse(cx + hw * 0.35, cy - hw * 0.95, hw * 0.35, hw * 0.2), kGold);
}

// A reward row's plate: a dark translucent brown with a thin gold edge.
void drawRowPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0, 0, w, h, 3 * u);
  c.fill(plate, Colour{48, 30, 18, 235});
  c.fill(border(plate, 0.8 * u), kGoldDark);
}

}  // namespace

void drawMailPictures(Painter& p) {
  // The HUD's buttons.
  p.both({"images/ui/mail/btn-1.png", 22, 22, 48, 48}, [](Canvas& c, double u) {
    drawMailPlate(c, kMailBlue, u);
    drawEnvelope(c, c.width() / 2, c.height() / 2, c.width() * 0.56, u);
  });
  p.both({"images/ui/mail/btn-2.png", 22, 22, 48, 48}, [](Canvas& c, double u) {
    drawMailPlate(c, kMailRed, u);
    drawSwords(c, c.width() / 2, c.height() / 2, c.width() * 0.62, u);
  });
  p.both({"images/ui/mail/btn-3.png", 22, 22, 48, 48}, [](Canvas& c, double u) {
    drawMailPlate(c, kMailGreen, u);
    drawGift(c, c.width() / 2, c.height() / 2 + 0.06 * c.height(), c.width() * 0.44, u);
  });

  // The reader's caption.
  p.both({"images/ui/mail/title-1.png", 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, p.fonts, "邮件", c.height() / 26.0); });

  // The reward window.
  p.both({"images/ui/panel/p14.png", 40, 20, 80, 40}, drawRowPlate);
  p.both({"images/ui/panel/p18.png", 200, 6, 400, 12}, drawLine);
  // The header bar over the list ("images/ui/panel/columnTop-1.png") is the
  // rankings' column header.
  const Colour collect{46, 138, 64};
  for (int state = 1; state <= 2; ++state) {
    const bool pressed = state == 2;
    p.both({fmt::format("images/ui/mail/btn-get-{}.png", state), 32, 14, 64, 28},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "领取", collect, pressed, u); });
    p.both({fmt::format("images/ui/mail/btn-getall-{}.png", state), 60, 18, 120, 40},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "全部领取", collect, pressed, u); });
  }

  // The reward kinds' icons.
  for (int kind = 1; kind <= 16; ++kind) {
    if (kind == 9 || kind == 13) continue;
    const bool fight = kind == 1 || kind == 2 || kind == 4 || kind == 6;
    p.both({fmt::format("images/ui/mail/icon{}.png", kind), 26, 26, 52, 52}, [fight](Canvas& c, double u) {
      drawMailPlate(c, fight ? kMailRed : kMailBlue, u);
      if (fight) {
        drawSwords(c, c.width() / 2, c.height() / 2, c.width() * 0.62, u);
      } else {
        drawGift(c, c.width() / 2, c.height() / 2 + 0.06 * c.height(), c.width() * 0.44, u);
      }
    });
  }
}

}  // namespace uiimages
