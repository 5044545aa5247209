// The daily activities window's pictures: the row plate, the tab plates
// (normal and selected) and the selection marker, which the activity window's
// tab column shares (the plate at rest and the row are "t54-tab" and "t53-row":
// "t53" and "t54" are the bounty board's rings at nine and ten points), the go button's pressed
// and closed looks, and an icon for each activity kind the window lists
// that has none yet: a round medallion with the kind's sign (one character).

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The row plate: a darker wooden band with a gold hairline inside; the dark
// name, the light description and the yellow status all read on it.
void drawDailyRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, [&](double, double y) { return y < h * 0.35 ? Colour{176, 124, 74} : Colour{140, 94, 52}; });
  c.fill(border(plate, 1 * u), kWoodDark);
  c.fill(border(inset(plate, 2.5 * u), 0.5 * u), withAlpha(kGold, 190));
}

// A tab plate: parchment when not selected, warm red when selected.
void drawDailyTab(Canvas& c, double u, bool selected) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  const Colour top = selected ? Colour{176, 52, 36} : kField;
  const Colour bottom = selected ? Colour{136, 34, 24} : kFieldShade;
  c.fill(plate, [&](double, double y) { return y < h * 0.45 ? top : bottom; });
  c.fill(border(plate, 1 * u), kWoodDark);
  c.fill(border(inset(plate, 2 * u), 0.5 * u), withAlpha(kGold, selected ? 230 : 150));
}

// The selection marker: a gold arrow pointing right, at the rows.
void drawDailyMarker(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape arrow = convex({{0.5 * u, 0.5 * u}, {w - 0.5 * u, h / 2}, {0.5 * u, h - 0.5 * u}});
  c.fill(arrow, kGoldDark);
  c.fill(inset(arrow, 1 * u), kGold);
}

void drawDailyIcon(Canvas& c, platform::FontRasterizer& fonts, Colour disc, const std::string& sign,
                   double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 1.5 * u), disc);
  c.fill(border(circle(w / 2, h / 2, r - 2.5 * u), 0.5 * u), withAlpha(kGold, 180));
  auto style = centredText(kCjkFont, r * 1.05, kWhite);
  addShadow(style, shade(disc, 0.4), 1 * u);
  c.text(fonts, sign, style, 0, 0, w, h);
}

}  // namespace

void drawDailyPanelPictures(Painter& p) {
  p.both({"images/ui/panel/t53-row.png", 270, 38, 540, 77}, drawDailyRow);
  p.both({"images/ui/panel/t54-tab.png", 98, 30, 196, 60},
         [](Canvas& c, double u) { drawDailyTab(c, u, false); });
  p.both({"images/ui/panel/t55.png", 98, 30, 196, 60}, [](Canvas& c, double u) { drawDailyTab(c, u, true); });
  p.both({"images/ui/panel/t56.png", 8, 14, 16, 28}, drawDailyMarker);
  // The go button's other looks, beside the open look of the hero window.
  p.both({"images/ui/button/bts_open_2.png", 36, 16, 80, 36}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "打开", Colour{46, 150, 56}, true, u);
  });
  p.both({"images/ui/button/bts_open_3.png", 36, 16, 80, 36}, [&](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "打开", Colour{128, 122, 112}, false, u);
  });
  struct Icon {
    int kind;
    const char* sign;
  };
  // 4 and 11-14 have their icons from the boss and guild pictures.
  for (const Icon& icon :
       {Icon{1, "时"}, Icon{2, "武"}, Icon{3, "塔"}, Icon{21, "矿"}, Icon{22, "命"}, Icon{23, "募"},
        Icon{24, "强"}, Icon{25, "商"}, Icon{31, "鱼"}, Icon{32, "食"}, Icon{33, "骑"}, Icon{34, "钱"}}) {
    p.both({"images/ui/richang_icon/richang" + std::to_string(icon.kind) + ".png", 30, 30, 0, 0},
           [&](Canvas& c, double u) { drawDailyIcon(c, p.fonts, colourOf(icon.kind), icon.sign, u); });
  }
}

}  // namespace uiimages
