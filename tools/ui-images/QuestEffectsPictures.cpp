// The story effects' and the unlock alert's pictures: the white mark that
// the effects stretch over the screen (flash, black screen, cover), the
// chapter banners, the unlock panel with its two titles, the pictures of
// the functions it opens, and the hero card's parts (backgrounds by
// quality, job badges, the "joins" and "recruited" corner marks).

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kQuestPanelField{46, 30, 20, 255};
constexpr Colour kQuestBannerRed{140, 28, 20};

// A plate: a translucent dark field, a gold rim and an inner hairline.
void drawQuestPlate(Canvas& c, double u, Colour field) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 8 * u);
  c.fill(plate, field);
  c.fill(border(plate, 1.5 * u), kGold);
  c.fill(border(inset(plate, 4 * u), 0.6 * u), withAlpha(kGold, 140));
}

// A chapter banner: a red band with gold edges over two darker tails, the
// chapter's number and name in gold.
void drawQuestChapterBanner(Canvas& c, platform::FontRasterizer& fonts, const std::string& title, double u) {
  const double w = c.width(), h = c.height(), tail = h * 0.4;
  const Colour tailRed = shade(kQuestBannerRed, 0.7);
  for (const Shape& end : {roundRect(0, h * 0.2, tail + 6 * u, h * 0.8, 2 * u),
                           roundRect(w - tail - 6 * u, h * 0.2, w, h * 0.8, 2 * u)}) {
    c.fill(end, tailRed);
    c.fill(border(end, 1 * u), kGoldDark);
  }
  const Shape band = roundRect(tail, 0.5 * u, w - tail, h - 0.5 * u, 4 * u);
  c.fill(band, kQuestBannerRed);
  c.fill(border(band, 1.5 * u), kGold);
  c.fill(border(inset(band, 4 * u), 0.6 * u), withAlpha(kGold, 150));
  auto style = centredText(kCjkFont, h * 0.48, Colour{252, 222, 120});
  addShadow(style, Colour{40, 8, 4}, 1.5 * u);
  c.text(fonts, title, style, 0, 0, w, h);
}

// A round seal with one character: the function pictures and the badges.
void drawQuestSeal(Canvas& c, platform::FontRasterizer& fonts, const std::string& glyph, Colour body, double u) {
  const double w = c.width(), h = c.height(), r = std::min(w, h) / 2 - 1 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 1.5 * u), body);
  c.fill(border(circle(w / 2, h / 2, r - 3.5 * u), 0.6 * u), withAlpha(kGold, 170));
  auto style = centredText(kCjkFont, r * 1.1, kWhite);
  addShadow(style, Colour{20, 10, 4}, 1 * u);
  c.text(fonts, glyph, style, 0, 0, w, h);
}

// A corner stamp: a tilted red tag with a white word.
void drawQuestStamp(Canvas& c, platform::FontRasterizer& fonts, const std::string& word, double u) {
  const double w = c.width(), h = c.height();
  const Shape tag = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 3 * u);
  c.fill(tag, Colour{196, 36, 28});
  c.fill(border(tag, 1 * u), kGold);
  auto style = centredText(kCjkFont, h * 0.55, kWhite);
  c.text(fonts, word, style, 0, 0, w, h);
}

// A hero card's background: a parchment field framed in its quality's
// colour.
void drawQuestCardBack(Canvas& c, Colour rim, double u) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(card, rim);
  c.fill(inset(card, 2.5 * u), kField);
  c.fill(intersect(inset(card, 2.5 * u), [h, u](double, double y) { return y - (h - 16 * u); }), kFieldShade);
}

}  // namespace

void drawQuestEffectsPictures(Painter& p) {
  ImageWriter& out = p.out;
  platform::FontRasterizer& fonts = p.fonts;

  // The mark: plain white; the effects stretch and tint it.
  Canvas mark(16, 16);
  mark.fill([](double, double) { return -16.0; }, kWhite);
  out.save("images/effects/mark.jpg", mark);

  const char* chapters[] = {"第一章  初入江湖", "第二章  落雁坡", "第三章  风起云涌"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = fmt::format("images/effects/chapters/chapter_{}.png", i + 1);
    p.both({name, 260, 56, 520, 112},
           [&](Canvas& c, double u) { drawQuestChapterBanner(c, fonts, chapters[i], u); });
  }

  p.both({"images/ui/alert/unlock_bg.png", 220, 150, 440, 300},
         [](Canvas& c, double u) { drawQuestPlate(c, u, kQuestPanelField); });
  p.both({"images/ui/alert/taskAlert_3.png", 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, fonts, "功能开启", c.height() / 26.0); });
  p.both({"images/ui/alert/taskAlert_4.png", 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, fonts, "伙伴加入", c.height() / 26.0); });

  // The functions the alert opens, each a seal of its own colour.
  const struct {
    int id;
    const char* glyph;
  } functions[] = {{1, "阵"}, {2, "募"}, {3, "强"}, {6, "武"}, {7, "命"}, {8, "挑"},
                   {9, "友"}, {11, "日"}, {12, "盟"}, {13, "修"}, {21, "竞"}};
  for (const auto& f : functions) {
    const std::string name = fmt::format("images/ui/alert/unlock/unlock{}.png", f.id);
    p.both({name, 56, 56, 112, 112},
           [&](Canvas& c, double u) { drawQuestSeal(c, fonts, f.glyph, shade(colourOf(f.id), 0.7), u); });
  }

  // The hero card: backgrounds by quality (1 plain, 2 green, 3 blue, 4
  // purple), the eight job badges and the two corner marks.
  const Colour rims[] = {Colour{150, 120, 80}, Colour{49, 182, 82}, Colour{6, 148, 216}, Colour{180, 40, 200}};
  for (int q = 1; q <= 4; ++q) {
    const std::string name = fmt::format("images/ui/panel/recruit_itembg_{}_1.png", q);
    p.both({name, 58, 86, 116, 172}, [&](Canvas& c, double u) { drawQuestCardBack(c, rims[q - 1], u); });
  }
  const char* jobs[] = {"剑", "射", "术", "侠", "将", "游", "道", "医"};
  for (int n = 1; n <= 8; ++n) {
    const std::string name = fmt::format("images/ui/panel/recruit_job{}.png", n);
    p.both({name, 16, 16, 32, 32},
           [&](Canvas& c, double u) { drawQuestSeal(c, fonts, jobs[n - 1], Colour{120, 60, 30}, u); });
  }
  p.both({"images/ui/alert/join.png", 30, 16, 60, 32},
         [&](Canvas& c, double u) { drawQuestStamp(c, fonts, "加入", u); });
  p.both({"images/ui/alert/zhaomu.png", 30, 16, 60, 32},
         [&](Canvas& c, double u) { drawQuestStamp(c, fonts, "招募", u); });
}

}  // namespace uiimages
