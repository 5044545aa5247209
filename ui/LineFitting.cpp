/*
 * Derives a node's horizontal scale from its vertical one, so repeated calls do not compound.
 */
#include "ui/LineFitting.h"

#include <cmath>

namespace gameui {

void narrowToRoom(VxNode& line, float room) {
  const float height = std::fabs(line.scaleY());
  const float width = line.contentSize().width * height;
  // Content 100 wide at height 1.5 in a room of 120: 1.5 * 120 / 150 = 1.2.
  const float wanted = room > 0 && width > room ? height * room / width : height;
  if (line.scaleX() != wanted) line.setScaleX(wanted);
}

}  // namespace gameui
