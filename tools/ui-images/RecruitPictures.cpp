// The recruitment window's pictures: the hero card's selected frames (the
// normal ones are the hero card parts of the quest effects), the state
// badges, the hidden hero's tall frame, the detail panel's field and seal
// plate, the seal bar's three pieces, the condition tick, the buttons, the
// "recruited" plate and the description box of other heroes.

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kRecruitNight{30, 22, 18, 235};

// A selected card: the parchment card with a bright gold rim and a glow.
void drawRecruitSelectedCard(Canvas& c, Colour rim, double u) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(card, Colour{252, 226, 120});
  c.fill(inset(card, 1.5 * u), rim);
  c.fill(inset(card, 3 * u), Colour{246, 232, 196});
  c.fill(intersect(inset(card, 3 * u), [h, u](double, double y) { return y - (h - 16 * u); }), kFieldShade);
}

// A state badge: a plate of the state's colour with its word.
void drawRecruitBadge(Canvas& c, platform::FontRasterizer& fonts, const std::string& word, Colour body,
                      double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h * 0.45);
  c.fill(plate, body);
  c.fill(border(plate, 1 * u), kGold);
  if (word.empty()) return;
  auto style = centredText(kCjkFont, h * 0.62, kWhite);
  addShadow(style, Colour{20, 10, 4}, 0.8 * u);
  c.text(fonts, word, style, 0, 0, w, h);
}

// The hidden hero's frame: a dark plate with a gold rim, a seal of "?"
// under the card, brighter when selected.
void drawRecruitHiddenFrame(Canvas& c, bool selected, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
  c.fill(plate, selected ? Colour{86, 52, 30, 240} : Colour{52, 34, 24, 235});
  c.fill(border(plate, (selected ? 2.5 : 1.5) * u), selected ? Colour{252, 226, 120} : kGold);
  c.fill(border(inset(plate, 4 * u), 0.6 * u), withAlpha(kGold, 120));
}

void drawRecruitDetailField(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 4 * u), [&](double, double y) {
    const double f = std::clamp(y / h, 0.0, 1.0);
    return Colour{static_cast<int>(70 - 30 * f), static_cast<int>(50 - 22 * f),
                  static_cast<int>(36 - 16 * f)};
  });
  c.fill(border(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u), 1.5 * u), kGoldDark);
}

void drawRecruitSealPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, kRecruitNight);
  c.fill(border(plate, 1 * u), kGoldDark);
  // The groove of the bar along the bottom (the canvas counts rows from the
  // top; the bar lies 3 points above the plate's lower edge).
  const double g = 3 * u, gh = 7 * u;
  c.fill(roundRect(2.5 * u, h - g - gh, w - 2.5 * u, h - g, gh / 2), Colour{12, 8, 6, 255});
}

// The bar's pieces: a green fill with a light top line.
void drawRecruitBarPiece(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), Colour{70, 190, 80});
  c.fill(roundRect(0, 0, w, h * 0.3, 0), Colour{160, 236, 150});
  (void)u;
}

void drawRecruitTick(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(polyline({{w * 0.18, h * 0.52}, {w * 0.42, h * 0.76}, {w * 0.84, h * 0.22}}, 2.2 * u),
         Colour{90, 220, 90});
}

void drawRecruitDone(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
  c.fill(band, Colour{150, 30, 20, 235});
  c.fill(border(band, 1.5 * u), kGold);
  auto style = centredText(kCjkFont, h * 0.5, Colour{252, 222, 120});
  addShadow(style, Colour{40, 8, 4}, 1.5 * u);
  c.text(fonts, "招募成功", style, 0, 0, w, h);
}

void drawRecruitInfoBox(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape box = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(box, Colour{24, 18, 14, 230});
  c.fill(border(box, 1 * u), kGoldDark);
}

}  // namespace

void drawRecruitPictures(Painter& p) {
  // The same size as the normal frames (58 x 86 points, the pad's 116 x
  // 172), rims by quality 1 to 4.
  const Colour rims[] = {Colour{150, 120, 80}, Colour{49, 182, 82}, Colour{6, 148, 216},
                         Colour{180, 40, 200}};
  for (int q = 1; q <= 4; ++q) {
    p.both({fmt::format("images/ui/panel/recruit_itembg_{}_2.png", q), 58, 86, 116, 172},
           [&](Canvas& c, double u) { drawRecruitSelectedCard(c, rims[q - 1], u); });
  }
  struct Badge {
    const char* name;
    const char* word;
    Colour body;
  };
  for (const Badge& b : {Badge{"images/ui/panel/recruit_statusbg.png", "", Colour{214, 186, 120}},
                         Badge{"images/ui/panel/recruit_statusbg2.png", "招募", Colour{196, 100, 30}},
                         Badge{"images/ui/panel/recruit_statusbg3.png", "归队", Colour{40, 130, 170}},
                         Badge{"images/ui/panel/recruit_statusbg4.png", "未开", Colour{110, 104, 98}}}) {
    p.both({b.name, 54, 12, 108, 24},
           [&](Canvas& c, double u) { drawRecruitBadge(c, p.fonts, b.word, b.body, u); });
  }
  p.both({"images/ui/panel/recruit_hideboss_bg.png", 70, 195, 136, 380},
         [](Canvas& c, double u) { drawRecruitHiddenFrame(c, false, u); });
  p.both({"images/ui/panel/recruit_hideboss_bg2.png", 70, 195, 136, 380},
         [](Canvas& c, double u) { drawRecruitHiddenFrame(c, true, u); });
  p.both({"images/ui/panel/recruit_detail_bg.png", 178, 275, 280, 416}, drawRecruitDetailField);
  p.both({"images/ui/panel/recruit_detail_seal_bg.png", 133, 31, 265, 62}, drawRecruitSealPlate);
  p.both({"images/ui/common/progress1.png", 1, 7, 2, 14}, drawRecruitBarPiece);
  p.both({"images/ui/common/progress2.png", 2, 7, 4, 14}, drawRecruitBarPiece);
  p.both({"images/ui/common/progress3.png", 2, 7, 3, 14}, drawRecruitBarPiece);
  p.both({"images/ui/common/done.png", 8, 8, 16, 16}, drawRecruitTick);
  struct Button {
    const char* base;
    const char* label;
    Colour body;
  };
  for (const Button& b : {Button{"images/ui/button/bt_get_signet", "获取印章", Colour{150, 92, 40}},
                          Button{"images/ui/button/bt_rejoin", "归队", Colour{40, 120, 160}},
                          Button{"images/ui/button/bt_recruit", "招募", Colour{196, 100, 30}}}) {
    for (int state = 1; state <= 2; ++state) {
      p.both({fmt::format("{}_{}.png", b.base, state), 60, 24, 120, 48},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, state == 2, u); });
    }
  }
  p.both({"images/ui/button/bt_recruit_3.png", 60, 24, 120, 48}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "招募", Colour{120, 116, 110}, false, u);
  });
  p.both({"images/ui/panel/recruit_ok.png", 110, 36, 220, 72},
         [&](Canvas& c, double u) { drawRecruitDone(c, p.fonts, u); });
  p.both({"images/ui/panel/p38.png", 137, 60, 274, 120}, drawRecruitInfoBox);
}

}  // namespace uiimages
