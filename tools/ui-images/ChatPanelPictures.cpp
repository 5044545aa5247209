// The pictures of the chat window (its channel tabs and the button of its
// friends list) and of the horn banner (the bar's end cap; the right one is
// the same picture mirrored).

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// A tab: rounded upper corners, square lower edge, the channel's name in the
// middle. The chosen tab is the bright one.
void drawChannelTab(Canvas& c, platform::FontRasterizer& fonts, const std::string& label, bool chosen,
                    double u) {
  const double w = c.width(), h = c.height();
  const Shape tab = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h + 6 * u, 5 * u);
  const Colour body = chosen ? Colour{196, 132, 52} : Colour{92, 58, 32};
  c.fill(tab, shade(body, 0.55));
  c.fill(inset(tab, 1 * u), body);
  c.fill(intersect(inset(tab, 1 * u), roundRect(0, 0, w, h * 0.45, 0)), shade(body, 1.15));
  c.fill(border(tab, 0.8 * u), withAlpha(chosen ? kGold : kGoldDark, 230));
  auto style = centredText(kCjkFont, h * 0.56, chosen ? kWhite : Colour{226, 206, 168});
  addShadow(style, shade(body, 0.35), 1 * u);
  c.text(fonts, label, style, 0, 0, w, h);
}

// The left end of the horn banner's bar: a dark rounded end with a gold rim
// and a small horn on it; its right part lies over the bar's end.
void drawBannerCap(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape end = roundRect(0.5 * u, 0.5 * u, w + h, h - 0.5 * u, h / 2 - 0.5 * u);
  c.fill(end, Colour{50, 50, 50, 235});
  c.fill(border(end, 1 * u), kGold);
  // The horn: a bell opening to the right, its mouthpiece on the left.
  const double cy = h / 2;
  c.fill(convex({{w * 0.3, cy - 1 * u},
                 {w * 0.72, cy - h * 0.24},
                 {w * 0.72, cy + h * 0.24},
                 {w * 0.3, cy + 1 * u}}),
         kGold);
  c.fill(circle(w * 0.26, cy, 1.4 * u), kGold);
}

}  // namespace

void drawChatPanelPictures(Painter& p) {
  struct Tab {
    int channel;
    const char* label;
  };
  const Tab tabs[] = {{1, "世界"}, {3, "喇叭"}, {4, "公会"}, {5, "私聊"}, {6, "系统"}};
  for (const Tab& tab : tabs) {
    for (bool chosen : {false, true}) {
      const std::string name =
          "images/ui/chat/btn_tag" + std::to_string(tab.channel) + (chosen ? "s" : "") + ".png";
      p.both({name, 40, 18, 100, 40},
             [&](Canvas& c, double u) { drawChannelTab(c, p.fonts, tab.label, chosen, u); });
    }
  }
  // The button that opens the friends list: two heads on a round button.
  p.both({"images/ui/chat/btn_openfriend.png", 24, 24, 44, 44}, [&](Canvas& c, double u) {
    drawRoundButton(c, Colour{46, 120, 150}, false, u, [&](Vec centre, double r) {
      for (double dx : {-0.28, 0.28}) {
        c.fill(circle(centre.x + dx * r, centre.y - r * 0.22, r * 0.22), kWhite);
        c.fill(ellipse(centre.x + dx * r, centre.y + r * 0.32, r * 0.3, r * 0.24), kWhite);
      }
    });
  });
  p.both({"images/ui/chat/left-s.png", 12, 18, 24, 36}, drawBannerCap);
}

}  // namespace uiimages
