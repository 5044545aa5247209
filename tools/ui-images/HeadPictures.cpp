// The pictures of the HUD's role head (bar, portrait frame, column arrow,
// top-up buttons) and of its chat strip (background, input frame, buttons).

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The chat strip's plate: a deeper brown than the wood of the other plates.
constexpr Colour kChatStripPlate{34, 20, 11};

// A translucent dark plate with a gold hairline, as the HUD's parts sit on.
void drawHudPlate(Canvas& c, double u, double radius, int alpha) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, radius);
  c.fill(plate, withAlpha(kWoodDark, alpha));
  c.fill(border(plate, 1 * u), withAlpha(kGold, 200));
}

// The role head's bar: the plate under the name and the currencies, its
// left end round where the portrait sits. Opaque, so that the map never
// shows between the letters of the amounts.
void drawHeadBar(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(h * 0.3, h * 0.12, w - 1 * u, h * 0.88, h * 0.2);
  c.fill(band, kWoodDark);
  c.fill(border(band, 1 * u), kGold);
  // A light strip under the name, whose dark letters need it.
  c.fill(intersect(inset(band, 1 * u), roundRect(0, h * 0.14, w, h * 0.46, 0)), kField);
  c.fill(intersect(inset(band, 1 * u), roundRect(0, h * 0.46, w, h * 0.48, 0)), kGold);
}

// The tab hanging under the bar's right part that holds the silver row: its
// top tucks under the bar, its bottom corners are round.
void drawHeadCoinTab(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  // Its right edge lines up with the bar's band standing on the same right end.
  const Shape tab = roundRect(0.5 * u, -h * 0.5, w - 1 * u, h - 0.5 * u, h * 0.3);
  c.fill(tab, kWoodDark);
  c.fill(border(tab, 1 * u), kGold);
}

// The portrait's round frame: gold ring, dark inside.
void drawHeadFrame(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double r = w / 2 - 1 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 2 * u), kGold);
  c.fill(circle(w / 2, h / 2, r - 4 * u), Colour{60, 46, 40});
}

// An arrow pointing right (mirrored, it points left).
void drawArrowGlyph(Canvas& c, double u, Colour colour) {
  const double w = c.width(), h = c.height();
  const Shape head = convex({{w * 0.3, h * 0.2}, {w * 0.78, h * 0.5}, {w * 0.3, h * 0.8}});
  c.fill(inset(head, -1 * u), kWoodDark);
  c.fill(head, colour);
}

// A chat-bubble sign in a box.
void drawBubbleGlyph(Canvas& c, double u, Vec centre, double r) {
  c.fill(ellipse(centre.x, centre.y - r * 0.1, r * 0.7, r * 0.5), kWhite);
  c.fill(convex({{centre.x - r * 0.35, centre.y + r * 0.2},
                 {centre.x - r * 0.05, centre.y + r * 0.25},
                 {centre.x - r * 0.5, centre.y + r * 0.65}}),
         kWhite);
  for (int i = -1; i <= 1; ++i) c.fill(circle(centre.x + i * r * 0.3, centre.y - r * 0.1, 0.9 * u), kInk);
}

}  // namespace

