// The HUD's upper-right menu: the round quest, daily, activity and reward
// buttons (normal and pressed), and the two corner plates that carry the map
// name, one with a compass (to the world map) and one with a return arrow.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// A round button with a two-character caption across its middle.
void drawMenuRoundButton(Canvas& c, platform::FontRasterizer& fonts, const char* caption, Colour body,
                         bool pressed, double u) {
  drawRoundButton(c, body, pressed, u, [&](Vec centre, double r) {
    auto style = centredText(kCjkFont, r * 0.72, kWhite);
    addShadow(style, shade(body, 0.3), 1 * u);
    c.text(fonts, caption, style, centre.x - r, centre.y - r, 2 * r, 2 * r);
  });
}

// A dark wooden plate with a gold rim across the whole picture for the map
// name, which the menu centres a little left of and above the middle; a small
// round emblem drawn by `emblem` (centre and radius) sits at the lower right,
// clear of the name.
void drawMenuCornerPlate(Canvas& c, double u, Colour emblemBody,
                         const std::function<void(Vec, double)>& emblem) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, h * 0.12, w - h * 0.2, h * 0.78, 7 * u);
  c.fill(plate, kWoodDark);
  c.fill(inset(plate, 1.2 * u), shade(kWoodDark, 1.25));
  c.fill(border(inset(plate, 2.4 * u), 0.8 * u), withAlpha(kGold, 170));
  const double r = h * 0.3;
  const Vec centre{w - r - 0.5 * u, h - r - 0.5 * u};
  c.fill(circle(centre.x, centre.y, r), kGoldDark);
  c.fill(circle(centre.x, centre.y, r - 1.2 * u), kGold);
  c.fill(circle(centre.x, centre.y, r - 2.4 * u), emblemBody);
  c.fill(intersect(circle(centre.x, centre.y, r - 2.4 * u), circle(centre.x, centre.y - r * 0.8, r * 0.8)),
         withAlpha(kWhite, 45));
  emblem(centre, r - 2.4 * u);
}

}  // namespace

void drawMenuPictures(Painter& p) {
  const struct {
    const char* stem;
    const char* caption;
    Colour body;
  } buttons[] = {
      {"images/ui/button/bt_task", "任务", Colour{196, 120, 36}},
      {"images/ui/button/bt_daily", "日常", Colour{54, 140, 70}},
      {"images/ui/button/bt_act", "活动", Colour{178, 54, 40}},
      {"images/ui/button/bt_reward", "奖励", Colour{140, 70, 170}},
  };
  for (const auto& button : buttons) {
    for (const bool pressed : {false, true}) {
      const std::string name = std::string(button.stem) + (pressed ? "_2.png" : "_1.png");
      p.both({name.c_str(), 38, 38, 80, 80}, [&](Canvas& c, double u) {
        drawMenuRoundButton(c, p.fonts, button.caption, button.body, pressed, u);
      });
    }
  }

  p.both({"images/ui/button/bt_jumpmap.png", 90, 40, 180, 80}, [](Canvas& c, double u) {
    drawMenuCornerPlate(c, u, Colour{40, 96, 170}, [&](Vec centre, double r) {
      // A compass star: a gold point to the north, a white one to the south.
      const double k = r * 0.78, t = r * 0.24;
      c.fill(convex({{centre.x, centre.y - k}, {centre.x + t, centre.y}, {centre.x - t, centre.y}}), kGold);
      c.fill(convex({{centre.x, centre.y + k}, {centre.x + t, centre.y}, {centre.x - t, centre.y}}), kWhite);
      c.fill(convex({{centre.x - k, centre.y}, {centre.x, centre.y - t}, {centre.x, centre.y + t}}),
             withAlpha(kWhite, 150));
      c.fill(convex({{centre.x + k, centre.y}, {centre.x, centre.y - t}, {centre.x, centre.y + t}}),
             withAlpha(kWhite, 150));
      c.fill(circle(centre.x, centre.y, 1.6 * u), kWoodDark);
    });
  });
  p.both({"images/ui/button/bt_backmap.png", 90, 40, 180, 80}, [](Canvas& c, double u) {
    drawMenuCornerPlate(c, u, Colour{46, 140, 64}, [&](Vec centre, double r) {
      // A return arrow: a hook bending back to the left, its head at the end.
      const double k = r * 0.45;
      c.fill(polyline(arc(centre.x, centre.y + k * 0.1, k, -kPi * 0.5, kPi * 0.5), 2.4 * u), kWhite);
      c.fill(polyline({{centre.x, centre.y + k * 1.1}, {centre.x - k * 0.6, centre.y + k * 1.1}}, 2.4 * u),
             kWhite);
      c.fill(convex({{centre.x - k * 1.2, centre.y - k * 0.9},
                     {centre.x - k * 0.1, centre.y - k * 1.6},
                     {centre.x - k * 0.1, centre.y - k * 0.2}}),
             kWhite);
    });
  });
}

}  // namespace uiimages
