#pragma once
// The jewel window's measures by device. The window is laid out in pad
// points; the phone's screen (480 x 320, its window frame 568 x 320) takes
// the same layout at half its size, so that the columns and the ring stay on
// the screen and beside the bag. The bag keeps its own phone measures.

#include <string>

namespace jewelwindow {

// 1 on the pad, 0.5 on the phone.
float layoutScale();
// A pad length on this device.
inline float scaled(float padPoints) { return padPoints * layoutScale(); }
// The pictures whose phone forms live under "images/ui/wback/": the path on
// this device ("images/ui/panel/t26.png" stays on the pad, becomes
// "images/ui/wback/t26.png" on the phone).
std::string devicePicture(const std::string& padPath);

}  // namespace jewelwindow
