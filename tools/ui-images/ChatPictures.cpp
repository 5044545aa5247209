// The pictures of the chat panels' channel list (its plate, a button per
// channel and the chosen channel's button), the labels of the channels on
// the channel button, and the plate of the emoticon picker.

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// A dark plate with a gold hairline.
void drawChatPlate(Canvas& c, double u, double radius, int alpha) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, radius);
  c.fill(plate, withAlpha(kWoodDark, alpha));
  c.fill(border(plate, 1 * u), withAlpha(kGold, 210));
}

}  // namespace

void drawChatPictures(Painter& p) {
  platform::FontRasterizer& fonts = p.fonts;
  struct Channel {
    int number;
    const char* label;
    Colour colour;
  };
  const Channel channels[] = {
      {1, "世界", Colour{60, 120, 190}},
      {3, "喇叭", Colour{200, 120, 30}},
      {4, "公会", Colour{46, 150, 56}},
      {5, "私聊", Colour{190, 70, 150}},
  };
  for (const Channel& ch : channels) {
    const std::string n = std::to_string(ch.number);
    // The label on the channel button (channel 1's is drawn with the strip).
    if (ch.number != 1) {
      const std::string label = "images/ui/chat/btn_channel_" + n + ".png";
      p.both({label.c_str(), 18, 11, 36, 22},
             [&](Canvas& c, double u) { drawLabelButton(c, fonts, ch.label, ch.colour, false, u); });
    }
    // The list's buttons: the channel, and the one chosen now (pressed look).
    const std::string item = "images/ui/chat/btn_channel_s" + n + ".png";
    p.both({item.c_str(), 24, 13, 48, 26},
           [&](Canvas& c, double u) { drawLabelButton(c, fonts, ch.label, ch.colour, false, u); });
    const std::string chosen = "images/ui/chat/btn_channel_ss" + n + ".png";
    p.both({chosen.c_str(), 24, 13, 48, 26},
           [&](Canvas& c, double u) { drawLabelButton(c, fonts, ch.label, ch.colour, true, u); });
  }
  // The channel list's plate: four buttons, 25 points apart on the phone
  // (scaled twice as wide there), 50 on the pad; centred on the channel
  // button near the screen's left edge, it stays on the screen. Both plates
  // stand over the chat's lines: they let none of them through.
  p.both({"images/ui/chat/channelbg.png", 28, 112, 56, 224},
         [](Canvas& c, double u) { drawChatPlate(c, u, 4 * u, 255); });
  // The emoticon picker's plate, stretched with borders of 5.
  p.both({"images/ui/chat/emobg.png", 20, 20, 40, 40},
         [](Canvas& c, double u) { drawChatPlate(c, u, 3 * u, 255); });
}

}  // namespace uiimages
