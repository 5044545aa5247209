// The guild practice team screen: its ground (a courtyard of dark flagstones
// under a dusk sky), the formation grid's cells (a plain one and the
// player's own, lit in gold), the start and invite buttons and the plate
// under the member count.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

const Colour kPracticeSky{34, 30, 52};
const Colour kPracticeStone{70, 58, 50};
const Colour kPracticeStoneDark{46, 38, 34};

void drawPracticeGround(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  // The sky darkens upwards; the courtyard takes the lower two thirds.
  c.fill(roundRect(0, 0, w, h, 0), [&](double /*x*/, double y) {
    const double t = y / h;
    return Colour{kPracticeSky.r + static_cast<int>(30 * t), kPracticeSky.g + static_cast<int>(20 * t),
                  kPracticeSky.b + static_cast<int>(10 * t)};
  });
  const double ground = h * 0.36;
  c.fill(roundRect(0, ground, w, h, 0), kPracticeStone);
  // Flagstone joints: rows of lines slanting with the grid.
  const double step = 24 * u;
  for (double y = ground + step / 2; y < h; y += step) {
    c.fill(roundRect(0, y, w, y + 0.8 * u, 0), kPracticeStoneDark);
  }
  for (double x = -h; x < w + h; x += 2 * step) {
    c.fill(convex({{x, h},
                   {x + 1 * u, h},
                   {x + 1 * u + (h - ground) * 0.6, ground},
                   {x + (h - ground) * 0.6, ground}}),
           kPracticeStoneDark);
  }
  // A gold line where the courtyard meets the wall.
  c.fill(roundRect(0, ground - 1.5 * u, w, ground + 1.5 * u, 0), withAlpha(kGoldDark, 220));
}

// A flat diamond cell: a stone inlay with a rim, gold for the player's own.
void drawPracticeCell(Canvas& c, double u, bool own) {
  const double w = c.width(), h = c.height();
  const Shape diamond =
      convex({{w / 2, 0.5 * u}, {w - 0.5 * u, h / 2}, {w / 2, h - 0.5 * u}, {0.5 * u, h / 2}});
  c.fill(diamond, own ? Colour{120, 92, 40, 200} : Colour{30, 24, 20, 170});
  c.fill(border(diamond, 1.2 * u), own ? kGold : Colour{150, 130, 110, 220});
}

void drawPracticeCountPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h / 2);
  c.fill(plate, Colour{24, 14, 8, 210});
  c.fill(border(plate, 1 * u), withAlpha(kGold, 230));
}

}  // namespace

void drawPracticeTeamPictures(Painter& p) {
  p.both({"images/ui/union/timesbox.png", 480, 320, 1024, 768}, drawPracticeGround);
  p.both({"images/ui/panel/phalanx11.png", 48, 28, 96, 56},
         [](Canvas& c, double u) { drawPracticeCell(c, u, false); });
  p.both({"images/ui/panel/phalanx22.png", 48, 28, 96, 56},
         [](Canvas& c, double u) { drawPracticeCell(c, u, true); });
  p.both({"images/ui/union/practice/startfightbtn.png", 80, 30, 160, 60}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "开始战斗", Colour{176, 52, 36}, false, u);
  });
  p.both({"images/ui/union/practice/invitebtn.png", 80, 26, 160, 50}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "邀请", Colour{54, 120, 170}, false, u);
  });
  p.both({"images/ui/union/practice/teammembercountbg.png", 56, 22, 100, 40}, drawPracticeCountPlate);
}

}  // namespace uiimages
