#pragma once
// A screen or window that covers the whole view keeps what lies under it out
// of sight while it is up: the HUD (with the chat strip's text field, which
// is drawn above everything else) and the map. Covers count: the first one
// hides them through the game hook `coverScreen`, the last one to go shows
// them again. A framed window counts itself when its frame covers the view
// (see `coversView`); a full-screen layer adds a `ScreenCover` node, which
// counts from entering the stage to leaving it.

#include "engine/core/VxNode.h"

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

}  // namespace gameui
