/*
 * Holds the process's one set of hooks, made on first use.
 */
#include "world/WorldHooks.h"

namespace gameworld {

WorldHooks& worldHooks() {
  static WorldHooks hooks;
  return hooks;
}

}  // namespace gameworld
