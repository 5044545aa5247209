// The quest tracker's and the quest alerts' pictures: the quest-type badges
// (a coloured disc with the type's character: main, branch, bounty,
// hidden), the arrow that points at the tracker, the four frames of the
// tracker's glowing ring, the quest alert's panel and its three title
// plates (done, can be taken, not open yet), and the NPC message box's
// panel (room on the left for the portrait, which stands on its lower edge).

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

struct QuestBadgeLook {
  int type;
  const char* glyph;
  Colour body;
};

constexpr QuestBadgeLook kQuestBadges[] = {
    {1, "主", Colour{200, 48, 36}},
    {2, "支", Colour{38, 120, 200}},
    {3, "赏", Colour{214, 150, 20}},
    {4, "隐", Colour{120, 60, 170}},
};

void drawQuestBadge(Canvas& c, platform::FontRasterizer& fonts, const QuestBadgeLook& look, double u) {
  const double w = c.width(), h = c.height();
  const Shape disc = circle(w / 2, h / 2, w / 2 - 0.5 * u);
  c.fill(disc, kGold);
  c.fill(inset(disc, 1.5 * u), look.body);
  c.fill(intersect(inset(disc, 1.5 * u), [h](double, double y) { return y - h * 0.45; }),
         withAlpha(kWhite, 50));
  platform::TextStyle style = centredText(kCjkFont, 12 * u, kWhite);
  addShadow(style, Colour{0, 0, 0, 200}, 0.6 * u);
  c.text(fonts, look.glyph, style, 0, 0, w, h);
}

// An arrow pointing right, a gold body with a dark rim.
void drawQuestArrow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape head = convex({{w * 0.5, 1 * u}, {w - 1 * u, h / 2}, {w * 0.5, h - 1 * u}});
  const Shape shaft = roundRect(1 * u, h * 0.32, w * 0.56, h * 0.68, 2 * u);
  const Shape arrow = unite(head, shaft);
  c.fill(inset(arrow, -1 * u), kInk);
  c.fill(arrow, Colour{255, 214, 84});
  c.fill(intersect(arrow, [h](double, double y) { return y - h / 2; }), Colour{255, 236, 160});
}

// Frame `frame` of the ring round the tracker: a soft gold halo with four
// sparks that step an eighth of a turn each frame.
void drawQuestRing(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = w * 0.42;
  c.fill(border(circle(cx, cy, r + 2 * u), 4 * u), withAlpha(kGold, 90));
  c.fill(border(circle(cx, cy, r), 1.2 * u), withAlpha(Colour{255, 236, 160}, 170));
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i + kPi / 8 * frame;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    c.fill(circle(x, y, 3.2 * u), withAlpha(Colour{255, 240, 180}, 230));
    c.fill(circle(x, y, 1.6 * u), kWhite);
  }
}

// The quest alert's panel: a wooden frame round a pale field, with a
// parchment band where the state text stands and a dark red plate under the
// button's pale label (30 points below the centre, 45 x 15 points).
void drawQuestAlertPanel(Canvas& c, double u) {
  drawFrame(c, u, 6, 10);
  const double w = c.width(), h = c.height();
  c.fill(roundRect(16 * u, h * 0.38, w - 16 * u, h * 0.62, 4 * u), withAlpha(kFieldShade, 200));
  const double cx = w / 2, cy = h / 2 + 30 * u;
  const Shape plate = roundRect(cx - 27 * u, cy - 9 * u, cx + 27 * u, cy + 9 * u, 4 * u);
  c.fill(inset(plate, -1 * u), kGoldDark);
  c.fill(plate, Colour{138, 36, 26});
  c.fill(intersect(plate, [cy](double, double y) { return y - cy; }), Colour{160, 48, 34});
}

void drawQuestTitlePlate(Canvas& c, platform::FontRasterizer& fonts, const std::string& title, Colour body,
                         double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h / 2);
  c.fill(plate, kGold);
  c.fill(inset(plate, 1.5 * u), body);
  platform::TextStyle style = centredText(kCjkFont, 13 * u, Colour{255, 240, 200});
  addShadow(style, Colour{0, 0, 0, 200}, 0.6 * u);
  c.text(fonts, title, style, 0, 0, w, h);
}

// The NPC message box: a dark plate, opaque so that the map does not show
// through it, with a gold rim.
void drawNpcMessagePanel(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 8 * u);
  c.fill(plate, Colour{28, 18, 10});
  c.fill(border(plate, 1.2 * u), withAlpha(kGold, 230));
  c.fill(border(inset(plate, 3 * u), 0.6 * u), withAlpha(kGoldDark, 170));
}

}  // namespace

void drawQuestTrackerPictures(Painter& p) {
  for (const QuestBadgeLook& look : kQuestBadges) {
    p.both({fmt::format("images/ui/alert/task_{}.png", look.type), 22, 22, 44, 44},
           [&](Canvas& c, double u) { drawQuestBadge(c, p.fonts, look, u); });
  }
  p.both({"images/ui/panel/task.png", 28, 20, 56, 40}, drawQuestArrow);
  for (int frame = 0; frame < 4; ++frame) {
    p.both({fmt::format("images/animations/task/{}.png", frame), 64, 64, 128, 128},
           [frame](Canvas& c, double u) { drawQuestRing(c, u, frame); });
  }
  p.both({"images/ui/alert/task_bg.png", 220, 130, 440, 260}, drawQuestAlertPanel);
  struct Title {
    int state;
    const char* text;
    Colour body;
  };
  for (const Title& t : {Title{1, "任务完成", Colour{30, 120, 60}}, Title{2, "新的任务", Colour{150, 40, 30}},
                         Title{5, "尚未开启", Colour{90, 80, 70}}}) {
    p.both({fmt::format("images/ui/alert/taskAlert_{}.png", t.state), 100, 26, 200, 52},
           [&](Canvas& c, double u) { drawQuestTitlePlate(c, p.fonts, t.text, t.body, u); });
  }
  p.both({"images/ui/alert/bg-npc.png", 270, 64, 540, 128}, drawNpcMessagePanel);
}

}  // namespace uiimages
