#pragma once
// A screen or window that covers the whole view keeps what lies under it out
// of sight while it is up: the HUD (with the chat strip's text field, which
// is drawn above everything else) and the map. Covers count: the first one
// hides them through the game hook `coverScreen`, the last one to go shows
// them again. A framed window counts itself when its frame covers the view
// (see `coversView`); a full-screen layer adds a `ScreenCover` node, which
// counts from entering the stage to leaving it.

#include <vector>

#include "engine/core/VxNode.h"
#include "engine/input/VxLayerColor.h"

namespace gameui {

void beginScreenCover();
// Does nothing when no cover is counted.
void endScreenCover();
// The covers on the stage now.
int screenCovers();

// Whether a box of `shown` size covers a view of `view` size: as wide or as
// high as the view (what is left beside it is a sliver), or most of it.
bool coversView(CGSize shown, CGSize view);

class ScreenCover : public VxNode {
 public:
  static Ref<ScreenCover> node();
  void onEnter() override;
  void onExit() override;

 private:
  bool counted_ = false;
};

// The window frames' outer rim colour (the dark wood their pictures are
// drawn in).
inline constexpr _vxColor4B kFrameRimColour{58, 34, 18, 255};
// A layer of the frames' rim colour, `screen` large, for a window that hides
// the view but whose frame does not fill the screen: laid under the window
// at the screen's origin, the edges the frame leaves take the rim's colour,
// not the bare black of the hidden view. Null when it cannot be made.
Ref<VxLayerColor> frameRimBacking(CGSize screen);

// A window or dialog that leaves part of the view free keeps out of sight,
// while it is up, each HUD part with a button partly under its box: a HUD
// button carries its words in its picture, and half of one reads as another
// word.
// A `HudShade` added to a frame stands for the frame's box (its parent's
// content box, wherever the parent moves or scales); shades count from
// entering the stage to leaving it. The HUD asks for their boxes as it draws
// (the frame may move) and when a shade comes or goes (game hook `shadeHud`).
class HudShade : public VxNode {
 public:
  static Ref<HudShade> node();
  ~HudShade() override;
  void onEnter() override;
  void onExit() override;
};

// The boxes in world points of the shades on the stage now; empty boxes
// (a parent without a size) are left out.
std::vector<CGRect> hudShadeBoxes();

}  // namespace gameui
