// The formation window's pictures: the grid's field, the slot markers (a
// normal slot and the eye slot, each with a few glowing frames played under
// the finger), the bonus tip's three parts, the member entry's plate and its
// "in formation" mark, the list entry's two plates, its learn and level-up
// buttons, the use button and the formation picture.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kFormationGround{178, 150, 106};
constexpr Colour kFormationLine{120, 88, 50};
constexpr Colour kFormationSlot{110, 190, 235};
constexpr Colour kFormationEye{250, 200, 70};
constexpr Colour kFormationTip{24, 30, 44, 225};
constexpr int kFormationFrames = 3;

// The grid's field: trodden earth with faint diagonal lines and a gold edge.
void drawFormationGround(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double x, double y) {
    const double d = std::hypot((x - w / 2) / w, (y - h / 2) / h);
    const double f = std::clamp(1.0 - d * 1.4, 0.0, 1.0);
    const bool line = std::fmod(std::abs(x + y) / (24 * u), 1.0) < 0.04;
    const Colour base{static_cast<int>(kFormationGround.r + 30 * f),
                      static_cast<int>(kFormationGround.g + 28 * f),
                      static_cast<int>(kFormationGround.b + 20 * f)};
    return line ? shade(base, 0.92) : base;
  });
  c.fill(border(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 3 * u), 1.5 * u), kFormationLine);
}

// A slot marker: a flat ring on the ground; `glow` 0 is the marker itself,
// higher frames glow brighter and wider.
void drawFormationSlot(Canvas& c, double u, Colour colour, int glow) {
  const double w = c.width(), h = c.height();
  const double rx = w * (0.36 + 0.04 * glow), ry = h * (0.3 + 0.04 * glow);
  auto ellipse = [&](double sx, double sy) {
    std::vector<Vec> points;
    for (int i = 0; i < 40; ++i) {
      const double a = kPi * 2 * i / 40;
      points.push_back({w / 2 + std::cos(a) * sx, h * 0.57 + std::sin(a) * sy});
    }
    return convex(points);
  };
  if (glow > 0) c.fill(ellipse(rx * 1.1, ry * 1.1), withAlpha(colour, 60 + 30 * glow));
  c.fill(ellipse(rx, ry), withAlpha(shade(colour, 0.55), 150));
  c.fill(border(ellipse(rx, ry), 1.5 * u), colour);
  c.fill(ellipse(rx * 0.45, ry * 0.45), withAlpha(colour, 120 + 40 * glow));
}

void drawFormationTipPart(Canvas& c, double u, bool top, bool bottom) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, top ? 0 : -4 * u, w, bottom ? h : h + 4 * u, 3 * u), kFormationTip);
  if (top) c.fill(roundRect(2 * u, 0.5 * u, w - 2 * u, 1.2 * u, 0.4 * u), kGold);
  if (bottom) c.fill(roundRect(2 * u, h - 1.2 * u, w - 2 * u, h - 0.5 * u, 0.4 * u), kGold);
}

void drawFormationPlate(Canvas& c, double u, bool current) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u);
  c.fill(plate, current ? Colour{120, 60, 30} : kField);
  c.fill(border(plate, 1.5 * u), current ? kGold : kGoldDark);
}

// The mark on a placed hero's card. `letters` is the word's size, a share of
// the mark's height.
void drawFormationMark(Canvas& c, platform::FontRasterizer& fonts, double u, double letters) {
  const double w = c.width(), h = c.height();
  c.fill(circle(w / 2, h / 2, std::min(w, h) / 2 - 0.5 * u), Colour{190, 40, 30});
  c.fill(border(circle(w / 2, h / 2, std::min(w, h) / 2 - 0.5 * u), 1 * u), kGold);
  c.text(fonts, "阵", centredText(kCjkFont, h * letters, Colour{255, 240, 200}), 0, 0, w, h);
}

// The sample world's formations as icons: the slots each one fills on a
// three-by-three grid (rows from the top, one bit a slot) and its eye, the
// slot the table names (1 to 9).
struct FormationIcon {
  int id;
  unsigned slots;
  int eye;
};
constexpr FormationIcon kFormationIcons[] = {
    {1, 0b000111000, 8}, {2, 0b010010111, 5}, {3, 0b101010000, 4}, {4, 0b100010001, 8}, {5, 0b010111010, 5},
    {6, 0b111101111, 8}, {7, 0b010101010, 7}, {8, 0b010111101, 9}, {9, 0b101010101, 5}, {10, 0b110010011, 6},
};

