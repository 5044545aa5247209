// The merchant's window: the gold title bar in three pieces (rounded left
// cap, a middle stretched to the bar's width, rounded right cap), the empty
// item slot under a goods icon, and the phone's own goods cell and buy
// buttons (the phone scales its buttons up, so they are drawn smaller; the
// smaller phone shrinks the window, so their words are drawn large).

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kMerchantBarFace{222, 186, 112};
constexpr Colour kMerchantBarEdge{140, 96, 40};
constexpr Colour kMerchantSlot{38, 26, 18};
constexpr Colour kMerchantBuy{196, 82, 40};
constexpr Colour kMerchantSold{120, 116, 110};

// One piece of the title bar: `roundLeft` / `roundRight` round its ends.
void drawMerchantBarPiece(Canvas& c, double u, bool roundLeft, bool roundRight) {
  const double w = c.width(), h = c.height();
  const double r = h / 2;
  const double x0 = roundLeft ? 0 : -2 * r;
  const double x1 = roundRight ? w : w + 2 * r;
  const Shape bar = roundRect(x0, 0, x1, h, r);
  c.fill(bar, kMerchantBarEdge);
  c.fill(inset(bar, 1 * u), [&](double, double y) { return shade(kMerchantBarFace, 1.1 - 0.25 * y / h); });
  // A bright line along the top.
  c.fill(intersect(inset(bar, 1.5 * u), roundRect(x0, 0, x1, h * 0.32, 0)), withAlpha(kWhite, 70));
}

void drawMerchantSlot(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape slot = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u);
  c.fill(slot, withAlpha(kMerchantSlot, 220));
  c.fill(border(slot, 1.2 * u), kGoldDark);
  c.fill(border(inset(slot, 3 * u), 0.5 * u), withAlpha(kGoldDark, 120));
}

void drawMerchantPhoneCell(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape cell = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(cell, withAlpha(Colour{70, 44, 26}, 235));
  c.fill(intersect(cell, roundRect(0, h * 0.6, w, h, 0)), withAlpha(Colour{98, 64, 38}, 235));
  c.fill(border(cell, 1.2 * u), kWood);
  c.fill(border(inset(cell, 2 * u), 0.5 * u), withAlpha(kGoldDark, 210));
}

}  // namespace

void drawMerchantPictures(Painter& p) {
  p.both({"images/ui/panel/t60.png", 8, 10, 10, 20},
         [](Canvas& c, double u) { drawMerchantBarPiece(c, u, true, false); });
  p.both({"images/ui/panel/t61.png", 4, 10, 4, 20},
         [](Canvas& c, double u) { drawMerchantBarPiece(c, u, false, false); });
  p.both({"images/ui/panel/t62.png", 8, 10, 10, 20},
         [](Canvas& c, double u) { drawMerchantBarPiece(c, u, false, true); });
  p.both({"images/ui/panel/itemNull.png", 40, 40, 80, 80}, drawMerchantSlot);
  p.both({"images/ui/wback/p27.png", 88, 112, 176, 224}, drawMerchantPhoneCell);
  const struct {
    int state;
    const char* label;
    Colour body;
  } looks[] = {{1, "购买", kMerchantBuy}, {2, "购买", kMerchantBuy}, {3, "已购买", kMerchantSold}};
  for (const auto& look : looks) {
    p.both({"images/ui/wback/bts_buy_" + std::to_string(look.state) + ".png", 40, 17, 68, 30},
           [&](Canvas& c, double u) {
             drawLabelButton(c, p.fonts, look.label, look.body, look.state == 2, u, kShrunkButtonLetters);
           });
  }
}

}  // namespace uiimages
