/*
 * Holds the process's one set of HUD hooks, made on first call.
 */
#include "world/HudHooks.h"

namespace gameworld {

HudHooks& hudHooks() {
  static HudHooks hooks;
  return hooks;
}

}  // namespace gameworld
