// The guild practice entry windows' pictures: the captions of the team list
// and of box selection, the list's frame, the create button, a team row (a
// framed seat for the box's monster on the left, three member places on the
// right), the chapter buttons and the strip's arrow, and the pictures of the
// sample world's practice boxes (monsters 1002 and 1004).

#include <cmath>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kPracticeRowBody{54, 32, 18};
constexpr Colour kPracticeRowSeat{86, 54, 30};
constexpr Colour kPracticeChapter{222, 196, 140};
constexpr Colour kPracticeChapterPressed{246, 214, 120};

// The list's frame: a hairline of gold around a translucent dark field; it is
// stretched with caps of one point.
void drawPracticeBounds(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), withAlpha(kGoldDark, 230));
  c.fill(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 0), Colour{30, 18, 10, 150});
}

// A team row: an opaque dark wooden plate with a gold rim; on its left a
// square seat for the monster's icon, on its right three faint member lines.
void drawPracticeTeamRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 6 * u);
  c.fill(plate,
         [&](double, double y) { return y < h * 0.2 ? shade(kPracticeRowBody, 1.2) : kPracticeRowBody; });
  c.fill(border(plate, 1.2 * u), kGoldDark);
  c.fill(border(inset(plate, 3 * u), 0.5 * u), withAlpha(kGold, 120));
  // The monster's seat, centred where its icon stands: (58, 78) of the
  // 100-point-high phone row, counted from the bottom.
  const double k = h / 100;
  const Shape seat = roundRect(29 * k, 3 * k, 87 * k, 51 * k, 4 * k);
  c.fill(seat, kPracticeRowSeat);
  c.fill(border(seat, 1 * u), withAlpha(kGold, 200));
  // A divider between the box and the members.
  c.fill(roundRect(128 * k, 10 * k, 129 * k, h - 10 * k, 0), withAlpha(kGold, 140));
  // The member places: a darker band behind each of the three slots.
  for (int j = 0; j < 3; ++j) {
    const double centre = 100 * k - (84.5 - 33 * j) * k;
    c.fill(roundRect(138 * k, centre - 14 * k, w - 10 * k, centre + 14 * k, 3 * k), Colour{36, 20, 10, 255});
  }
}

// A chapter button: a parchment tab with a dark rim; pressed, golden.
void drawPracticeChapter(Canvas& c, double u, bool pressed) {
  const double w = c.width(), h = c.height();
  const Shape tab = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(tab, kWoodDark);
  c.fill(inset(tab, 1.2 * u), pressed ? kPracticeChapterPressed : kPracticeChapter);
  c.fill(border(inset(tab, 2.6 * u), 0.5 * u), withAlpha(kGoldDark, 200));
}

// The strip's arrow, pointing left (the right one is mirrored).
void drawPracticeArrow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape arrow =
      convex({{1 * u, h / 2}, {w - 1 * u, 1 * u}, {w - 4 * u, h / 2}, {w - 1 * u, h - 1 * u}});
  c.fill(arrow, kGold);
  c.fill(border(arrow, 0.8 * u), kWoodDark);
}

// A practice box: a dusky backdrop with the monster's silhouette; `kind`
// picks its shape and colour (1002 a horned beast, 1004 a great serpent).
void drawPracticeBox(Canvas& c, double u, int kind) {
  const double w = c.width(), h = c.height();
  const Colour sky = kind == 1004 ? Colour{40, 26, 60} : Colour{60, 30, 20};
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) { return shade(sky, 0.7 + 0.6 * y / h); });
  c.fill(roundRect(0, h * 0.78, w, h, 0), Colour{36, 26, 16});
  const Colour body = kind == 1004 ? Colour{90, 150, 70} : Colour{170, 70, 40};
  if (kind == 1004) {
    // Coils and a raised head.
    c.fill(ellipse(w * 0.5, h * 0.74, w * 0.36, h * 0.08), shade(body, 0.8));
    c.fill(ellipse(w * 0.5, h * 0.64, w * 0.26, h * 0.07), body);
    c.fill(polyline({{w * 0.62, h * 0.62}, {w * 0.66, h * 0.45}, {w * 0.56, h * 0.32}}, w * 0.11), body);
    c.fill(ellipse(w * 0.52, h * 0.3, w * 0.12, h * 0.06), shade(body, 1.2));
    c.fill(circle(w * 0.48, h * 0.29, 1.5 * u), Colour{250, 220, 60});
  } else {
    // A bulky horned beast.
    c.fill(ellipse(w * 0.5, h * 0.6, w * 0.32, h * 0.16), body);
    c.fill(circle(w * 0.5, h * 0.4, w * 0.17), shade(body, 1.1));
    c.fill(polyline({{w * 0.4, h * 0.33}, {w * 0.3, h * 0.22}, {w * 0.32, h * 0.14}}, 2.5 * u), kField);
    c.fill(polyline({{w * 0.6, h * 0.33}, {w * 0.7, h * 0.22}, {w * 0.68, h * 0.14}}, 2.5 * u), kField);
    for (double x : {0.44, 0.56}) c.fill(circle(w * x, h * 0.39, 1.6 * u), Colour{255, 230, 80});
    for (double x : {0.32, 0.42, 0.58, 0.68}) {
      c.fill(roundRect(w * x - 3 * u, h * 0.68, w * x + 3 * u, h * 0.8, 1.5 * u), shade(body, 0.7));
    }
  }
  c.fill(border(roundRect(0, 0, w, h, 0), 1.5 * u), kGoldDark);
}

}  // namespace

void drawUnionPracticePictures(Painter& p) {
  p.both({"images/ui/union/practice/title.png", 110, 26, 0, 0},
         [&](Canvas& c, double u) { drawCaption(c, p.fonts, "练功组队", u); });
  p.both({"images/ui/union/practice/titleselect.png", 110, 26, 0, 0},
         [&](Canvas& c, double u) { drawCaption(c, p.fonts, "选择试炼", u); });
  p.both({"images/ui/union/bounds.png", 4, 4, 0, 0}, drawPracticeBounds);
  p.both({"images/ui/union/practice/creatteambtn.png", 80, 26, 0, 0}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "创建队伍", Colour{176, 60, 32}, false, u);
  });
  p.both({"images/ui/union/practice/teamlistbg.png", 256, 100, 0, 0}, drawPracticeTeamRow);
  p.both({"images/ui/union/practice/btncityname.png", 65, 30, 0, 0},
         [](Canvas& c, double u) { drawPracticeChapter(c, u, false); });
  p.both({"images/ui/union/practice/btncitynamesel.png", 65, 30, 0, 0},
         [](Canvas& c, double u) { drawPracticeChapter(c, u, true); });
  p.both({"images/ui/union/practice/rlogo.png", 14, 22, 0, 0}, drawPracticeArrow);
  for (int monster : {1002, 1004}) {
    p.both({"images/ui/union/practice/monster/mos" + std::to_string(monster) + ".jpg", 64, 88, 0, 0},
           [monster](Canvas& c, double u) { drawPracticeBox(c, u, monster); });
  }
}

}  // namespace uiimages
