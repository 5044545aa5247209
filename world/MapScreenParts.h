#pragma once
// Pieces the map screens over a feature's own map show alike (the abyss
// tower's, the fishing lake's and the mine's): the back button in the screen's
// top right corner carrying the map's name, whose pressed look enlarges it in
// place, and the centre of a rectangle of the map file in map points.

#include <string>

#include "engine/core/VxNode.h"
#include "engine/input/VxMenuItem.h"

namespace gameworld {

inline constexpr const char* kMapBackImage = "images/ui/button/bt_backmap.png";
// How much the pressed look grows the picture.
inline constexpr float kMapBackGrowth = 1.1f;
// The phone shows the button a little larger than its half-size picture.
inline constexpr float kPhoneMapBackScale = 1.13f;

// The back button's looks, both carrying the map's name: the normal one a box
// kMapBackGrowth times the picture's size with the picture in its middle,
// the pressed one the picture grown by kMapBackGrowth. Without the picture
// (not downloaded yet) `pictured` is false and both are bare nodes of no
// size carrying the name.
struct MapBackFaces {
  Ref<VxNode> normal;
  Ref<VxNode> selected;
  bool pictured = false;
};
MapBackFaces mapBackFaces(const std::string& mapName);

// The button's scale on this device: 1 on the pad, kPhoneMapBackScale on a
// phone.
float mapBackScale();

// A menu's back button of those looks calling `action` on `target`, scaled
// and placed whole in the screen's top right corner for a menu standing at
// the screen's centre; null when it cannot be made.
Ref<VxMenuItem> mapBackMenuItem(const MapBackFaces& faces, platform::Object* target,
                                const VxMenuItem::Action& action);

// The centre of a rectangle of the map file (iPad points) in map points,
// halved on a phone.
CGPoint mapRectCentre(const CGRect& rect);

}  // namespace gameworld
