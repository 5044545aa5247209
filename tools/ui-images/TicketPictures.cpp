// The support-ticket screens: the caption plate of their wooden frame, the
// dark pane that holds the list, the conversation and the contacts, the tab
// and ticket-type plates (titled by labels of their own), the text field's
// inset and the send button.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The pane: an opaque dark brown field, a dark rim and a gold hairline; its
// middle row and column are plain, so it stretches to any size.
void drawPane(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape outer = roundRect(0, 0, w, h, 4 * u);
  c.fill(outer, kWoodDark);
  c.fill(inset(outer, 1 * u), kGoldDark);
  c.fill(inset(outer, 2 * u), Colour{40, 26, 16});
}

// A tab or type plate: dark wood with a gold edge and a lighter top half.
void drawPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(plate, kGoldDark);
  const Shape face = inset(plate, 1.2 * u);
  c.fill(face, Colour{74, 44, 24});
  c.fill(intersect(face, roundRect(0, 0, w, h * 0.48, 0)), Colour{92, 58, 32});
}

// The field's inset: a pale field sunk into a dark rim, a shade along its top.
void drawField(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape outer = roundRect(0, 0, w, h, 4 * u);
  c.fill(outer, kWoodDark);
  c.fill(inset(outer, 1 * u), kGoldDark);
  const Shape field = inset(outer, 2 * u);
  c.fill(field, Colour{250, 244, 228});
  c.fill(intersect(field, roundRect(0, 0, w, 5 * u, 0)), Colour{222, 210, 184});
}

}  // namespace

void drawTicketPictures(Painter& p) {
  p.both({"images/ui/report/title.png", 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, p.fonts, "客服", c.height() / 26.0); });
  p.both({"images/ui/report/pane.png", 16, 16, 32, 32}, drawPane);
  // Sizes as the screens lay them out: the tabs, the ticket types, the field
  // and the send button (phone points; the pad's pixels).
  p.both({"images/ui/report/tab.png", 96, 28, 160, 44}, drawPlate);
  p.both({"images/ui/report/type.png", 96, 28, 124, 40}, drawPlate);
  p.both({"images/ui/report/field.png", 448, 34, 560, 48}, drawField);
  const Colour send{46, 150, 56};
  p.both({"images/ui/report/send_1.png", 80, 34, 108, 48},
         [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "发送", send, false, u); });
  p.both({"images/ui/report/send_2.png", 80, 34, 108, 48},
         [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "发送", send, true, u); });
}

}  // namespace uiimages
