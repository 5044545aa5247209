// The sign-in calendar of the activity window: its background (a dark
// field with the column of days on the left and a showcase on the right),
// the three day plates (plain, every third day, the fifteenth), the greyed
// claim button and the claimed stamp, the hero card's button and the hero
// card itself.

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kSignInField{44, 28, 20};
constexpr Colour kSignInPlate{86, 56, 34};
constexpr Colour kSignInThird{120, 80, 36};
constexpr Colour kSignInLast{150, 104, 40};
constexpr Colour kSignInStamp{196, 40, 32};
constexpr Colour kSignInGrey{128, 122, 114};

void drawSignInBackground(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape field = roundRect(0, 0, w, h, 6 * u);
  c.fill(field, [&](double, double y) { return shade(kSignInField, 1.15 - 0.3 * y / h); });
  c.fill(border(field, 1.5 * u), kGoldDark);
  // The showcase on the right: a lighter panel with the calendar's title
  // and what the fifteenth day brings.
  const Shape showcase = roundRect(w * 0.6, h * 0.16, w - 8 * u, h * 0.84, 5 * u);
  c.fill(showcase, withAlpha(Colour{92, 60, 30}, 200));
  c.fill(border(showcase, 1 * u), withAlpha(kGold, 180));
  auto title = centredText(kCjkFont, 15 * u, kGold);
  addShadow(title, Colour{30, 14, 6}, 1 * u);
  c.text(fonts, "每日签到", title, w * 0.6, h * 0.2, w * 0.4 - 8 * u, 24 * u);
  auto line = centredText(kCjkFont, 9 * u, Colour{250, 236, 200});
  c.text(fonts, "每天签到一次", line, w * 0.6, h * 0.38, w * 0.4 - 8 * u, 14 * u);
  c.text(fonts, "连签十五日", line, w * 0.6, h * 0.46, w * 0.4 - 8 * u, 14 * u);
  c.text(fonts, "领取丰厚大礼", line, w * 0.6, h * 0.54, w * 0.4 - 8 * u, 14 * u);
  // A gold seal under the texts.
  const Shape seal = circle(w * 0.8 - 4 * u, h * 0.7, 14 * u);
  c.fill(seal, kGoldDark);
  c.fill(inset(seal, 2 * u), kGold);
  auto sealText = centredText(kCjkFont, 12 * u, Colour{112, 36, 24});
  c.text(fonts, "签", sealText, w * 0.8 - 18 * u, h * 0.7 - 14 * u, 28 * u, 28 * u);
}

void drawSignInPlate(Canvas& c, Colour body, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, [&](double, double y) { return shade(body, 1.15 - 0.3 * y / h); });
  c.fill(border(plate, 1 * u), kGoldDark);
  // The day number's round seat on the left.
  const Shape seat = circle(20 * u, h / 2, h * 0.36);
  c.fill(seat, withAlpha(kWoodDark, 200));
  c.fill(border(seat, 0.8 * u), withAlpha(kGold, 200));
}

void drawSignInStamp(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape stamp = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 3 * u);
  c.fill(border(stamp, 1.5 * u), kSignInStamp);
  c.fill(border(inset(stamp, 2.5 * u), 0.6 * u), kSignInStamp);
  auto style = centredText(kCjkFont, h * 0.5, kSignInStamp);
  c.text(fonts, "已领取", style, 0, 0, w, h);
}

void drawSignInHeroCard(Canvas& c, double u) { drawFrame(c, u, 2.5 * u, 6 * u, Colour{40, 26, 20}); }

}  // namespace

void drawSignInPictures(Painter& p) {
  p.both({"images/ui/activity/bgde.png", 290, 245, 580, 490},
         [&](Canvas& c, double u) { drawSignInBackground(c, p.fonts, u); });
  const struct {
    int kind;
    Colour body;
  } plates[] = {{0, kSignInPlate}, {1, kSignInThird}, {2, kSignInLast}};
  for (const auto& plate : plates) {
    p.both({"images/ui/activity/cell" + std::to_string(plate.kind) + ".png", 155, 30, 310, 60},
           [&](Canvas& c, double u) { drawSignInPlate(c, plate.body, u); });
  }
  p.both({"images/ui/activity/getbtn0.png", 40, 18, 80, 36},
         [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "领取", kSignInGrey, false, u); });
  p.both({"images/ui/activity/geted.png", 36, 18, 72, 36},
         [&](Canvas& c, double u) { drawSignInStamp(c, p.fonts, u); });
  p.both({"images/ui/activity/descbtn.png", 60, 22, 120, 44}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "英雄介绍", Colour{150, 60, 30}, false, u);
  });
  p.both({"images/ui/activity/bgrole.png", 160, 240, 320, 480}, drawSignInHeroCard);
}

}  // namespace uiimages
