#pragma once
// Narrowing a line of text to the room it has: a line wider than `room`
// points is drawn narrower across to end there, its letters as tall as its
// vertical scale makes them; a line that fits (or no room at all) is drawn at
// its plain width. Called again after the line's text or its raised size
// changes.

#include "engine/core/VxNode.h"

namespace gameui {

void narrowToRoom(VxNode& line, float room);

}  // namespace gameui
