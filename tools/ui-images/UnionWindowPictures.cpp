// The guild window's pictures: the frame of the information page's blocks
// (summary and notice), the page's buttons (notice and boss-time settings,
// leave, other guilds, guild map, disband) and the notice dialog's save
// button, normal and pressed.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kUnionBlockField{44, 30, 20, 200};
constexpr Colour kUnionBlockEdge{96, 68, 40};

// A block frame: a translucent dark field with a wooden rim and a gold
// hairline inside it; it is stretched and scaled, so its corners are small.
void drawUnionBlockFrame(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape body = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(body, kUnionBlockField);
  c.fill(border(body, 1.2 * u), kUnionBlockEdge);
  c.fill(border(inset(body, 2.2 * u), 0.5 * u), withAlpha(kGoldDark, 210));
}

}  // namespace

void drawUnionWindowPictures(Painter& p) {
  p.both({"images/ui/panel/p11.png", 83, 62, 279, 185}, drawUnionBlockFrame);

  const Colour wood{150, 96, 46};
  const Colour blue{52, 110, 170};
  const Colour green{62, 150, 70};
  const Colour red{176, 62, 44};
  struct Button {
    const char* path;
    const char* label;
    Colour body;
    int pw, ph, dw, dh;
  };
  const Button buttons[] = {
      {"images/ui/button/bts_set", "设置", wood, 42, 16, 80, 34},
      {"images/ui/button/bts_quit", "退出公会", red, 42, 16, 80, 34},
      {"images/ui/button/bt_union_disband", "解散公会", red, 48, 20, 100, 40},
      {"images/ui/button/bt_other_union", "其他公会", blue, 56, 20, 120, 40},
      {"images/ui/button/bt_union_demesne", "公会领地", green, 56, 20, 120, 40},
      {"images/ui/button/bts_pass", "保存", green, 48, 18, 100, 38},
  };
  for (const Button& button : buttons) {
    for (const bool pressed : {false, true}) {
      const std::string name = std::string(button.path) + (pressed ? "_2.png" : "_1.png");
      p.both({name, button.pw, button.ph, button.dw, button.dh}, [&](Canvas& c, double u) {
        drawLabelButton(c, p.fonts, button.label, button.body, pressed, u);
      });
    }
  }
}

}  // namespace uiimages
