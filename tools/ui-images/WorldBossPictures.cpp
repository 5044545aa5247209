// The boss screens' pictures: the fight button's faces (wait, fight, cool
// down, each normal and pressed where it is a button), the information
// panel's plate with its portrait frame, the HP bar's caps and middle, the
// ranking's plate, the back and hide buttons, and the frames of the fire wall
// that burns across the boss map's pass.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// Opaque: the plates hold the boss's figures and the damage ranking, which
// the map's stones and grass must not show through.
constexpr Colour kBossPlate{34, 22, 18, 255};
constexpr Colour kBossRed{196, 30, 24};
constexpr Colour kBossBlue{40, 92, 176};
constexpr Colour kBossGrey{112, 108, 104};
constexpr int kFireFrames = 6;

// A round face with a two-character word.
void drawBossFace(Canvas& c, platform::FontRasterizer& fonts, const std::string& word, Colour body,
                  bool pressed, double u) {
  drawRoundButton(c, body, pressed, u, [&](Vec centre, double r) {
    c.fill(border(circle(centre.x, centre.y, r - 3.5 * u), 1.2 * u), withAlpha(kGold, 200));
    auto style = centredText(kCjkFont, r * 0.62, Colour{255, 240, 200});
    addShadow(style, shade(body, 0.3), 1 * u);
    c.text(fonts, word, style, centre.x - r, centre.y - r, 2 * r, 2 * r);
  });
}

// The information panel: a dark plate with a gold rim, the portrait's
// square at the left end framed in gold.
void drawBossInfoPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(plate, kBossPlate);
  c.fill(border(plate, 1.2 * u), kGoldDark);
  const Shape portrait = roundRect(2 * u, 2 * u, h - 2 * u, h - 2 * u, 4 * u);
  c.fill(portrait, [&](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(70 - 30 * t), static_cast<int>(30 - 10 * t), static_cast<int>(24 - 8 * t),
                  255};
  });
  c.fill(border(portrait, 1.2 * u), kGold);
}

// One part of the HP bar: a red gradient with a light top edge; the caps
// are rounded on their outer side.
void drawBossBar(Canvas& c, double u, int part) {
  const double w = c.width(), h = c.height();
  const Shape body = part == 1   ? roundRect(0, 0, w + 3 * u, h, h / 3)
                     : part == 3 ? roundRect(-3 * u, 0, w, h, h / 3)
                                 : roundRect(0, 0, w, h, 0);
  c.fill(body, [&](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(236 - 70 * t), static_cast<int>(52 - 30 * t),
                  static_cast<int>(40 - 24 * t), 255};
  });
  c.fill(intersect(body, roundRect(-4 * u, 0, w + 4 * u, h * 0.3, 0)), withAlpha(kWhite, 70));
}

// The ranking's plate: dark, gold rim, a warmer band under the title.
void drawBossRankPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(plate, kBossPlate);
  c.fill(intersect(plate, roundRect(0, 0, w, h * 0.16, 0)), Colour{90, 40, 24, 200});
  c.fill(border(plate, 1.2 * u), kGoldDark);
}

// A flame front: tongues of fire along the bottom, flickering by frame.
void drawFireWall(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height();
  const int tongues = 8;
  for (int layer = 0; layer < 3; ++layer) {
    const Colour colour = layer == 0   ? Colour{200, 40, 10, 200}
                          : layer == 1 ? Colour{250, 120, 20, 220}
                                       : Colour{255, 220, 90, 230};
    const double scale = 1.0 - layer * 0.3;
    for (int i = 0; i < tongues; ++i) {
      const double phase = std::sin((frame + i * 1.7 + layer) * kPi / 3);
      const double cx = (i + 0.5) * w / tongues;
      const double top = h * (1 - scale * (0.7 + 0.25 * phase));
      const double half = w / tongues * 0.6 * scale;
      c.fill(convex({{cx - half, h}, {cx + half, h}, {cx + half * 0.3, top + (h - top) * 0.4}, {cx, top}}),
             colour);
      c.fill(circle(cx, h - half * 0.8, half * 0.9), colour);
    }
  }
  (void)u;
}

}  // namespace

void drawWorldBossPictures(Painter& p) {
  struct Face {
    const char* name;
    const char* word;
    Colour body;
    bool pressed;
  };
  for (const Face& f :
       {Face{"bt_wait1", "等待", kBossGrey, false}, Face{"bt_battle1", "挑战", kBossRed, false},
        Face{"bt_battle2", "挑战", kBossRed, true}, Face{"bt_cd1", "冷却", kBossBlue, false},
        Face{"bt_cd2", "冷却", kBossBlue, true}}) {
    p.both({fmt::format("images/ui/worldboss/{}.png", f.name), 56, 56, 112, 112},
           [&](Canvas& c, double u) { drawBossFace(c, p.fonts, f.word, f.body, f.pressed, u); });
  }
  p.both({"images/ui/worldboss/boss_1.png", 200, 80, 400, 160}, drawBossInfoPlate);
  p.both({"images/ui/worldboss/boss_2.png", 3, 10, 6, 20}, [](Canvas& c, double u) { drawBossBar(c, u, 1); });
  p.both({"images/ui/worldboss/boss_3.png", 110, 10, 220, 20},
         [](Canvas& c, double u) { drawBossBar(c, u, 2); });
  p.both({"images/ui/worldboss/boss_4.png", 3, 10, 6, 20}, [](Canvas& c, double u) { drawBossBar(c, u, 3); });
  p.both({"images/ui/worldboss/boss_5.png", 107, 154, 250, 308}, drawBossRankPlate);
  for (const auto& [name, word] : {std::pair{"bt_back", "返回"}, std::pair{"bt_hide", "隐藏"}}) {
    p.both({fmt::format("images/ui/worldboss/{}.png", name), 48, 24, 96, 48}, [&](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, word, Colour{150, 60, 30}, false, u);
    });
  }
  for (int i = 0; i < kFireFrames; ++i) {
    p.both({fmt::format("images/animations/fire/{}.png", i), 96, 32, 192, 64},
           [i](Canvas& c, double u) { drawFireWall(c, u, i); });
  }
}

}  // namespace uiimages
