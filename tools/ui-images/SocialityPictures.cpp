// The friends window's pictures: its frame (both devices), the pad's header
// plate behind the player's head and name, the phone's strip behind the
// tabs, the add-friend button, the add-friend dialog's input frame, the
// highlight of a pressed menu row, and the action ring's four buttons
// around a tapped player (duel, look, private chat, add friend), each
// normal, pressed and disabled.

#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The pad's header plate: a dark wooden band with a gold trim, a little
// lighter where the head sits at its left end.
void drawSocialityHeader(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 8 * u);
  c.fill(plate, Colour{84, 52, 28, 235});
  c.fill(border(plate, 1 * u), kGoldDark);
  c.fill(circle(h / 2, h / 2, h / 2 - 3 * u), Colour{120, 80, 46, 200});
}

// The phone's strip behind the tabs: dark, with a gold hairline under it.
void drawSocialityTabStrip(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h - 1 * u, 3 * u), Colour{70, 44, 24, 220});
  c.fill(roundRect(2 * u, h - 1 * u, w - 2 * u, h, 0), kGoldDark);
}

// The dialog's input frame: a light field in a dark rim.
void drawSocialityInputFrame(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape rim = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(rim, kWoodDark);
  c.fill(inset(rim, 1.5 * u), Colour{246, 236, 214});
}

// A pressed menu row: a warm gold glow fading to its edges.
void drawSocialityRowLight(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape light = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(light, Colour{150, 100, 40, 170});
  c.fill(border(light, 1 * u), withAlpha(kGold, 220));
}

struct RingButtonFace {
  const char* sign;
  Colour body;
};
// Duel, look, private chat, add friend.
constexpr RingButtonFace kRingButtons[] = {{"战", Colour{190, 56, 40}},
                                           {"查", Colour{60, 120, 180}},
                                           {"聊", Colour{60, 150, 90}},
                                           {"友", Colour{200, 130, 40}}};

void drawRingButton(Canvas& c, platform::FontRasterizer& fonts, const RingButtonFace& face, int state,
                    double u) {
  const Colour body = state == 3 ? Colour{128, 124, 120} : face.body;
  drawRoundButton(c, body, state == 2, u, [&](Vec centre, double r) {
    c.fill(border(circle(centre.x, centre.y, r - 3 * u), 1 * u), withAlpha(kGold, state == 3 ? 90 : 200));
    auto style = centredText(kCjkFont, r * 1.05, state == 3 ? Colour{220, 220, 220} : kWhite);
    addShadow(style, shade(body, 0.3), 0.8 * u);
    c.text(fonts, face.sign, style, centre.x - r, centre.y - r, 2 * r, 2 * r);
  });
}

}  // namespace

void drawSocialityPictures(Painter& p) {
  p.both({"images/ui/sociality/frame.png", 246, 300, 444, 610},
         [](Canvas& c, double u) { drawFrame(c, u, 10 * u, 10 * u); });
  {
    // Only the pad shows the header plate: its size, under the plain name.
    Canvas pad(392, 84);
    drawSocialityHeader(pad, 2);
    p.out.save("images/ui/panel/t68.png", pad);
  }
  p.both({"images/ui/panel/t72.png", 180, 22, 0, 0}, drawSocialityTabStrip);
  p.both({"images/ui/panel/p19.png", 116, 19, 232, 38}, drawSocialityInputFrame);
  p.both({"images/ui/panel/p15.png", 52, 20, 94, 33}, drawSocialityRowLight);
  const Colour add{60, 140, 70};
  for (int state = 1; state <= 2; ++state) {
    p.both({fmt::format("images/ui/button/bt_add_{}.png", state), 64, 22, 128, 44},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "添加好友", add, state == 2, u); });
  }
  for (int n = 1; n <= 4; ++n) {
    for (int state = 1; state <= 3; ++state) {
      p.both({fmt::format("images/ui/sociality/a{}_{}.png", n, state), 32, 32, 64, 64},
             [&](Canvas& c, double u) { drawRingButton(c, p.fonts, kRingButtons[n - 1], state, u); });
    }
  }
}

}  // namespace uiimages
