// The fishing lake's pictures: the buttons standing over the angler (start a
// turn) and over the fishmonger (exchange the catch), each with its pressed
// look.

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

const Colour kBeginBody{40, 120, 170};
const Colour kConvertBody{190, 120, 40};

}  // namespace

void drawFishingPictures(Painter& p) {
  const std::string dir = "images/ui/fish/";
  struct Button {
    const char* name;
    const char* label;
    Colour body;
  };
  for (const Button& b :
       {Button{"bt_begin", "钓鱼", kBeginBody}, Button{"bt_convert", "换鱼", kConvertBody}}) {
    const std::string label = b.label;
    const Colour body = b.body;
    p.both({dir + b.name + "_1.png", 60, 30, 120, 60},
           [&p, label, body](Canvas& c, double u) { drawLabelButton(c, p.fonts, label, body, false, u); });
    p.both({dir + b.name + "_2.png", 60, 30, 120, 60},
           [&p, label, body](Canvas& c, double u) { drawLabelButton(c, p.fonts, label, body, true, u); });
  }
}

}  // namespace uiimages