void drawFormationIcon(Canvas& c, double u, const FormationIcon& icon) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 5 * u), Colour{60, 44, 30});
  c.fill(border(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 5 * u), 1.5 * u), kGold);
  for (int slot = 0; slot < 9; ++slot) {
    const double x = w * (0.27 + 0.23 * (slot % 3)), y = h * (0.27 + 0.23 * (slot / 3));
    const bool filled = (icon.slots >> (8 - slot)) & 1u;
    const bool eye = slot + 1 == icon.eye;
    if (eye) {
      c.fill(circle(x, y, 4 * u), kFormationEye);
    } else if (filled) {
      c.fill(circle(x, y, 3.2 * u), kFormationSlot);
    } else {
      c.fill(circle(x, y, 1.4 * u), Colour{120, 100, 80});
    }
  }
}

}  // namespace

void drawFormationPictures(Painter& p) {
  p.both({"images/ui/panel/phalanx_bg.jpg", 233, 201, 466, 403}, drawFormationGround);
  for (int frame = 0; frame < kFormationFrames; ++frame) {
    p.both({fmt::format("images/animations/phalanx/0/{}.png", frame), 40, 26, 80, 52},
           [frame](Canvas& c, double u) { drawFormationSlot(c, u, kFormationSlot, frame); });
    p.both({fmt::format("images/animations/phalanx/1/{}.png", frame), 40, 26, 80, 52},
           [frame](Canvas& c, double u) { drawFormationSlot(c, u, kFormationEye, frame); });
  }
  p.both({"images/ui/panel/phalanx_tips_top.png", 88, 3, 140, 6},
         [](Canvas& c, double u) { drawFormationTipPart(c, u, true, false); });
  p.both({"images/ui/panel/phalanx_tips_content.png", 88, 5, 140, 10},
         [](Canvas& c, double u) { drawFormationTipPart(c, u, false, false); });
  p.both({"images/ui/panel/phalanx_tips_bottom.png", 88, 3, 140, 6},
         [](Canvas& c, double u) { drawFormationTipPart(c, u, false, true); });
  p.both({"images/ui/panel/phalanx_character_bg.png", 40, 31, 86, 66},
         [](Canvas& c, double u) { drawFormationPlate(c, u, false); });
  // The phone shows the mark on cards shrunk beside the grid: larger there,
  // its word filling more of it, so that it still reads.
  constexpr int kPhoneMark = 16;
  p.both({"images/ui/common/fight.png", kPhoneMark, kPhoneMark, 22, 22}, [&](Canvas& c, double u) {
    drawFormationMark(c, p.fonts, u, c.height() == kPhoneMark * u ? 0.66 : 0.6);
  });
  // A formation's entry: the phone's is the pad's at the phone's measure but
  // taller, so that the name and the level, on two lines at a size a phone
  // can show, fit between the "in use" label and the marks.
  p.both({"images/ui/panel/phalanx_menu_bg.png", 70, 54, 141, 80},
         [](Canvas& c, double u) { drawFormationPlate(c, u, false); });
  p.both({"images/ui/panel/phalanx_menu_bg2.png", 70, 54, 141, 80},
         [](Canvas& c, double u) { drawFormationPlate(c, u, true); });
  // The learn and level-up buttons: the phone shows them on its entries
  // shrunk with the list, so their words fill more of their faces there.
  constexpr int kPhoneEntryButtonHeight = 14;
  const auto entryButtonLetters = [](const Canvas& c, double u) {
    return c.height() == kPhoneEntryButtonHeight * u ? kShrunkButtonLetters : kButtonLetters;
  };
  p.both({"images/ui/button/bt_study.png", 30, kPhoneEntryButtonHeight, 68, 30}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "学习", Colour{54, 120, 170}, false, u, entryButtonLetters(c, u));
  });
  p.both({"images/ui/button/bt_levelup.png", 30, kPhoneEntryButtonHeight, 68, 30}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "升级", Colour{196, 100, 30}, false, u, entryButtonLetters(c, u));
  });
  for (int state = 1; state <= 2; ++state) {
    p.both({fmt::format("images/ui/button/bt_use_phalanx_{}.png", state), 50, 18, 120, 36},
           [&, state](Canvas& c, double u) {
             drawLabelButton(c, p.fonts, "启用阵法", Colour{60, 140, 70}, state == 2, u);
           });
  }
  for (const FormationIcon& icon : kFormationIcons) {
    p.both({fmt::format("images/ui/phalanx_icon/phalanx_{}.png", icon.id), 28, 28, 56, 56},
           [&icon](Canvas& c, double u) { drawFormationIcon(c, u, icon); });
  }
}

}  // namespace uiimages
