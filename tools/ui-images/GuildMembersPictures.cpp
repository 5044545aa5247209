// The guild pages' pictures: the title bar over their columns (stretched
// across a page), and the applicants page's accept and refuse buttons,
// normal and pressed.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kGuildTitleParchment{232, 206, 150};
constexpr Colour kGuildTitleShade{210, 180, 122};

// The title bar: a parchment band between gold rules, square at the ends (it
// is stretched along its length); dark brown headers stand on it.
void drawGuildTitleBar(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0),
         [&](double, double y) { return y < h * 0.55 ? kGuildTitleParchment : kGuildTitleShade; });
  c.fill(roundRect(0, 0, w, 1 * u, 0), kGoldDark);
  c.fill(roundRect(0, h - 1 * u, w, h, 0), kGoldDark);
  c.fill(roundRect(0, 1.6 * u, w, 2 * u, 0), withAlpha(kGold, 220));
}

}  // namespace

void drawGuildMembersPictures(Painter& p) {
  // The bar is 14.5 points high on a phone (29 pixels) and 29 on a pad.
  {
    Canvas phone(200, 29);
    drawGuildTitleBar(phone, 1);
    p.out.save("images/ui/panel/t33.png", phone);
    Canvas pad(400, 29);
    drawGuildTitleBar(pad, 1);
    p.out.save(padName("images/ui/panel/t33.png"), pad);
  }
  const Colour accept{62, 150, 70};
  const Colour refuse{176, 62, 44};
  struct Face {
    const char* name;
    const char* label;
    Colour body;
    bool pressed;
  };
  const Face faces[] = {{"images/ui/button/bts_approve_1.png", "同意", accept, false},
                        {"images/ui/button/bts_approve_2.png", "同意", accept, true},
                        {"images/ui/button/bts_refuse_1.png", "拒绝", refuse, false},
                        {"images/ui/button/bts_refuse_2.png", "拒绝", refuse, true}};
  for (const Face& face : faces) {
    p.both({face.name, 34, 16, 64, 28},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, face.label, face.body, face.pressed, u); });
  }
}

}  // namespace uiimages
