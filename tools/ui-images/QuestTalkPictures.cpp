// The quest dialogue's pictures: the left half of the band at the bottom of
// the screen (the game mirrors it for the right half), the four frames of the
// bobbing arrow that asks for a tap, and the big portraits of the sample
// world's NPCs (101 to 110) and heroes (1 to 10): a bust in a colour of its
// own, clear around it, standing on the picture's bottom.

#include <cmath>
#include <string>

#include <vector>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kTalkBand{26, 16, 8};
constexpr int kTalkArrowFrames = 4;

// A dark band, see-through at its top, with a gold rim along the top and an
// ornament at its outer (left) end; its right edge meets the mirrored half.
void drawTalkBand(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double top = 10 * u;
  c.fill(roundRect(-20 * u, top, w + 20 * u, h + 20 * u, 0), [&](double, double y) {
    const double t = std::clamp((y - top) / (h - top), 0.0, 1.0);
    return withAlpha(kTalkBand, static_cast<int>(150 + 80 * t));
  });
  c.fill(roundRect(-20 * u, top, w + 20 * u, top + 1.5 * u, 0), kGold);
  c.fill(roundRect(-20 * u, top + 3.5 * u, w + 20 * u, top + 4.2 * u, 0), withAlpha(kGoldDark, 200));
  // The ornament: a gold lozenge with a dark heart on the rim, near the end.
  const double cx = 28 * u, cy = top + 1 * u;
  c.fill(convex({{cx - 12 * u, cy}, {cx, cy - 8 * u}, {cx + 12 * u, cy}, {cx, cy + 8 * u}}), kGold);
  c.fill(convex({{cx - 6 * u, cy}, {cx, cy - 4 * u}, {cx + 6 * u, cy}, {cx, cy + 4 * u}}), kTalkBand);
}

// A gold arrow pointing down, bobbing over the frames.
void drawTalkArrow(Canvas& c, double u, int frame) {
  const double w = c.width();
  const double dy = 2.5 * u * std::sin(2 * kPi * frame / kTalkArrowFrames);
  const double top = 3 * u + dy, tip = 13 * u + dy;
  const std::vector<Vec> points{{w / 2 - 6 * u, top}, {w / 2 + 6 * u, top}, {w / 2, tip}};
  c.fill(convex(points), kGold);
  c.fill(polyline({points[0], points[1], points[2], points[0]}, 1.2 * u), kGoldDark);
}

// A bust: shoulders, neck and head, a hat or hair in the figure's colour.
void drawTalkPortrait(Canvas& c, double u, Colour colour, bool npc) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2;
  const Colour skin{240, 206, 166};
  const Colour robe = shade(colour, 0.85);
  // Shoulders and robe.
  c.fill(roundRect(cx - w * 0.42, h * 0.68, cx + w * 0.42, h + 30 * u, 26 * u), robe);
  c.fill(convex({{cx - 14 * u, h * 0.68}, {cx + 14 * u, h * 0.68}, {cx, h * 0.86}}), shade(robe, 0.6));
  // Neck and head.
  c.fill(roundRect(cx - 7 * u, h * 0.56, cx + 7 * u, h * 0.7, 3 * u), shade(skin, 0.9));
  const double hy = h * 0.44, hr = w * 0.17;
  c.fill(ellipse(cx, hy, hr, hr * 1.15), skin);
  // Eyes.
  c.fill(circle(cx - hr * 0.38, hy + hr * 0.05, 1.6 * u), kInk);
  c.fill(circle(cx + hr * 0.38, hy + hr * 0.05, 1.6 * u), kInk);
  if (npc) {
    // A broad hat.
    c.fill(ellipse(cx, hy - hr * 0.75, hr * 1.7, hr * 0.32), shade(colour, 0.55));
    c.fill(roundRect(cx - hr * 0.8, hy - hr * 1.45, cx + hr * 0.8, hy - hr * 0.7, 5 * u), shade(colour, 0.7));
  } else {
    // Hair with a knot.
    c.fill(subtract(ellipse(cx, hy - hr * 0.2, hr * 1.12, hr * 1.1), ellipse(cx, hy + hr * 0.35, hr, hr)),
           shade(colour, 0.35));
    c.fill(circle(cx, hy - hr * 1.3, hr * 0.35), shade(colour, 0.35));
  }
  c.fill(border(roundRect(cx - w * 0.42, h * 0.68, cx + w * 0.42, h + 30 * u, 26 * u), 1.5 * u),
         withAlpha(kGold, 200));
}

}  // namespace

void drawQuestTalkPictures(Painter& p) {
  p.both({"images/talk/bg-talk.png", 240, 106, 512, 180}, drawTalkBand);
  for (int frame = 0; frame < kTalkArrowFrames; ++frame) {
    p.both({fmt::format("images/talk/uidialog/{}.png", frame), 16, 16, 32, 32},
           [frame](Canvas& c, double u) { drawTalkArrow(c, u, frame); });
  }
  for (int id = 1; id <= 10; ++id) {
    p.both({fmt::format("images/talk/r/player_big_{}.png", id), 80, 104, 160, 208},
           [id](Canvas& c, double u) { drawTalkPortrait(c, u, colourOf(id), false); });
  }
  // Every NPC of the sample world (tools/standin/world/npc.json) who may
  // speak in a dialogue, the bandits of the stages among them, and the food
  // hall's host.
  std::vector<int> speakers{14, 21, 62, 66, 77, 78, 130, 140, 141, 142, 303};
  for (int id = 101; id <= 111; ++id) speakers.push_back(id);
  for (int id = 201; id <= 206; ++id) speakers.push_back(id);
  for (int group = 62; group <= 66; ++group) {
    for (int one = 1; one <= 3; ++one) speakers.push_back(group * 10 + one);
  }
  for (int id = 1001; id <= 1005; ++id) speakers.push_back(id);
  for (int id : speakers) {
    p.both({fmt::format("images/talk/n/npc_big_{}.png", id), 80, 104, 160, 208},
           [id](Canvas& c, double u) { drawTalkPortrait(c, u, colourOf(id), true); });
  }
}

}  // namespace uiimages
