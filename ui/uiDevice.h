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
// The director's touch dispatcher; null before there is a director.
VxTouchDispatcher* touchDispatcher();

}  // namespace gameui
