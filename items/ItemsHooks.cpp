/*
 * Holds the one shared hook table, built on the first call.
 */
#include "items/ItemsHooks.h"

namespace gameitems {

ItemsHooks& itemsHooks() {
  static ItemsHooks hooks;
  return hooks;
}

}  // namespace gameitems
