/*
 * Starting a map action just records its number; it reads 0 before any.
 */
#include "guild/guildActionSeam.h"

namespace {

int& guildActionSeamLast() {
  static int last = 0;
  return last;
}

}  // namespace

void startGuildMapAction(int action) { guildActionSeamLast() = action; }
int lastGuildMapAction() { return guildActionSeamLast(); }