void drawHeadPictures(Painter& p) {
  platform::FontRasterizer& fonts = p.fonts;
  // The role head.
  p.both({"images/ui/panel/bar.png", 150, 55, 300, 110}, [](Canvas& c, double u) { drawHeadBar(c, u); });
  p.both({"images/ui/panel/bar_coin.png", 98, 22, 196, 44},
         [](Canvas& c, double u) { drawHeadCoinTab(c, u); });
  p.both({"images/ui/common/headback.png", 50, 50, 100, 100},
         [](Canvas& c, double u) { drawHeadFrame(c, u); });
  p.both({"images/ui/button/bt_cri.png", 16, 16, 32, 32}, [](Canvas& c, double u) {
    c.fill(circle(c.width() / 2.0, c.height() / 2.0, c.width() / 2.0 - 0.5 * u), withAlpha(kWoodDark, 220));
    c.fill(border(circle(c.width() / 2.0, c.height() / 2.0, c.width() / 2.0 - 0.5 * u), 1 * u), kGold);
  });
  p.both({"images/ui/common/common1.png", 16, 16, 32, 32},
         [](Canvas& c, double u) { drawArrowGlyph(c, u, kGold); });
  const Colour firstCharge{200, 50, 40}, deposit{206, 146, 36};
  for (int state = 1; state <= 2; ++state) {
    const bool pressed = state == 2;
    const std::string first = "images/ui/button/bt_First_charge_" + std::to_string(state) + ".png";
    p.both({first.c_str(), 40, 20, 80, 40},
           [&](Canvas& c, double u) { drawLabelButton(c, fonts, "首充", firstCharge, pressed, u); });
    // The pad's top-up button and the phone's live in different folders.
    const std::string padDeposit = "images/ui/button/bt_main_ui_deposit_" + std::to_string(state) + ".png";
    Canvas pad(80, 40);
    drawLabelButton(pad, fonts, "充值", deposit, pressed, 2);
    p.out.save(padName(padDeposit), pad);
    const std::string phoneDeposit = "images/ui/wback/bt_main_ui_deposit_" + std::to_string(state) + ".png";
    p.both({phoneDeposit.c_str(), 40, 20, 0, 0},
           [&](Canvas& c, double u) { drawLabelButton(c, fonts, "充值", deposit, pressed, u); });
  }

  // The chat strip. Its plate is darker and denser than the HUD's others:
  // the lines carry the item names in their quality colours (blue, green,
  // purple, red), which must read over it whatever the map shows through.
  p.both({"images/ui/chat/bg.png", 215, 50, 430, 100}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
    c.fill(plate, withAlpha(kChatStripPlate, 232));
    c.fill(border(plate, 1 * u), withAlpha(kGold, 200));
  });
  p.both({"images/ui/chat/typebound.png", 215, 22, 430, 43}, [](Canvas& c, double u) {
    drawHudPlate(c, u, 5 * u, 200);
    const double w = c.width(), h = c.height();
    // The well behind the text field.
    c.fill(roundRect(30 * u, 4 * u, w - 54 * u, h - 4 * u, 3 * u), withAlpha(kField, 230));
    c.fill(border(roundRect(30 * u, 4 * u, w - 54 * u, h - 4 * u, 3 * u), 0.7 * u), withAlpha(kGold, 160));
  });
  // The chat window's input row: a plate from the channel button to the send
  // button, with the well of the text field between the channel button and
  // the emoticon button (as fractions of the plate's width: the pad's plate
  // and the phone's, which the window stretches a little).
  const auto inputRow = [](double wellFrom, double wellTo) {
    return [wellFrom, wellTo](Canvas& c, double u) {
      drawHudPlate(c, u, 5 * u, 210);
      const double w = c.width(), h = c.height();
      const Shape well = roundRect(w * wellFrom, 4 * u, w * wellTo, h - 4 * u, 3 * u);
      c.fill(well, withAlpha(kField, 235));
      c.fill(border(well, 0.7 * u), withAlpha(kGold, 160));
    };
  };
  p.both({"images/ui/chat/typeboundbig.png", 360, 23, 720, 46}, inputRow(0.12, 0.8));
  p.both({"images/ui/wback/chatBigInput_bg.png", 420, 22, 0, 0}, inputRow(0.155, 0.72));
  const Colour channel{60, 120, 190}, send{46, 150, 56};
  p.both({"images/ui/chat/btn_channel.png", 25, 15, 50, 30},
         [](Canvas& c, double u) { drawHudPlate(c, u, 4 * u, 230); });
  p.both({"images/ui/chat/btn_channel_1.png", 18, 11, 36, 22},
         [&](Canvas& c, double u) { drawLabelButton(c, fonts, "世界", channel, false, u); });
  p.both({"images/ui/chat/btn_enter.png", 22, 15, 44, 30},
         [&](Canvas& c, double u) { drawLabelButton(c, fonts, "发送", send, false, u); });
  p.both({"images/ui/chat/btn_openemo.png", 17, 17, 34, 34}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    c.fill(circle(w / 2, h / 2, w / 2 - 1 * u), Colour{240, 196, 60});
    c.fill(border(circle(w / 2, h / 2, w / 2 - 1 * u), 1 * u), kWoodDark);
    c.fill(circle(w * 0.36, h * 0.4, 1.3 * u), kInk);
    c.fill(circle(w * 0.64, h * 0.4, 1.3 * u), kInk);
    c.fill(polyline(arc(w / 2, h * 0.5, w * 0.24, 0.5, kPi - 0.5, 8), 1.2 * u), kInk);
  });
  const Colour round{112, 70, 38};
  p.both({"images/ui/chat/btn_closechat.png", 15, 15, 30, 30}, [&](Canvas& c, double u) {
    drawRoundButton(c, round, false, u, [&](Vec centre, double r) {
      c.fill(polyline({{centre.x + r * 0.2, centre.y - r * 0.4},
                       {centre.x - r * 0.25, centre.y},
                       {centre.x + r * 0.2, centre.y + r * 0.4}},
                      r * 0.22),
             kWhite);
    });
  });
  p.both({"images/ui/chat/btn_openbigchat.png", 15, 15, 30, 30}, [&](Canvas& c, double u) {
    drawRoundButton(c, round, false, u,
                    [&](Vec centre, double r) { drawBubbleGlyph(c, u * 0.6, centre, r); });
  });
  p.both({"images/ui/chat/btn_openchat.png", 20, 30, 40, 60}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    const Shape tab = roundRect(-6 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
    c.fill(tab, withAlpha(kWoodDark, 220));
    c.fill(border(tab, 1 * u), kGold);
    drawBubbleGlyph(c, u, Vec{w * 0.45, h * 0.5}, w * 0.42);
  });
}

}  // namespace uiimages
