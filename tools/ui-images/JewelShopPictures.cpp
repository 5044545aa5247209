// The jewel shop: the cell a jewel is offered in (a dark wooden tablet with a
// gold rim and a lighter shelf under the name and price), the cell's buy
// button (normal, pressed, and the grey "bought" look), and the shop's
// buttons to the merchant's shop and to the jewel window.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kShopCellField{70, 44, 26};
constexpr Colour kShopCellShelf{98, 64, 38};
constexpr Colour kShopBuy{196, 82, 40};
constexpr Colour kShopBought{120, 116, 110};

void drawShopCell(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape cell = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(cell, withAlpha(kShopCellField, 235));
  // The shelf under the name and price (the lower third).
  c.fill(intersect(cell, roundRect(0, 0, w, h * 0.36, 0)), withAlpha(kShopCellShelf, 235));
  c.fill(border(cell, 1.4 * u), kWood);
  c.fill(border(inset(cell, 2.2 * u), 0.6 * u), withAlpha(kGoldDark, 210));
}

}  // namespace

void drawJewelShopPictures(Painter& p) {
  p.both({"images/ui/panel/p27.png", 75, 83, 150, 166}, drawShopCell);
  for (int state = 1; state <= 3; ++state) {
    const std::string name = "images/ui/button/bts_buy_" + std::to_string(state) + ".png";
    // The smaller phone shrinks the shop: the words are drawn large.
    p.both({name, 44, 18, 88, 34}, [&](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, state == 3 ? "已购买" : "购买", state == 3 ? kShopBought : kShopBuy,
                      state == 2, u, kShrunkButtonLetters);
    });
  }
  const struct {
    const char* stem;
    const char* label;
    Colour body;
  } buttons[] = {{"images/ui/button/bt_jewel_merchant", "商店", Colour{44, 118, 190}},
                 {"images/ui/button/bt_jewel_inlay", "珠宝镶嵌", Colour{46, 150, 56}}};
  for (const auto& button : buttons) {
    for (int state = 1; state <= 2; ++state) {
      const std::string name = std::string(button.stem) + "_" + std::to_string(state) + ".png";
      p.both({name, 62, 22, 124, 44}, [&](Canvas& c, double u) {
        drawLabelButton(c, p.fonts, button.label, button.body, state == 2, u);
      });
    }
  }
}

}  // namespace uiimages
