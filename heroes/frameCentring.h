#pragma once
// Where a hero window's frame stands on a pad, whose frames are of other
// sizes than the windows' layouts: centred on the window's parts, as far as
// the frame's close and rule buttons, which move with it, stay clear of
// them.

#include <vector>

#include "engine/support/vxTypes.h"

namespace gameui {
class WindowComponent;
}

// The frame's move (in the window's points) that brings its middle onto the
// middle of `parts` together, in whole points, drawn back toward no move
// wherever a button (a box of `buttons`), moved with it, would come nearer
// than `clear` to a part it was clear of before: up and down where that
// clears it, else across. No move for no parts.
CGPoint heroesFrameMove(CGSize window, const std::vector<CGRect>& parts, const std::vector<CGRect>& buttons,
                        float clear);

// Centres `window`'s frame so (WindowComponent::centreFrameOn), with its own
// close and rule buttons.
void heroesCentreFrameOnParts(gameui::WindowComponent& window, const std::vector<CGRect>& parts, float clear);
