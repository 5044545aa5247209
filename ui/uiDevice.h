// What the toolkit asks of the device and the window: whether it is a pad,
// the 4-inch phone, and the window's size in points.
#pragma once

#include "engine/support/vxTypes.h"

class VxTouchDispatcher;

namespace gameui {

// The device is a pad (layouts and font sizes are the pad's, else halved).
bool onPad();
// The 4-inch phone, whose screen is 568 points long.
bool onTallPhone();
// The director's window size in points; zero before there is a director.
CGSize windowSize();
// Where a dialog standing over the HUD stands: its centre and the scale it
// takes on top of its own. The HUD's texts and buttons near a dialog's edges
// lie wholly under it or clear of it:
//  - on a pad, at the window's centre;
//  - on the 480-point phone, from x 54.5 to x 435, shrunk or grown to that
//    width: the role head's currency icons and amounts lie under it, its
//    portrait and level plate left of it stay clear, as on the 568-point
//    phone; the upper-right menu's place name lies under it, the menu's
//    buttons below stay clear of it;
//  - on the 568-point phone, from x 54.5 to at least x 457.5: the role head's
//    name, currency icons and amounts and the top bar's buttons lie under
//    it, the portrait and level plate left of it, the place name and the
//    menu's buttons right of it stay clear. A narrower dialog grows to that
//    width, its top no higher than it stood and its box on the screen.
// A dialog as wide as the window stands at its centre; none stands past the
// window's edges. `size` is the dialog's box as drawn, in points.
struct DialogPlace {
  CGPoint centre;
  float scale = 1;
};
DialogPlace dialogPlace(CGSize size);
// The height in a dialog's own space (`height` tall, standing at `place`) at
// which its caption, `captionHeight` tall, is centred: `wanted`, or lower
// when a dialog grown to the screen's height would lift it past the top.
float dialogCaptionY(const DialogPlace& place, float height, float wanted, float captionHeight);
// The director's touch dispatcher; null before there is a director.
VxTouchDispatcher* touchDispatcher();

}  // namespace gameui
